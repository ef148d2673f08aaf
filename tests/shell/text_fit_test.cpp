// Every text of every screen lies inside the 800 x 1280 canvas at the font
// sizes the game draws with.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "play/race_driver.h"
#include "support/harness.h"

namespace kav::test {
namespace {

// The text's box on the canvas, turned about its anchor as the renderer turns it.
struct TextBox {
    // Canvas units with y growing downwards; left stays below right and top below bottom, also for
    // turned text.
    double left, top, right, bottom;
};
// Places the box from the anchor and alignment, then turns it if needed. With x 400 and w 200,
// centred text spans 300 to 500, right-aligned 200 to 400 and any other 400 to 600.
TextBox boxOf(const Json& t) {
    double x = t["x"], y = t["y"], w = t["w"], h = t["h"];
    double l = x - (t["halign"] == "center" ? w / 2 : t["halign"] == "right" ? w : 0);
    double top = y - (t["valign"] == "middle" ? h / 2 : t["valign"] == "bottom" ? h : 0);
    TextBox b{l, top, l + w, top + h};
    // A half turn mirrors each edge about the anchor, so the old right edge becomes the new left
    // one. A box from 500 to 600 anchored at 500 ends up from 400 to 500. Other angles are left
    // unturned.
    if (t["angle"] == 180) b = {2 * x - b.right, 2 * y - b.bottom, 2 * x - b.left, 2 * y - b.top};
    return b;
}

// Runs every test with a stored record for each event, so that record texts have real values to
// measure. The harness sits behind a pointer so that a test can rewrite the settings and start the
// game again.
class TextFit : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("settings.ini",
                  "[Records]\nEvent1=9579.5\nEvent2=65.5\nEvent3=8.95\nEvent4=3723004.6\n");
        h = std::make_unique<Harness>(dir.path());
    }
    // Checks the last frame's texts.
    void inside(const std::string& screen) {
        int seen = 0;
        for (const Json& t : h->texts()) {
            // A text without a width would pass the bounds check wherever it stood.
            ASSERT_GT(t["w"].get<double>(), 0) << screen << ": " << t["text"];
            TextBox b = boxOf(t);
            EXPECT_TRUE(b.left >= 0 && b.top >= 0 && b.right <= 800 && b.bottom <= 1280)
                << screen << ": '" << t["text"].get<std::string>() << "' spans " << b.left << ","
                << b.top << " to " << b.right << "," << b.bottom;
            ++seen;
        }
        // Without this, a screen that drew no text at all would pass.
        EXPECT_GT(seen, 0) << screen;
    }
    // The finger stays down for exactly one frame, and no frame follows the release, so a check
    // after this sees the frame that took the touch.
    void tap(double x, double y) {
        h->a.touch(0, x, y);
        h->a.step();
        h->a.release(0);
    }
    // Alternate taps by one or both players.
    void run(int taps, bool p1 = true, bool p2 = false) {
        // One tap takes one frame. Player 1 alternates 260 and 540 near the bottom, and player 2
        // does the same mirrored near the top. Touch numbers are handed out in order, so player 2
        // alone uses touch 0.
        for (int i = 0; i < taps; ++i) {
            int n = 0;
            if (p1) h->a.touch(n++, i % 2 ? 540 : 260, 1140);
            if (p2) h->a.touch(n++, i % 2 ? 260 : 540, 140);
            h->a.step();
            for (int j = 0; j < n; ++j) h->a.release(j);
        }
    }
    // Only lets time pass, so the phase must come without input. It returns at once if the phase
    // is already there and fails after 400 frames.
    void until(double phase) {
        for (int n = 0; n < 400 && h->s().eventstate != phase; ++n) h->a.step();
        ASSERT_EQ(h->s().eventstate, phase);
    }
    // Declared before the harness so that the folder outlives it: members are destroyed in reverse
    // order.
    TempDir dir;
    std::unique_ptr<Harness> h;
};

