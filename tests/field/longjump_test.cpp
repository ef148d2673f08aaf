// The long jump as the players play it: the speed slider, the three taps, the
// run-up and the board, the angle sweep, the flight, the landing and its
// measurement, the inset's pan, the turns, the results and the screen.
#include <gtest/gtest.h>

#include <cmath>

#include "support/harness.h"

namespace kav::test {
namespace {

constexpr double kAnywhere[2] = {400, 640};

class LongJump : public ::testing::Test {
protected:
    void enter(int players) {
        h = std::make_unique<Harness>(dir.path());
        h->enterEvent(players, 3);
    }
    GameState& s() { return h->s(); }
    void tap(const double* p = kAnywhere) {
        h->a.tap(p[0], p[1]);
        h->a.step();
    }
    void dragKnob(double to) { h->dragKnob("obj_Event3Slider", to); }
    void set() {
        h->tapOn("obj_Event3Btn");
        h->a.step(3);
        ASSERT_EQ(s().eventstate, 1);
    }
    Entity* jumper(int player = 1) { return h->first(player == 1 ? "obj_JumperP1" : "obj_JumperP2"); }
    // Starts the run and runs until the jumper has passed x, then stops it.
    void stopPast(double x) {
        tap();
        while (jumper()->x < x) h->a.step();
        tap();
        ASSERT_EQ(s().jumping, 1);
    }
    // Steps until the phase is reached; the frames taken, or -1.
    int until(double phase, int limit = 400) {
        for (int n = 1; n <= limit; ++n) {
            h->a.step();
            if (s().eventstate == phase) return n;
        }
        return -1;
    }
    // A tap on the pause button, which pauses, and the resume.
    void pauseAndResume() {
        h->a.tap(740, 60);
        h->a.step();
        ASSERT_EQ(s().gamepaused, 1);
        h->tapOn("obj_E3ResumeBtn");
        ASSERT_EQ(s().gamepaused, 0);
    }
    void toContinue() {
        h->a.step(60);
        ASSERT_EQ(h->count("obj_E3ContinueBtn"), 1);
        h->tapOn("obj_E3ContinueBtn");
        h->a.step();
    }
    std::vector<std::string> mainTexts() {
        std::vector<std::string> out;
        for (const Json& t : h->texts())
            if (t["camera"] == "main") out.push_back(t["text"]);
        return out;
    }
    Json insetSource() { return h->a.cameras()["cameras"][1]["source"]; }
    int fanLines() {
        int n = 0;
        Json all = h->a.draw();
        for (const Json& d : all["draw"])
            n += d["op"] == "line" && d["width"] == 2 && d["camera"] == "main";
        return n;
    }

