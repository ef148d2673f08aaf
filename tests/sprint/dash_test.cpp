// The 100 m as the players play it: foot taps, the start procedure with its
// timers, false starts, the finish, records and the screen's texts.
#include <gtest/gtest.h>

#include "sprint/sprint.h"
#include "support/harness.h"

namespace kav::test {
namespace {

// Inside each foot button's 120 x 200 rectangle.
constexpr double kP1Left[2] = {260, 1140}, kP1Right[2] = {540, 1140};
// Each point is its button's centre: player 1's left button starts at 200, 1040, so 260, 1140 lies
// 60 across and 100 down inside it. Player 2 faces the other way from the top edge, so the left
// foot has the larger x.
constexpr double kP2Left[2] = {540, 140}, kP2Right[2] = {260, 140};

// The state feeds from one tap into the next, so the totals pin down the single transitions.
// "LLLL" goes through -1, -2, 0 and -1: the first and fourth taps step, the second and third do
// not. Changing foot steps at once even from a repeated foot, as "LLR" shows with 2 steps ending
// at 1.
TEST(FootTaps, StepTable) {
    const struct {
        const char* taps;  // L and R, from state 0
        int steps;
        double end;
    } cases[] = {
        {"LLLL", 2, -1}, {"LRLR", 4, 1}, {"RR", 1, 2},  {"LL", 1, -2},
        {"RRR", 1, 0},   {"RRRR", 2, 1}, {"LLR", 2, 1}, {"RRL", 2, -1},
    };
    for (const auto& c : cases) {
        double state = 0;
        int steps = 0;
        for (const char* t = c.taps; *t; ++t) {
            FootTap tap = applyFootTap(state, *t == 'L');
            state = tap.state;
            steps += tap.step;
        }
        EXPECT_EQ(steps, c.steps) << c.taps;
        EXPECT_EQ(state, c.end) << c.taps;
    }
}

// The game starts in enter, not in the constructor, so a test can first write a settings.ini into
// dir for it to load. The other helpers dereference h and need enter to have run.
class Dash : public ::testing::Test {
protected:
    void enter(int players) {
        h = std::make_unique<Harness>(dir.path());
        h->enterEvent(players, 1);
    }
    // One frame in which each given point is pressed.
    void press(std::initializer_list<const double*> points) {
        // Touch ids count up from 0, and all points go down before the single step, so two
        // players' taps land in the same frame. The release comes afterwards so that the next
        // press is a new touch and not a held finger.
        int i = 0;
        for (const double* p : points) h->a.touch(i++, p[0], p[1]);
        h->a.step();
        for (int j = 0; j < i; ++j) h->a.release(j);
    }
    // The runner must exist: a one-player race has no obj_RunnerP2, and the result of first is
    // dereferenced unchecked.
    double runnerX(int player) { return h->first(player == 1 ? "obj_RunnerP1" : "obj_RunnerP2")->x; }
    // Alternate taps until the runners stand on their marks.
    void toMarks(int players) {
        // Five alternating taps, beginning and ending with the left foot, are five steps and take
        // a runner from x 85 to its mark at 123.
        for (int i = 0; i < 5; ++i) {
            if (players == 1)
                press({i % 2 ? kP1Right : kP1Left});
            else
                press({i % 2 ? kP1Right : kP1Left, i % 2 ? kP2Right : kP2Left});
        }
    }
    // Runs frames until the phase is reached; returns how many it took.
    int until(double phase, int limit = 400) {
        // At least one frame runs before the phase is looked at, so the count is frames from now
        // and a phase already current is not reported as 0. When the limit passes first the result
        // is -1, which fails the tests' frame-count checks.
        for (int n = 1; n <= limit; ++n) {
            h->a.step();
            if (h->s().eventstate == phase) return n;
        }
        return -1;
    }
    // Declared before h so that it is destroyed after it: the directory outlives the game that
    // uses it.
    TempDir dir;
    std::unique_ptr<Harness> h;
};

// A one-player race has one runner and two foot buttons. The phase starts at 0 with the controls
// on, since the player must tap to reach the mark.
TEST_F(Dash, SceneCreationSetsTheRaceUp) {
    enter(1);
    EXPECT_EQ(h->count("obj_RunnerP1"), 1);
    EXPECT_EQ(h->count("obj_RunnerP2"), 0);
    EXPECT_EQ(h->count("obj_FootParent"), 2);
    Entity* pause = h->first("obj_E1PauseBtn");
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->x, 740);
    EXPECT_EQ(pause->y, 60);
    EXPECT_EQ(h->s().eventstate, 0);
    EXPECT_EQ(h->s().input, 1);
}

// Walks the phases in order: 0 moving to the mark, 1 standing there with the controls off, 2
// Ready, 3 Set, 4 the gun, 5 sixty frames later. The controls come back at Ready, before the gun,
// which is what makes a false start possible.
TEST_F(Dash, StartProcedurePhaseByPhase) {
    enter(1);
    toMarks(1);
    EXPECT_EQ(runnerX(1), 123);
    EXPECT_EQ(h->s().readyP1, 1);
    EXPECT_EQ(h->s().eventstate, 1);
    EXPECT_EQ(h->s().input, 0);
    // A tap while the controls are off does nothing.
    press({kP1Left});
    EXPECT_EQ(runnerX(1), 123);
    EXPECT_EQ(until(2), 29);  // 30 frames after the mark, one already spent
    EXPECT_EQ(h->s().input, 1);
    EXPECT_TRUE(h->shows("Ready"));
    EXPECT_EQ(until(3), 90);
    EXPECT_TRUE(h->shows("Set"));
    // Takes out the events so far, so that the gun is the one sound left to find below.
    h->a.events();
    int delay = until(4, 200);
    // The wait for the gun varies between 60 and 180 frames. The limit of 200 above leaves room
    // for the longest, and a gun that never fires gives -1 and fails here.
    EXPECT_GE(delay, 60);
    EXPECT_LT(delay, 181);
    EXPECT_EQ(h->sounds(), std::vector<std::string>{"play snd_Gun"});
    // until returns straight after the frame of the gun, so the harness clock still shows the
    // moment the race started.
    EXPECT_EQ(h->s().starttime, static_cast<double>(h->a.millis()));
    EXPECT_TRUE(h->shows("Go!"));
    EXPECT_EQ(until(5), 60);
    // The clock runs from the gun even though this runner has not moved since.
    EXPECT_GT(h->s().racetime, 900);
}

// A first false start costs a 180-frame pause and a new start procedure; a second one ends the
// race for the player. The count must survive the restart while the readiness and the position are
// reset, otherwise nobody could be disqualified.
TEST_F(Dash, FalseStartWarnsRestartsThenDisqualifies) {
    enter(1);
    toMarks(1);
    until(3);
    h->a.events();
    press({kP1Left});  // leaves the mark during Set
    EXPECT_EQ(h->s().eventstate, -1);
    EXPECT_EQ(h->s().jumpgunP1, 1);
    EXPECT_EQ(h->s().falsestartsP1, 1);
    EXPECT_EQ(h->count("obj_E1PauseBtn"), 0);
    EXPECT_EQ(h->sounds(), std::vector<std::string>{"play snd_Fault"});
    EXPECT_TRUE(h->shows("False Start!"));
    EXPECT_TRUE(h->shows("Next False Start Will Disqualify"));
    // The pending gun never comes.
    h->a.step(179);
    // The frame of the tap and these 179 make 180 since Set, the longest the gun can take, so a
    // gun still pending would have set starttime by now.
    EXPECT_EQ(h->s().starttime, 0);
    EXPECT_EQ(h->s().eventstate, -1);
    h->a.step();
    // The 180th frame after the fault restarts the procedure, with the runner back at 85, short of
    // the mark.
    EXPECT_EQ(h->s().eventstate, 0);
    EXPECT_EQ(runnerX(1), 85);
    EXPECT_EQ(h->s().readyP1, 0);
    EXPECT_EQ(h->s().falsestartsP1, 1);
    Entity* pause = h->first("obj_E1PauseBtn");
    ASSERT_NE(pause, nullptr);
    // The restart puts the button at another place than the scene's creation does, which is 740,
    // 60.
    EXPECT_EQ(pause->x, 750);
    EXPECT_EQ(pause->y, 140);
    // The fault sound was already taken by the earlier call, so an empty list means that nothing,
    // the gun included, has played since.
    EXPECT_EQ(h->sounds(), std::vector<std::string>{});

    toMarks(1);
    until(2);
    press({kP1Right});  // during Ready this time
    EXPECT_EQ(h->s().falsestartsP1, 2);
    EXPECT_TRUE(h->shows("You Have Been Disqualified"));
    // The buttons come on the 60th frame after the disqualification; 59 frames and then one more
    // pin that down from both sides.
    h->a.step(59);
    EXPECT_EQ(h->count("obj_MenuBtn"), 0);
    h->a.step();
    EXPECT_EQ(h->count("obj_MenuBtn"), 1);
    EXPECT_EQ(h->count("obj_RestartBtn"), 1);
    EXPECT_EQ(h->count("obj_FootParent"), 0);
    // No restart follows this time: the phase stays at -1 and the lone player does not win.
    EXPECT_EQ(h->s().eventstate, -1);
    EXPECT_EQ(h->s().winP1, 0);
}

// Runs a one-player race: to the mark, wait for the gun, then to the finish,
// one tap a frame.
double runRace(Harness& h, int framesPerTap = 1) {
    // Counts taps, not frames, and picks the foot: even numbers are left. It carries on from the
    // approach into the race, so the feet keep alternating across the wait for the gun.
    int i = 0;
    auto tapFoot = [&] {
        const double* foot = i++ % 2 ? kP1Right : kP1Left;
        h.a.touch(0, foot[0], foot[1]);
        h.a.step();
        h.a.release(0);
        // The slower pace applies from the gun on, so the approach is the same for any
        // framesPerTap. With 1 this adds no frames.
        if (h.s().eventstate >= 4) h.a.step(framesPerTap - 1);
    };
    while (h.s().readyP1 == 0 && i < 100) tapFoot();
    // No taps here, since one during Ready or Set would be a false start. The start procedure
    // takes at most 30 + 90 + 180 = 300 frames, so 400 is enough; the caps on the loops keep a
    // broken game from hanging the test.
    for (int n = 0; h.s().eventstate != 4 && n < 400; ++n) h.a.step();
    while (h.s().eventstate != 6 && i < 2000) tapFoot();
    return h.s().racetime;
}

TEST_F(Dash, FinishSetsAndSavesARecordOnlyWhenStrictlyFaster) {
    enter(1);
    // Drops the events of the menus and scene creation, so the list read after the race holds the
    // race alone.
    h->a.events();
    double time = runRace(*h);
    ASSERT_EQ(h->s().eventstate, 6);
    EXPECT_EQ(h->s().winP1, 1);
    EXPECT_EQ(h->s().newrecordP1, 1);
    EXPECT_EQ(h->s().event1record, time);
    Json ev = h->a.events()["events"];
    std::vector<std::string> seen;
    // Sounds and settings writes go into one list, because the order between the two kinds is
    // checked as well. Other kinds of event are passed over.
    for (const Json& e : ev) {
        if (e["kind"] == "sound") seen.push_back(e["name"]);
        if (e["kind"] == "settings") {
            EXPECT_EQ(e["key"], "Event1");
            EXPECT_EQ(e["value"], time);
            seen.push_back("write");
        }
    }
    // The whole list is compared, so a second write or a repeated sound fails too.
    EXPECT_EQ(seen, (std::vector<std::string>{"snd_Gun", "snd_Win", "snd_NewRecord", "write"}));
    EXPECT_EQ(h->count("obj_FootParent"), 0);
    EXPECT_EQ(h->count("obj_E1PauseBtn"), 0);
    EXPECT_TRUE(h->shows("Winner!"));
    EXPECT_TRUE(h->shows("New Record!"));
    h->a.step(10);
    EXPECT_EQ(h->s().racetime, time);  // the clock stands still
    // With the 10 frames above this makes 119 since the finish; the buttons arrive on the 120th.
    h->a.step(109);
    EXPECT_EQ(h->count("obj_RestartBtn"), 0);
    h->a.step();
    EXPECT_EQ(h->count("obj_MenuBtn"), 1);
    EXPECT_EQ(h->count("obj_RankBtn"), 1);
    EXPECT_EQ(h->count("obj_RestartBtn"), 1);

    // A slower race sets no record.
    h->tapOn("obj_RestartBtn");
    EXPECT_EQ(h->s().eventstate, 0);
    EXPECT_EQ(h->s().winP1, 0);
    h->a.events();
    // The same alternating taps, but two frames apart once the gun has gone, which makes the time
    // longer.
    double again = runRace(*h, 2);
    EXPECT_GT(again, time);
    EXPECT_EQ(h->s().newrecordP1, 0);
    EXPECT_EQ(h->s().event1record, time);
    Json later = h->a.events();
    // A race without a record must not even rewrite the old value.
    for (const Json& e : later["events"]) EXPECT_NE(e["kind"], "settings");
}

TEST_F(Dash, RecordOfEqualTimeIsKept) {
    // A first run measures the race; a second run with that time already
    // stored runs the same inputs with the same seed.
    double time;
    {
        // The probe gets a directory of its own, so the record it sets does not end up in the file
        // that the second run loads.
        TempDir first;
        Harness probe(first.path());
        probe.enterEvent(1, 1);
        time = runRace(probe);
    }
    // Written before enter because the game reads the file when it starts. The cast gives a plain
    // whole number; if the time had a fraction, the comparison with event1record below would fail.
    dir.write("settings.ini", "[Records]\nEvent1=" + std::to_string(static_cast<long long>(time)) + "\n");
    enter(1);
    EXPECT_EQ(runRace(*h), time);
    EXPECT_EQ(h->s().newrecordP1, 0);
    EXPECT_EQ(h->s().event1record, time);
    h->a.step();
    EXPECT_TRUE(h->shows("Record"));
    EXPECT_FALSE(h->shows("New Record!"));
}

// Also covers the wait at the mark: a player who is ready does not start the procedure until the
// other one is ready too.
TEST_F(Dash, TwoPlayersTieWhenBothReachTheLineInOneFrame) {
    enter(2);
    EXPECT_EQ(h->count("obj_FootParent"), 4);
    // The first of player 1's five taps. The loop below goes on with the right foot, so the feet
    // alternate without a repeat.
    press({kP1Left});
    // Player 1 waits at the mark for player 2, who still sees the first line.
    for (int i = 0; i < 4; ++i) press({i % 2 ? kP1Left : kP1Right});
    EXPECT_EQ(h->s().readyP1, 1);
    EXPECT_EQ(h->s().eventstate, 0);
    press({kP1Right});
    EXPECT_EQ(runnerX(1), 123);  // put back on its mark, no false start
    // Each player reads a different line: the upright one is for player 1, the one turned by 180
    // at y 400 is for player 2.
    bool p1Waits = false, p2Moves = false;
    for (const Json& t : h->texts()) {
        p1Waits |= t["text"] == "Waiting For Other Player" && t["angle"] == 0;
        p2Moves |= t["text"] == "Move to your mark" && t["angle"] == 180 && t["y"] == 400;
    }
    EXPECT_TRUE(p1Waits);
    EXPECT_TRUE(p2Moves);
    for (int i = 0; i < 5; ++i) press({i % 2 ? kP2Right : kP2Left});
    EXPECT_EQ(h->s().eventstate, 1);
    until(4, 400);
    // Both players tap in the same frames from the same mark, so neither can reach the line a
    // frame earlier.
    for (int i = 0; h->s().eventstate != 6 && i < 200; ++i)
        press({i % 2 ? kP1Right : kP1Left, i % 2 ? kP2Right : kP2Left});
    EXPECT_EQ(h->s().winP1, 1);
    EXPECT_EQ(h->s().winP2, 1);
    EXPECT_EQ(h->s().newrecordP1, 1);
    // Player 2's flag is looked at one frame after the finish, when player 1's has been copied to
    // it.
    h->a.step();
    EXPECT_EQ(h->s().newrecordP2, 1);  // the tie copies player 1's flag
    // Both texts are drawn twice, once for each player, and a tie has no "Winner!" at either edge.
    int tied = 0, newRecord = 0;
    for (const Json& t : h->texts()) {
        tied += t["text"] == "Race Tied !";
        newRecord += t["text"] == "New Record!";
        EXPECT_NE(t["text"], "Winner!");
    }
    EXPECT_EQ(tied, 2);
    EXPECT_EQ(newRecord, 2);
}

// Texts that must each be drawn exactly where and how the table says.
struct PlacedText {
    const char* text;
    double x, y, angle;
};
// All four values must match exactly, and exactly once: a text that is missing, shifted or drawn
// twice fails. Texts that are not in the table go unnoticed, which is why drawnCount exists.
void expectDrawn(const std::vector<Json>& texts, std::initializer_list<PlacedText> wanted) {
    for (const PlacedText& w : wanted) {
        int found = 0;
        for (const Json& t : texts)
            found += t["text"] == w.text && t["x"] == w.x && t["y"] == w.y && t["angle"] == w.angle;
        EXPECT_EQ(found, 1) << w.text << " at " << w.x << "," << w.y << " turned " << w.angle;
    }
}
// Counts a text wherever it is drawn, to show that it does not also appear at the other player's
// edge.
int drawnCount(const std::vector<Json>& texts, const std::string& text) {
    int n = 0;
    for (const Json& t : texts) n += t["text"] == text;
    return n;
}

// Player 2's texts are player 1's turned about the middle of an 800 x 1280 screen: x, y becomes
// 800 - x, 1280 - y. "Time" at 736, 780 is thus drawn for player 2 at 64, 500, with angle 180.
TEST_F(Dash, ScreenTextsOfBothPlayers) {
    enter(2);
    h->a.step();
    expectDrawn(h->texts(), {{"Time", 736, 780, 0},
                             {"Time", 64, 500, 180},
                             {"  0.000", 710, 820, 0},
                             {"  0.000", 90, 460, 180},
                             {"100M Dash", 400, 780, 0},
                             {"100M Dash", 400, 500, 180},
                             {"Move to your mark", 400, 880, 0},
                             {"Move to your mark", 400, 400, 180},
                             {"Tap Buttons Alternately to run", 400, 930, 0},
                             {"Tap Buttons Alternately to run", 400, 350, 180}});
    // A first false start by player 2 shows only at the top edge.
    toMarks(2);
    until(2);
    press({kP2Left});
    EXPECT_EQ(h->s().jumpgunP2, 1);
    std::vector<Json> texts = h->texts();
    expectDrawn(texts, {{"False Start!", 400, 400, 180},
                        {"Next False Start Will Disqualify", 400, 350, 180}});
    // The match above found player 2's copy, so a total of one means that player 1 is shown no
    // warning.
    EXPECT_EQ(drawnCount(texts, "False Start!"), 1);
    EXPECT_EQ(drawnCount(texts, "Next False Start Will Disqualify"), 1);

    TempDir other;
    Harness one(other.path());
    one.enterEvent(1, 1);
    one.a.step();
    std::vector<Json> single = one.texts();
    expectDrawn(single, {{"Time", 736, 780, 0},
                         {"  0.000", 710, 820, 0},
                         {"100M Dash", 400, 780, 0},
                         {"Move to your mark", 400, 880, 0},
                         {"Tap Buttons Alternately to run", 400, 930, 0}});
    // With one player nothing is drawn upside down, including texts that the table above does not
    // list.
    for (const Json& t : single) EXPECT_EQ(t["angle"], 0) << t["text"];
}

TEST(FootHighlight, WhichFootIsLitAfterEachRunOfTaps) {
    // Highlight rectangles: P1's run right and down from the button, P2's left
    // and up; P1 lights cyan, P2 purple (not the magenta of P2's runner).
    const Json cyan = {0, 255, 255}, purple = {128, 0, 128};
    struct Lit {
        double x1, y1;
        Json color;
    };
    const Lit p1Left{200, 1040, cyan}, p1Right{480, 1040, cyan};
    const Lit p2Left{480, 40, purple}, p2Right{200, 40, purple};
    // The feet are not mirror images here: a second left tap (state -2) keeps the left foot lit,
    // while a second right tap (state 2) leaves neither lit. A third tap of the same foot returns
    // to state 0, where both are dark.
    const struct {
        const char* taps;  // by both players at once, from state 0
        bool left, right;  // which of each player's feet is lit
    } cases[] = {
        {"", false, false},   {"L", true, false},  {"LL", true, false}, {"LLL", false, false},
        {"R", false, true},   {"RR", false, false}, {"RRR", false, false}, {"LR", false, true},
        {"RL", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("taps '") + c.taps + "'");
        // A new game for each case, so the taps count from state 0.
        TempDir dir;
        Harness h(dir.path());
        h.enterEvent(2, 1);
        for (const char* t = c.taps; *t; ++t) {
            bool left = *t == 'L';
            h.a.touch(0, left ? kP1Left[0] : kP1Right[0], left ? kP1Left[1] : kP1Right[1]);
            h.a.touch(1, left ? kP2Left[0] : kP2Right[0], left ? kP2Left[1] : kP2Right[1]);
            h.a.step();
            h.a.release(0);
            h.a.release(1);
        }
        // One more frame with no finger down: the highlight follows the tap state, not the touch.
        h.a.step();
        std::vector<Lit> expected;
        if (c.left) expected.insert(expected.end(), {p1Left, p2Left});
        if (c.right) expected.insert(expected.end(), {p1Right, p2Right});
        std::vector<Lit> drawn;
        Json calls = h.a.draw();
        // A lit foot is recognised by its size, 120 x 200; rectangles of other sizes are not
        // highlights and are left out.
        for (const Json& d : calls["draw"])
            if (d["op"] == "rect" && d["x2"].get<double>() - d["x1"].get<double>() == 120 &&
                d["y2"].get<double>() - d["y1"].get<double>() == 200)
                drawn.push_back({d["x1"].get<double>(), d["y1"].get<double>(), d["color"]});
        // With the sizes equal, finding each expected rectangle below also rules out an extra one.
        // In the cases with no foot lit both lists are empty.
        ASSERT_EQ(drawn.size(), expected.size());
        for (const Lit& e : expected) {
            bool found = false;
            for (const Lit& d : drawn) found |= d.x1 == e.x1 && d.y1 == e.y1 && d.color == e.color;
            EXPECT_TRUE(found) << "at " << e.x1 << "," << e.y1 << " in " << e.color;
        }
    }
}

}  // namespace
}  // namespace kav::test