TEST_F(TextFit, MenusAndRecords) {
    h->a.step(60);
    inside("loading");
    h->toMainMenu();
    h->a.step();
    inside("main menu");
    for (int players : {1, 2}) {
        h->tapOn(players == 1 ? "spr_MainMenuBtn1P" : "obj_MainMenuBtn2P");
        h->a.step();
        inside("events menu " + std::to_string(players));
        h->tapOn("obj_MenuBtn");
    }
    h->tapOn("obj_MainMenuBtnRecords");
    h->a.step();
    inside("records");
}

TEST_F(TextFit, OnePlayerDashInEveryPhase) {
    h->enterEvent(1, 1);
    h->a.step();
    inside("marks");
    // Five alternate taps bring the runner to the mark; the countdown then runs by itself.
    run(5);
    until(2);
    inside("ready");
    until(3);
    inside("set");
    tap(260, 1140);
    ASSERT_EQ(h->s().falsestartsP1, 1);
    inside("false start");
    // Time for the false start to clear and the runner to be called back to the marks.
    h->a.step(180);
    run(5);
    until(2);
    // This tap comes in the ready phase, the earlier one in the set phase. Both count as false
    // starts, and the second disqualifies.
    tap(260, 1140);
    ASSERT_EQ(h->s().falsestartsP1, 2);
    inside("disqualified");
    h->a.step(60);
    inside("disqualified, buttons");
    h->tapOn("obj_RestartBtn");
    run(5);
    until(4);
    inside("go");
    until(5);
    run(30);
    inside("running");
    // More taps than the race needs. Those after the finish must leave the phase at 6.
    run(200);
    ASSERT_EQ(h->s().eventstate, 6);
    inside("finished, record line");
}

TEST_F(TextFit, TwoPlayerDashInEveryPhase) {
    dir.write("settings.ini", "");  // no record: the winner sets one
    // The fixture's harness started with the old records, so the emptied file needs a new one.
    h = std::make_unique<Harness>(dir.path());
    h->enterEvent(2, 1);
    run(5);
    h->a.step();
    inside("waiting for the other player");
    run(5, false, true);
    until(2);
    inside("ready");
    until(3);
    inside("set");
    h->a.touch(0, 540, 140);
    h->a.step();
    h->a.release(0);
    ASSERT_EQ(h->s().falsestartsP2, 1);
    inside("false start at the top");
    h->a.step(180);
    run(5, true, true);
    until(5);
    run(200);  // player 1 alone runs and wins
    ASSERT_EQ(h->s().eventstate, 6);
    inside("winner and bad luck");
    h->a.step(120);
    inside("result buttons");
    h->tapOn("obj_RestartBtn");
    run(5, true, true);
    until(5);
    // Both players tap in the same frames, so they finish level.
    run(200, true, true);
    ASSERT_EQ(h->s().eventstate, 6);
    inside("tie");
}