    TempDir dir;
    std::unique_ptr<Harness> h;
};

TEST_F(LongJump, SceneCreationPlacesTheRunway) {
    enter(1);
    const struct {
        const char* kind;
        double x, y;
    } placed[] = {{"obj_Event3Controller", 0, 0}, {"obj_E3PauseBtn", 740, 60},
                  {"obj_JumperP1", -240, 945},    {"obj_Event3Slider", 100, 1180},
                  {"obj_Event3Btn", 530, 1180},   {"obj_Event3GUI", 0, 0}};
    for (const auto& p : placed) {
        Entity* e = h->first(p.kind);
        ASSERT_NE(e, nullptr) << p.kind;
        EXPECT_EQ(e->x, p.x) << p.kind;
        EXPECT_EQ(e->y, p.y) << p.kind;
    }
    EXPECT_EQ(h->count("obj_JumperP2"), 0);
    EXPECT_EQ(h->count("obj_MenuBtn"), 0);
    EXPECT_EQ(s().jumpspeed, 0.7);
    EXPECT_EQ(s().jumpangle, 90);
    EXPECT_EQ(insetSource(), Json({25, 665, 480, 360}));
}

// The run-up keeps its pace in real time: its speed grows with the cube of
// the chosen speed and with the frame time, and the board comes as many
// frames later as the pace says.
TEST_F(LongJump, RunUpSpeedAndTheBoard) {
    const struct {
        double knob;
        int frameUs;
        double speed;
        int framesToFoul;  // from the start tap's frame
    } runs[] = {{100, 16667, 12 * 0.343 * 1.00002, 150}, {400, 16667, 12 * 1.00002, 52},
                {100, 33334, 12 * 0.343 * 2.00004, 76},  {400, 33334, 12 * 2.00004, 27},
                {250, 16667, 12 * std::pow(0.85, 3) * 1.00002, 84}};
    for (const auto& r : runs) {
        SCOPED_TRACE(r.knob + r.frameUs);
        enter(1);
        h->a.setFrameUs(r.frameUs);
        dragKnob(r.knob);
        set();
        h->a.events();
        tap();
        Entity* j = jumper();
        EXPECT_NEAR(j->speed, r.speed, 1e-9);
        EXPECT_EQ(j->direction(), 0);
        EXPECT_NEAR(j->x, -240 + r.speed, 1e-9);
        h->a.step(r.framesToFoul - 3);
        EXPECT_LE(j->x, 371);
        h->a.step();
        EXPECT_GT(j->x, 371);  // past it; the next update fouls
        EXPECT_EQ(s().fouljump, 0);
        h->a.step();
        // Foul 1: put back just over the board, stopped, the taps ignored.
        EXPECT_EQ(s().fouljump, 1);
        EXPECT_EQ(s().eventstate, 3);
        EXPECT_EQ(j->x, 372);
        EXPECT_EQ(j->speed, 0);
        EXPECT_EQ(h->count("obj_Event3Btn2"), 0);
        EXPECT_EQ(h->sounds(), std::vector<std::string>{"play snd_Fault"});
        EXPECT_TRUE(h->shows("Foul !"));
        EXPECT_TRUE(h->shows("You stepped over the line!"));
        EXPECT_EQ(fanLines(), 0);
        EXPECT_FALSE(h->shows(" 0M"));
        h->a.step(20);
        EXPECT_EQ(j->x, 372);
        h->a.step(39);
        EXPECT_EQ(h->count("obj_E3ContinueBtn"), 0);
        h->a.step();
        EXPECT_EQ(h->count("obj_E3ContinueBtn"), 1);
    }
}

TEST_F(LongJump, StopIsTakenOnlyFromXEighty) {
    enter(1);
    dragKnob(400);
    set();
    pauseAndResume();  // the pause button does not start the run
    EXPECT_EQ(s().startrun, 0);
    tap();
    EXPECT_EQ(s().startrun, 1);
    EXPECT_EQ(s().jumping, 0);  // the start tap does not stop the jumper
    Entity* j = jumper();
    while (j->x + j->speed < 80) h->a.step();
    ASSERT_LT(j->x, 80);
    tap();  // short of x = 80: the run goes on
    EXPECT_EQ(s().jumping, 0);
    EXPECT_GE(j->x, 80);
    EXPECT_GT(j->speed, 0);
    pauseAndResume();  // nor does the pause button stop it
    EXPECT_EQ(s().jumping, 0);
    EXPECT_GT(j->speed, 0);
    double at = j->x;
    tap();
    EXPECT_EQ(s().jumping, 1);
    EXPECT_EQ(j->speed, 0);
    EXPECT_EQ(j->x, at);
    EXPECT_EQ(h->count("obj_JumpingP1"), 0);  // the stop tap does not jump
    h->a.step(10);
    EXPECT_EQ(j->x, at);
}

TEST_F(LongJump, StopTapJustPastTheBoardStillFouls) {
    enter(1);
    dragKnob(400);
    set();
    tap();
    Entity* j = jumper();
    while (j->x <= 371) h->a.step();
    // Only reachable with the frame's update still to come: the tap sees the
    // jumper beyond the board, stops it, and the update fouls.
    EXPECT_EQ(s().fouljump, 0);
    j->x = 371.5;
    h->a.events();
    h->a.tap(kAnywhere[0], kAnywhere[1]);
    h->a.step();
    EXPECT_EQ(s().fouljump, 1);
    EXPECT_EQ(j->x, 372);
    EXPECT_EQ(h->sounds(), std::vector<std::string>{"play snd_Fault"});
    // The stop was no take-off: the sweep does not run on below 0 behind the
    // foul, and nothing of it is drawn.
    EXPECT_EQ(s().jumping, 0);
    const double angle = s().jumpangle;
    h->a.step(59);
    EXPECT_EQ(s().jumpangle, angle);
    EXPECT_EQ(s().jumping, 0);
    EXPECT_EQ(s().fouljump, 1);
    EXPECT_EQ(fanLines(), 0);
    EXPECT_TRUE(h->shows("You stepped over the line!"));
    h->a.step();
    EXPECT_EQ(h->count("obj_E3ContinueBtn"), 1);
}

// The angle falls by 2 x speed squared degrees a frame, from the stop's own
// frame, whatever the frame time; at 0 it is foul 2, without a sound.
TEST_F(LongJump, AngleSweepRunsOutIntoFoulTwo) {
    const struct {
        double knob;
        int frameUs;
        double perFrame;
        int framesToFoul;  // counting the stop's frame
    } sweeps[] = {{400, 16667, 2, 45}, {100, 16667, 0.98, 92}, {100, 33334, 0.98, 92}};
    for (const auto& w : sweeps) {
        SCOPED_TRACE(w.knob + w.frameUs);
        enter(1);
        h->a.setFrameUs(w.frameUs);
        dragKnob(w.knob);
        set();
        stopPast(200);
        h->a.events();
        EXPECT_NEAR(s().jumpangle, 90 - w.perFrame, 1e-9);
        h->a.step(9);
        EXPECT_NEAR(s().jumpangle, 90 - 10 * w.perFrame, 1e-9);
        EXPECT_EQ(fanLines(), 90 - static_cast<int>(std::ceil(s().jumpangle)) + 1);
        h->a.step(w.framesToFoul - 11);
        EXPECT_EQ(s().fouljump, 0);
        EXPECT_GT(s().jumpangle, 0);
        h->a.step();
        EXPECT_EQ(s().fouljump, 2);
        EXPECT_EQ(s().jumpangle, 0);
        EXPECT_EQ(s().eventstate, 3);
        EXPECT_EQ(h->count("obj_Event3Btn2"), 0);
        EXPECT_EQ(h->sounds(), std::vector<std::string>{});
        EXPECT_TRUE(h->shows("That must have hurt!"));
        // The whole quarter stays drawn until the next attempt.
        h->a.step(30);
        EXPECT_EQ(fanLines(), 91);
        tap();
        EXPECT_EQ(h->count("obj_JumpingP1"), 0);
    }
}

// Full speed, stopped 11 pixels short of the board and jumped at 44 degrees:
// a real long jump.
TEST_F(LongJump, AJumpLandsAndIsMeasured) {
    enter(1);
    dragKnob(400);
    set();
    stopPast(350);
    Entity* j = jumper();
    double from = j->x;
    EXPECT_NEAR(from, 360, 0.1);
    h->a.step(21);
    EXPECT_NEAR(s().jumpangle, 46, 1e-9);
    h->a.events();
    tap();
    EXPECT_EQ(s().jumping, 2);
    EXPECT_EQ(h->count("obj_JumperP1"), 0);
    Entity* air = h->first("obj_JumpingP1");
    ASSERT_NE(air, nullptr);
    EXPECT_EQ(air->gravity, 0.2);
    EXPECT_EQ(air->friction, 0);
    EXPECT_EQ(h->sounds(), std::vector<std::string>{"play snd_Launch"});
    // The controller's sweep runs after the tap: the jump left at 46, and the
    // angle stays there.
    EXPECT_EQ(s().jumpangle, 46);
    int flight = 0;
    while (h->count("obj_JumpingP1") == 1 && flight < 200) h->a.step(), ++flight;
    EXPECT_GT(flight, 55);
    Entity* land = h->first("obj_LandP1");
    ASSERT_NE(land, nullptr);
    EXPECT_EQ(land->y, 945);
    EXPECT_EQ(land->speed, 0);
    EXPECT_EQ(s().jumperlanded, 0);
    EXPECT_EQ(h->sounds(), (std::vector<std::string>{"stop snd_Launch", "play snd_Land"}));
    EXPECT_EQ(s().viewzoomed, 0);
    EXPECT_EQ(insetSource(), Json({295, 665, 480, 360}));
    double metres = std::floor((land->x - 371) / 42 * 100 + 0.5) / 100;
    EXPECT_GT(metres, 8.2);  // 8.58 m from the take-off point
    EXPECT_LT(metres, 8.4);
    // The result comes 39 frames after touch-down.
    h->a.step(38);
    EXPECT_EQ(s().eventstate, 1);
    EXPECT_EQ(s().attempt1P1, -1);
    h->a.step();
    EXPECT_EQ(s().jumperlanded, 1);
    EXPECT_EQ(s().eventstate, 3);
    EXPECT_EQ(s().attempt1P1, metres);
    EXPECT_EQ(s().fouljump, 0);
    EXPECT_EQ(h->sounds(), std::vector<std::string>{});
    EXPECT_TRUE(h->shows("Distance"));
    char text[16];
    std::snprintf(text, sizeof text, "%5.2fM", metres);
    EXPECT_TRUE(h->shows(text));
    EXPECT_TRUE(h->shows("Angle"));
    EXPECT_TRUE(h->shows("46"));
    // The final pose, held.
    Json sprites = h->a.draw()["draw"];
    bool held = false;
    for (const Json& d : sprites) held |= d["op"] == "sprite" && d["sprite"] == "spr_P1Land" && d["frame"] == 39;
    EXPECT_TRUE(held);
    h->a.step(59);
    EXPECT_EQ(h->count("obj_E3ContinueBtn"), 0);
    h->a.step();
    EXPECT_EQ(h->count("obj_E3ContinueBtn"), 1);
    EXPECT_EQ(h->count("obj_E3PauseBtn"), 0);
    // The next attempt brings the runway back into the inset.
    h->tapOn("obj_E3ContinueBtn");
    h->a.step();
    EXPECT_EQ(s().jumpP1, 2);
    EXPECT_EQ(s().viewzoomed, 1);
    EXPECT_EQ(insetSource(), Json({25, 665, 480, 360}));
    EXPECT_EQ(h->count("obj_LandP1"), 0);
    EXPECT_EQ(h->count("obj_JumperP1"), 1);
}

// Stopped at x = 300 and jumped at once: almost straight up, down short of
// the pit's first measurable pixel.
TEST_F(LongJump, JumpStraightUpIsFoulThree) {
    enter(1);
    dragKnob(400);
    set();
    stopPast(300);
    double from = jumper()->x;
    EXPECT_NEAR(from, 300, 0.1);
    tap();
    h->a.events();
    ASSERT_GT(until(3), 0);
    Entity* land = h->first("obj_LandP1");
    ASSERT_NE(land, nullptr);
    EXPECT_GT(land->x, from);
    EXPECT_LT(land->x, from + 30);
    EXPECT_EQ(s().fouljump, 3);
    EXPECT_EQ(s().attempt1P1, -1);
    EXPECT_EQ(s().viewzoomed, 1);  // down before x = 475
    EXPECT_EQ(h->sounds(), (std::vector<std::string>{"stop snd_Launch", "play snd_Land",
                                                      "stop snd_Launch", "play snd_Fault"}));
    EXPECT_TRUE(h->shows("Keep trying,"));
    EXPECT_TRUE(h->shows("you'll get the hang of this."));
    EXPECT_FALSE(h->shows("Angle"));
}

// Where a landed jumper comes down decides the attempt.
TEST_F(LongJump, DistanceOfALanding) {
    const struct {
        double x, foul, metres, viewzoomed;
    } cases[] = {{381, 3, -1, 1},     {382, 0, 0.26, 1},  {300, 3, -1, 1},  {475, 0, 2.48, 1},
                 {476, 0, 2.5, 0},    {731.75, 0, 8.59, 0}, {392, 0, 0.5, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        enter(1);
        s().eventstate = 1;
        h->a.events();
        h->world().create("obj_LandP1", c.x, 945);
        h->a.step(38);
        EXPECT_EQ(s().eventstate, 1);
        h->a.step();
        EXPECT_EQ(s().eventstate, 3);
        EXPECT_EQ(s().fouljump, c.foul);
        EXPECT_DOUBLE_EQ(s().attempt1P1, c.metres);
        EXPECT_EQ(s().viewzoomed, c.viewzoomed);
        std::vector<std::string> sounds{"stop snd_Launch", "play snd_Land"};
        if (c.foul) sounds.insert(sounds.end(), {"stop snd_Launch", "play snd_Fault"});
        EXPECT_EQ(h->sounds(), sounds);
        h->a.step(60);
        EXPECT_EQ(h->count("obj_E3ContinueBtn"), 1);
        EXPECT_EQ(s().attempt1P1, c.metres);  // taken once
    }
}

TEST_F(LongJump, NoSoundWithTheSoundOff) {
    enter(1);
    s().sound = 0;
    dragKnob(400);
    set();
    stopPast(300);
    tap();
    ASSERT_GT(until(3), 0);
    EXPECT_EQ(s().fouljump, 3);
    EXPECT_EQ(h->sounds(), std::vector<std::string>{});
}

// Metres still to run to the board, whole, from the start to the stop.
TEST_F(LongJump, DistanceToTheBoard) {
    enter(1);
    h->a.step();
    const struct {
        double x;
        const char* text;
    } at[] = {{-240, "15M"}, {0, " 9M"}, {350, " 1M"}, {351, " 0M"}, {371, " 0M"}};
    Entity* j = jumper();
    for (const auto& a : at) {
        j->x = a.x;
        h->a.step();
        int found = 0;
        for (const Json& t : h->texts()) {
            if (t["text"] != a.text) continue;
            ++found;
            EXPECT_EQ(t["x"], 305);
            EXPECT_EQ(t["y"], 979);
            EXPECT_EQ(t["halign"], "left");
            EXPECT_EQ(t["valign"], "middle");
            EXPECT_EQ(t["font"], "fnt_Joystix_18");
        }
        EXPECT_GE(found, 1) << a.x;  // in the inset, and hidden beneath it
    }
    bool arrow = false;
    Json all = h->a.draw();
    for (const Json& d : all["draw"])
        arrow |= d["op"] == "sprite" && d["sprite"] == "spr_RightArrow" && d["x"] == 302 && d["y"] == 980;
    EXPECT_TRUE(arrow);
    // Through the run-up, gone with the stop.
    j->x = -240;
    dragKnob(400);
    set();
    tap();
    h->a.step(40);
    EXPECT_TRUE(h->shows(" 3M"));  // 41 frames at 12 pixels: 119 pixels to go
    tap();
    ASSERT_EQ(s().jumping, 1);
    for (const Json& t : h->texts()) EXPECT_NE(t["x"], 305) << t["text"];
}

TEST_F(LongJump, TwoPlayersTakeTurnsOnTheSameRunway) {
    enter(2);
    const struct {
        double turn, p1, p2;
        const char *jumper, *other;
    } order[] = {{1, 1, 1, "obj_JumperP1", "obj_JumperP2"}, {2, 2, 1, "obj_JumperP2", "obj_JumperP1"},
                 {1, 2, 2, "obj_JumperP1", "obj_JumperP2"}, {2, 3, 2, "obj_JumperP2", "obj_JumperP1"},
                 {1, 3, 3, "obj_JumperP1", "obj_JumperP2"}, {2, 3, 3, "obj_JumperP2", "obj_JumperP1"}};
    int attempt = 0;
    for (const auto& o : order) {
        SCOPED_TRACE(attempt++);
        EXPECT_EQ(s().eventstate, 0);
        EXPECT_EQ(s().playerturn, o.turn);
        EXPECT_EQ(s().jumpP1, o.p1);
        EXPECT_EQ(s().jumpP2, o.p2);
        ASSERT_EQ(h->count(o.jumper), 1);
        EXPECT_EQ(h->count(o.other), 0);
        EXPECT_EQ(h->first(o.jumper)->x, -240);
        EXPECT_EQ(s().jumpspeed, 0.7);
        // Player 1 runs over the board every time; player 2 jumps.
        set();
        if (o.turn == 1) {
            tap();
            ASSERT_GT(until(3), 0);
            EXPECT_EQ(s().fouljump, 1);
        } else {
            tap();
            while (h->first(o.jumper)->x < 340) h->a.step();
            tap();
            h->a.step(45);
            tap();
            ASSERT_GT(until(3), 0);
            EXPECT_EQ(s().fouljump, 0);
            EXPECT_EQ(h->count("obj_LandP2"), 1);
            EXPECT_GT(s().attempt1P2 + s().attempt2P2 + s().attempt3P2, -3);
        }
        toContinue();
    }
    EXPECT_EQ(s().eventstate, 3);
    h->a.step();
    EXPECT_EQ(s().eventstate, 4);
    EXPECT_EQ(s().bestP1, -1);
    EXPECT_GT(s().bestP2, 2);
    EXPECT_EQ(s().attempt1P2, s().attempt2P2);
    // The last figure stays on the results screen.
    EXPECT_EQ(h->count("obj_LandP2"), 1);
    EXPECT_EQ(h->count("obj_E3PauseBtn"), 0);
    EXPECT_EQ(h->count("obj_MenuBtn"), 1);
    EXPECT_EQ(h->count("obj_RankBtn"), 1);
    h->a.step();
    EXPECT_TRUE(h->shows("Player 2 Wins !"));
    h->tapOn("obj_MenuBtn");
    EXPECT_EQ(h->scene(), "rm_EventsMenu");
}

TEST_F(LongJump, ScreenTextsOfEveryPhase) {
    enter(1);
    h->a.step();
    EXPECT_EQ(mainTexts(),
              (std::vector<std::string>{"Speed", " 70%", "Long Jump", "Player 1", "Attempt 1",
                                        "Slide the yellow bar to change speed.",
                                        "Tap the green button to set.", "Set", "15M"}));
    dragKnob(400);
    set();
    const std::vector<std::string> ready{"Speed", "100%", "Long Jump", "Player 1", "Attempt 1",
                                         "Tap the screen to start run-up.",
                                         "Tap the screen to set jump angle.",
                                         "Tap the screen again to jump."};
    h->a.step();
    std::vector<std::string> withIndicator = ready;
    withIndicator.push_back("15M");
    EXPECT_EQ(mainTexts(), withIndicator);
    stopPast(200);
    EXPECT_EQ(mainTexts(), ready);

    // The rest of the screen is drawn from the state alone.
    const struct {
        double turn, foul, landed, jumpP2, attempt2P2, angle;
        std::vector<std::string> texts;
    } phases[] = {
        {2, 0, 1, 2, 7.5, 44.6, {"Speed", "100%", "Long Jump", "Player 2", "Attempt 2", "Distance", " 7.50M", "Angle", "45"}},
        {2, 0, 1, 2, 10.25, 7.2, {"Speed", "100%", "Long Jump", "Player 2", "Attempt 2", "Distance", "10.25M", "Angle", " 7"}},
        {2, 0, 0, 2, -1, 30, {"Speed", "100%", "Long Jump", "Player 2", "Attempt 2"}},
        {1, 1, 0, 1, -1, 30, {"Speed", "100%", "Long Jump", "Player 1", "Attempt 1", "Foul !", "You stepped over the line!"}},
        {1, 2, 0, 1, -1, 0, {"Speed", "100%", "Long Jump", "Player 1", "Attempt 1", "Foul !", "That must have hurt!"}},
        {1, 3, 1, 1, -1, 80, {"Speed", "100%", "Long Jump", "Player 1", "Attempt 1", "Foul !", "Keep trying,", "you'll get the hang of this."}},
    };
    for (const auto& p : phases) {
        s().eventstate = 3;
        s().playerturn = p.turn;
        s().fouljump = p.foul;
        s().jumperlanded = p.landed;
        s().jumpP2 = p.jumpP2;
        s().attempt2P2 = p.attempt2P2;
        s().jumpangle = p.angle;
        s().jumping = 2;  // the sweep is over
        h->a.step();
        EXPECT_EQ(mainTexts(), p.texts) << p.foul << " " << p.attempt2P2;
    }
}

TEST_F(LongJump, ResultsTableHasNoSpaceAfterTheColon) {
    enter(2);
    s().attempt1P1 = 7.05, s().attempt2P1 = 8.2, s().attempt3P1 = 8.2;
    s().attempt1P2 = -1, s().attempt2P2 = 10.5, s().attempt3P2 = 6;
    s().event3record = 8.95;
    h->first("obj_Event3Controller")->setTimer(2, 1);
    h->a.step(2);
    const struct {
        const char* text;
        double x, y;
        Json color;
    } rows[] = {
        {"Long Jump", 400, 20, {255, 255, 255}},
        {"Player 1", 10, 80, {0, 255, 255}},
        {"1st attempt: 7.05M", 10, 130, {255, 255, 255}},
        {"2nd attempt: 8.20M", 10, 170, {0, 255, 255}},
        {"3rd attempt: 8.20M", 10, 210, {0, 255, 255}},
        {"Player 2", 420, 80, {255, 0, 255}},
        {"1st attempt: -", 420, 130, {255, 255, 255}},
        {"2nd attempt:10.50M", 420, 170, {255, 0, 255}},
        {"3rd attempt: 6.00M", 420, 210, {255, 255, 255}},
        {"New Record !", 400, 270, {255, 255, 0}},
        {"Player 2 Wins !", 400, 320, {0, 255, 0}},
    };
    EXPECT_EQ(s().event3record, 10.5);
    // The screen's texts; the Set button and the jumper's indicator, still
    // there when the results are forced from the first attempt, stand below.
    std::vector<Json> texts;
    for (const Json& t : h->texts())
        if (t["camera"] == "main" && t["y"] < 900) texts.push_back(t);
    ASSERT_EQ(texts.size(), std::size(rows));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i]["text"], rows[i].text);
        EXPECT_EQ(texts[i]["x"], rows[i].x) << rows[i].text;
        EXPECT_EQ(texts[i]["y"], rows[i].y) << rows[i].text;
        EXPECT_EQ(texts[i]["color"], rows[i].color) << rows[i].text;
        EXPECT_EQ(texts[i]["halign"], rows[i].x == 400 ? "center" : "left") << rows[i].text;
    }
}