// The field events: both players' turns, every phase, every foul, a distance
// and the results. The taps land anywhere but on the pause button.
class FieldTextFit : public TextFit {
protected:
    void anywhere() {
        h->a.tap(400, 640);
        h->a.step();
    }
    void fullPower(const char* slider) {
        Entity* knob = h->first(slider);
        ASSERT_NE(knob, nullptr);
        h->a.touch(0, 100, 1180);
        h->a.step();
        // Drags in steps of 40, from 140 to 380, with a frame after each so that the game follows
        // the finger.
        for (double x = 140; x <= 400; x += 40) {
            h->a.drag(0, std::min(x, 400.0), 1180);
            h->a.step();
        }
        h->a.release(0);
        h->a.step();
    }
    void set(const char* button) {
        h->tapOn(button);
        h->a.step(3);
        ASSERT_EQ(h->s().eventstate, 1);
    }
    // Goes on to another attempt, back in phase 0. After the last attempt the same button leads to
    // phase 4 instead, which results() expects.
    void next(const char* continueButton) {
        h->a.step(60);
        h->tapOn(continueButton);
        h->a.step();
        ASSERT_EQ(h->s().eventstate, 0);
    }
    void results(const char* continueButton) {
        h->a.step(60);
        h->tapOn(continueButton);
        h->a.step(2);
        ASSERT_EQ(h->s().eventstate, 4);
    }
    // One discus attempt, ending as `how` says.
    void discus(const std::string& how) {
        h->a.step();
        inside(how + ": power");
        fullPower("obj_Event2Slider");
        set("obj_Event2Btn");
        h->a.step();
        inside(how + ": ready");
        anywhere();
        inside(how + ": rotating");
        // A thrower who never lets go ends in the circle foul, so this case only waits.
        if (how == "circle") {
            until(3);
        } else {
            // Setting the rotation just before the release picks the outcome without timing the
            // spin: 90 hits the cage, 30 misses the sector and 0 is a fair throw.
            h->s().discusrotation = how == "cage" ? 90 : how == "sector" ? 30 : 0;
            anywhere();
            h->a.step(30);
            inside(how + ": flight");
            until(3);
        }
        const double foul = how == "circle" ? 1 : how == "cage" ? 2 : how == "sector" ? 3 : 0;
        ASSERT_EQ(h->s().foulthrow, foul) << how;
        inside(how + ": result");
    }
    // One long-jump attempt, ending as `how` says.
    void jump(const std::string& how) {
        h->a.step();
        inside(how + ": speed");
        fullPower("obj_Event3Slider");
        set("obj_Event3Btn");
        h->a.step();
        inside(how + ": ready");
        anywhere();
        h->a.step(20);
        inside(how + ": run-up");
        // Without a tap the jumper runs on over the board, which is foul 1.
        if (how == "board") {
            until(3);
        } else {
            Entity* j = h->first(h->s().playerturn == 2 ? "obj_JumperP2" : "obj_JumperP1");
            while (j->x < (how == "short" ? 300 : 340)) h->a.step();
            anywhere();
            // A short jump takes off from about x 300 instead of 340 and goes straight on to the
            // second tap. The others let the angle phase run for 20 frames.
            h->a.step(how == "short" ? 0 : 20);
            inside(how + ": angle");
            // Leaving out the second tap lets the angle phase run out, which is foul 2.
            if (how != "angle") {
                anywhere();
                h->a.step(20);
                inside(how + ": in the air");
            }
            until(3);
        }
        const double foul = how == "board" ? 1 : how == "angle" ? 2 : how == "short" ? 3 : 0;
        ASSERT_EQ(h->s().fouljump, foul) << how;
        inside(how + ": result");
    }
};

TEST_F(FieldTextFit, DiscusOnePlayer) {
    h->enterEvent(1, 2);
    for (const char* how : {"distance", "circle", "cage"}) {
        discus(how);
        // Only the first two attempts lead to another; the third leads to the results.
        if (std::string(how) != "cage") next("obj_E2ContinueBtn");
    }
    results("obj_E2ContinueBtn");
    inside("results");
}

TEST_F(FieldTextFit, DiscusTwoPlayers) {
    h->enterEvent(2, 2);
    // Includes the sector foul, which the one-player test leaves out.
    const char* ways[] = {"sector", "distance", "cage", "circle", "distance", "distance"};
    for (int i = 0; i < 6; ++i) {
        discus(ways[i]);
        if (i < 5) next("obj_E2ContinueBtn");
    }
    results("obj_E2ContinueBtn");
    inside("results");
}

TEST_F(FieldTextFit, LongJumpOnePlayer) {
    h->enterEvent(1, 3);
    for (const char* how : {"distance", "board", "angle"}) {
        jump(how);
        if (std::string(how) != "angle") next("obj_E3ContinueBtn");
    }
    results("obj_E3ContinueBtn");
    inside("results");
}

TEST_F(FieldTextFit, LongJumpTwoPlayers) {
    h->enterEvent(2, 3);
    // Includes the short jump, which the one-player test leaves out.
    const char* ways[] = {"short", "distance", "board", "angle", "distance", "distance"};
    for (int i = 0; i < 6; ++i) {
        jump(ways[i]);
        if (i < 5) next("obj_E3ContinueBtn");
    }
    results("obj_E3ContinueBtn");
    inside("results");
}

// The 1500 m, driven round by steady players.
class TextFit1500m : public TextFit {
protected:
    void enter(int players) {
        h->enterEvent(players, 4);
        // Two runners get different lines round the track. The second driver is made even for one
        // player, but drive() then never plays it.
        drivers[0] = std::make_unique<Driver>(*h, 1, players == 2 ? kInsideLine : kMiddleLine);
        drivers[1] = std::make_unique<Driver>(*h, 2, kOutsideLine);
    }
    // One frame of play by each runner that is not waiting at its mark.
    void drive(int players) {
        for (int p = 0; p < players; ++p) {
            // A value of -1 means the runner is standing. It may then start only to reach its mark
            // or once the race is on, since a touch between those would be a false start.
            double stopped = p == 0 ? h->s().stoppedP1 : h->s().stoppedP2;
            double ready = p == 0 ? h->s().readyP1 : h->s().readyP2;
            if (stopped != -1)
                drivers[p]->touch(p);
            else if ((h->s().eventstate == 0 && ready == 0) || h->s().eventstate >= 4)
                drivers[p]->start(p);
        }
        h->a.step();
        // Released after the frame, so that both players' touches are down together while it runs.
        for (auto& d : drivers) d->release();
    }
    void toMarks(int players) {
        for (int n = 0; n < 2000 && h->s().eventstate == 0; ++n) drive(players);
        ASSERT_EQ(h->s().eventstate, 1);
    }
    // The start mask's left arrow, from the mark, for player 1 or 2.
    void leaveMark(int player) {
        const double* at = padOf(player).at[static_cast<int>(Arrow::Left)];
        tap(at[0], at[1]);
    }
    // Destroyed before the base class's harness, on which they were built.
    std::unique_ptr<Driver> drivers[2];
};

TEST_F(TextFit1500m, OnePlayerInEveryPhase) {
    enter(1);
    h->a.step();
    inside("marks");
    toMarks(1);
    inside("settling");
    until(2);
    inside("ready");
    until(3);
    inside("set");
    leaveMark(1);
    ASSERT_EQ(h->s().falsestartsP1, 1);
    inside("false start");
    // The game returns to the marks by itself after a first false start, and the runner has to get
    // ready again.
    until(0);
    toMarks(1);
    until(2);
    leaveMark(1);
    ASSERT_EQ(h->s().falsestartsP1, 2);
    inside("disqualified");
    h->a.step(60);
    inside("disqualified, buttons");
    h->tapOn("obj_RestartBtn");
    toMarks(1);
    until(4);
    inside("go");
    for (int n = 0; n < 3000 && h->s().eventstate != 6; ++n) drive(1);
    ASSERT_EQ(h->s().eventstate, 6);
    h->a.step();
    inside("finished, new record");
}

TEST_F(TextFit1500m, TwoPlayersInEveryPhase) {
    dir.write("settings.ini", "[Records]\nEvent4=3723004.6\n");
    // Must come before enter(), which builds the drivers on the current harness.
    h = std::make_unique<Harness>(dir.path());
    enter(2);
    // Only player 1 is driven, so player 2 is not ready and the waiting text stays up.
    for (int n = 0; n < 2000 && h->s().readyP1 == 0; ++n) drive(1);
    inside("waiting for the other player");
    toMarks(2);
    until(2);
    inside("ready");
    until(3);
    inside("set");
    leaveMark(2);
    ASSERT_EQ(h->s().falsestartsP2, 1);
    inside("false start at the top");
    until(0);
    toMarks(2);
    until(2);
    leaveMark(2);
    ASSERT_EQ(h->s().falsestartsP2, 2);
    inside("disqualified at the top");
    h->a.step(60);
    h->tapOn("obj_RestartBtn");
    h->s().event4record = 1000;  // no finish beats it: both see the stored record
    toMarks(2);
    until(5);
    for (int n = 0; n < 100; ++n) drive(2);
    inside("running");
    for (int n = 0; n < 3000 && h->s().eventstate != 6; ++n) drive(2);
    ASSERT_EQ(h->s().eventstate, 6);
    h->a.step();
    inside("winner, bad luck and the record");
    h->a.step(120);
    inside("result buttons");
}

}  // namespace
}  // namespace kav::test