// The verdicts and the record line from given attempts.
TEST_F(LongJump, VerdictAndRecord) {
    const struct {
        int players;
        double record;
        double p1[3], p2[3];
        double newrecord, stored;
        const char *verdict, *recordLine;
    } cases[] = {
        {1, 0, {-1, -1, -1}, {-1, -1, -1}, 0, 0, "Bad Luck, Try Again", "Record:  0.00M"},
        {1, 0, {5.1, -1, -1}, {-1, -1, -1}, 1, 5.1, "Your best jump was  5.10M", "New Record !"},
        {1, 8.2, {8.2, 7, -1}, {-1, -1, -1}, 0, 8.2, "Your best jump was  8.20M", "Record:  8.20M"},
        {2, 7, {-1, -1, -1}, {-1, -1, -1}, 0, 7, "Bad Luck, Try Again", "Record:  7.00M"},
        {2, 7, {8, -1, -1}, {-1, 8, -1}, 0, 7, "Result was tied!", "Record:  7.00M"},
        {2, 7, {8.4, -1, -1}, {-1, 8, -1}, 1, 8.4, "Player 1 Wins !", "New Record !"},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(i++);
        TempDir data;
        data.write("settings.ini", "[Records]\nEvent3=" + std::to_string(c.record) + "\n");
        Harness run(data.path());
        run.enterEvent(c.players, 3);
        GameState& st = run.s();
        double* fields[6] = {&st.attempt1P1, &st.attempt2P1, &st.attempt3P1,
                             &st.attempt1P2, &st.attempt2P2, &st.attempt3P2};
        for (int k = 0; k < 3; ++k) *fields[k] = c.p1[k], *fields[k + 3] = c.p2[k];
        run.a.events();
        run.first("obj_Event3Controller")->setTimer(2, 1);
        run.a.step(2);
        EXPECT_EQ(st.newrecord, c.newrecord);
        EXPECT_EQ(st.event3record, c.stored);
        EXPECT_TRUE(run.shows(c.verdict));
        EXPECT_TRUE(run.shows(c.recordLine));
        // The jumper stays, and so do the speed's texts no longer.
        EXPECT_EQ(run.count("obj_JumperP1"), 1);
        EXPECT_FALSE(run.shows("Speed"));
        if (c.newrecord) {
            Harness next(data.path());
            EXPECT_EQ(next.s().event3record, c.stored);
        }
    }
}

}  // namespace
}  // namespace kav::test
