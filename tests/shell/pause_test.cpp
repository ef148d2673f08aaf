// Pausing and resuming every event: what freezes and what stays, the overlay
// and its buttons, the resume that goes on where the event stood, the race
// clocks, input three frames after the resume, the system's suspension, Menu
// and Restart from the overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "shell/frame_timing.h"
#include "shell/pause.h"
#include "play/race_driver.h"
#include "support/harness.h"

namespace kav::test {
namespace {

// What differs from event to event, so that one test body can run over all four.
struct EventPause {
    int event;
    const char *pause, *resume, *controller;
    // Index of the controller's timer that gives input back after a resume; it must read 3 right
    // after the resume tap.
    int inputTimer;
    // Exact kind names, checked both ways: an entity of a listed kind must be inactive during the
    // pause, and an entity of any other kind must stay active. A listed kind with no entity at
    // that moment is no failure.
    std::vector<std::string> frozen;
};

const EventPause kDash{1, "obj_E1PauseBtn", "obj_E1ResumeBtn", "obj_Event1Controller", 6,
                       {"obj_Event1Controller", "obj_RunnerP1", "obj_RunnerP2"}};
const EventPause kDiscus{2, "obj_E2PauseBtn", "obj_E2ResumeBtn", "obj_Event2Controller", 4,
                         {"obj_Event2Controller", "obj_DiscusThrowerP1", "obj_DiscusThrowerP2",
                          "obj_DiscusP1", "obj_DiscusP2", "obj_DiscusCage", "obj_Event2Btn",
                          "obj_Event2Btn2"}};
const EventPause kLongJump{3, "obj_E3PauseBtn", "obj_E3ResumeBtn", "obj_Event3Controller", 4,
                           {"obj_Event3Controller", "obj_JumperP1", "obj_JumpingP1", "obj_LandP1",
                            "obj_JumperP2", "obj_JumpingP2", "obj_LandP2", "obj_Event3Btn",
                            "obj_Event3Btn2"}};
const EventPause kMiddle{4, "obj_E4PauseBtn", "obj_E4ResumeBtn", "obj_Event4Controller", 6,
                         {"obj_Event4Controller", "obj_1500mRunnerP1", "obj_1500mRunnerP2"}};
// Pointers to the constants above, because some tests pick out one event by comparing addresses,
// as in `e == &kDash`.
const EventPause* const kEvents[] = {&kDash, &kDiscus, &kLongJump, &kMiddle};

// Inside each foot button.
constexpr double kP1Left[2] = {260, 1140}, kP1Right[2] = {540, 1140};
// Player 2 sits at the other end of an 800 x 1280 field, so each point is player 1's turned half
// round: 800 - 260 = 540 and 1280 - 1140 = 140.
constexpr double kP2Left[2] = {540, 140}, kP2Right[2] = {260, 140};

// Each point gets its own finger, numbered from 0. The fingers are lifted only after the step, so
// the game sees them down for one frame, and every call costs exactly one frame.
void press(Harness& h, std::initializer_list<const double*> points) {
    int i = 0;
    for (const double* p : points) h.a.touch(i++, p[0], p[1]);
    h.a.step();
    for (int j = 0; j < i; ++j) h.a.release(j);
}
// The middle of the field, well away from the pause button's corner.
void tapAnywhere(Harness& h) {
    h.a.tap(400, 640);
    h.a.step();
}
// Steps until `eventstate` has the given value. The limit of 600 frames, about ten seconds at
// 16667 us each, turns a phase that never comes into a failure instead of a hang.
void until(Harness& h, double phase) {
    for (int n = 0; n < 600 && h.s().eventstate != phase; ++n) h.a.step();
    // A failed ASSERT leaves only this helper, not the test that called it; the failure is still
    // recorded, but the test's next lines run.
    ASSERT_EQ(h.s().eventstate, phase);
}
// Five presses with alternating feet (left, right, left, right, left) bring the runners from phase
// 0 to phase 1. In a two-player game both players press in the same frames.
void toMarks(Harness& h) {
    for (int i = 0; i < 5; ++i) {
        if (h.s().players == 1)
            press(h, {i % 2 ? kP1Right : kP1Left});
        else
            press(h, {i % 2 ? kP1Right : kP1Left, i % 2 ? kP2Right : kP2Left});
    }
    ASSERT_EQ(h.s().eventstate, 1);
}
// Steers player 1's 1500 m runner onto its mark.
void steerToMark(Harness& h) {
    Driver d(h, 1);
    for (int n = 0; n < 2000 && h.s().readyP1 == 0; ++n) {
        // `stoppedP1` is -1 until the runner has been set going, so the first pass uses start()
        // and later ones touch(). The touch is held over the step and lifted afterwards, or the
        // frame would not see it.
        if (h.s().stoppedP1 != -1)
            d.touch(0);
        else
            d.start(0);
        h.a.step();
        d.release();
    }
    ASSERT_EQ(h.s().readyP1, 1);
}
// Confirms the choice made before an attempt, which takes the event to phase 1. Any scene but
// rm_Event2 gets the long jump's button, so call this in the two field events only.
void fieldSet(Harness& h) {
    h.tapOn(h.scene() == "rm_Event2" ? "obj_Event2Btn" : "obj_Event3Btn");
    h.a.step(3);
    ASSERT_EQ(h.s().eventstate, 1);
}
// Start, stop past x = 300, jump a few frames into the sweep.
void toJump(Harness& h) {
    // Read before the first tap, so the same helper serves both players' attempts.
    const std::string p = h.s().playerturn == 2 ? "P2" : "P1";
    fieldSet(h);
    tapAnywhere(h);
    while (h.first("obj_Jumper" + p)->x < 300) h.a.step();
    tapAnywhere(h);
    h.a.step(5);
    tapAnywhere(h);
    ASSERT_EQ(h.count("obj_Jumping" + p), 1);
}

// A moment of an event worth pausing in.
struct Moment {
    const char* what;
    const EventPause* event;
    int players;
    // Starts from an event just entered. It has to play out the same way every time, because the
    // resume test reaches one moment in two separate games and compares them.
    std::function<void(Harness&)> reach;
};

// Three tests run over this table: the freeze, the exact resume and the suspension. A moment added
// here is covered by all three.
const Moment kMoments[] = {
    {"100 m, moving to the marks", &kDash, 1, [](Harness& h) { press(h, {kP1Left}); }},
    {"100 m, between Ready and Set", &kDash, 1,
     [](Harness& h) {
         toMarks(h);
         until(h, 2);
         h.a.step(40);
     }},
    {"100 m, two players running", &kDash, 2,
     [](Harness& h) {
         toMarks(h);
         until(h, 5);
         // Only player 1 presses, so the pause meets one runner that is being driven and one that
         // gets no touches.
         for (int i = 0; i < 6; ++i) press(h, {i % 2 ? kP1Right : kP1Left});
     }},
    {"discus, choosing the power", &kDiscus, 1, [](Harness&) {}},
    {"discus, thrower turning", &kDiscus, 1,
     [](Harness& h) {
         fieldSet(h);
         tapAnywhere(h);
         h.a.step(12);
     }},
    {"discus, disc in flight", &kDiscus, 1,
     [](Harness& h) {
         fieldSet(h);
         tapAnywhere(h);
         // Fixes the direction before the tap that lets go of the disc. The cage moment below
         // leaves the rotation as it is and ends with `foulthrow` at 2 instead of a free flight.
         h.s().discusrotation = 0;
         tapAnywhere(h);
         h.a.step(10);
         // Ten frames on, the disc must still be moving, or the pause would be tried on a disc at
         // rest.
         ASSERT_GT(h.first("obj_DiscusP1")->speed, 0);
     }},
    {"discus, cage shaking", &kDiscus, 1,
     [](Harness& h) {
         fieldSet(h);
         tapAnywhere(h);
         tapAnywhere(h);
         for (int n = 0; n < 200 && h.s().foulthrow != 2; ++n) h.a.step();
         ASSERT_EQ(h.s().foulthrow, 2);
     }},
    {"1500 m, runner on its way to the mark", &kMiddle, 1,
     [](Harness& h) {
         Driver d(h, 1);
         // One start and then no more touches: twenty frames later the runner is under way by
         // itself, with `stoppedP1` at 0.
         d.start(0);
         h.a.step();
         d.release();
         h.a.step(20);
         ASSERT_EQ(h.s().stoppedP1, 0);
     }},
    {"1500 m, running after the gun", &kMiddle, 1,
     [](Harness& h) {
         steerToMark(h);
         until(h, 5);
         Driver d(h, 1);
         for (int n = 0; n < 30; ++n) {
             d.touch(0);
             h.a.step();
             d.release();
         }
     }},
    {"long jump, run-up", &kLongJump, 1,
     [](Harness& h) {
         fieldSet(h);
         tapAnywhere(h);
         // No second tap, so the run-up is still going on when the pause comes.
         h.a.step(20);
     }},
    {"long jump, in the air", &kLongJump, 1,
     [](Harness& h) {
         toJump(h);
         h.a.step(4);
     }},
    {"long jump, landing, P2's attempt", &kLongJump, 2,
     [](Harness& h) {
         // Player 1's attempt has to be over before player 2 can jump: phase 3, sixty frames more,
         // then the Continue button passes the turn, which toJump reads anew.
         toJump(h);
         until(h, 3);
         h.a.step(60);
         h.tapOn("obj_E3ContinueBtn");
         h.a.step();
         toJump(h);
         while (h.count("obj_LandP2") == 0) h.a.step();
     }},
};

// Builds the games and keeps them until the test ends, so a test can hold several at once, such as
// a paused one and one left alone.
class Pause : public ::testing::Test {
protected:
    Harness& enter(const EventPause& e, int players = 1) {
        // A directory for each game, so nothing one game saves can be read by another.
        dirs.push_back(std::make_unique<TempDir>());
        hs.push_back(std::make_unique<Harness>(dirs.back()->path()));
        hs.back()->enterEvent(players, e.event);
        // Reading the event log also empties it. What the game logged on its way here is dropped,
        // and services() later reports only what the test itself caused.
        hs.back()->a.events();
        return *hs.back();
    }
    Harness& at(const Moment& m) {
        Harness& h = enter(*m.event, m.players);
        m.reach(h);
        h.a.events();
        return h;
    }
    // Taps the button in its usual corner and runs the one frame that handles the tap.
    static void pauseTap(Harness& h) {
        h.a.tap(740, 60);
        h.a.step();
    }
    // Names of the service calls since the last look, in order and without their arguments.
    // Looking empties the log, so a second call reports only newer ones.
    static std::vector<std::string> services(Harness& h) {
        std::vector<std::string> out;
        Json all = h.a.events();
        for (const Json& e : all["events"])
            if (e["kind"] == "service") out.push_back(e["op"]);
        return out;
    }
    static bool isFrozenKind(const EventPause& e, const std::string& kind) {
        return std::find(e.frozen.begin(), e.frozen.end(), kind) != e.frozen.end();
    }
    // Declared before `hs`, so it is destroyed after it: each directory outlives the game that
    // uses it.
    std::vector<std::unique_ptr<TempDir>> dirs;
    // Held by pointer, because enter() hands out references that must stay valid when a later call
    // makes the vector grow.
    std::vector<std::unique_ptr<Harness>> hs;
};

// What an entity is made of, pause buttons left out: the resume makes a new one.
std::vector<std::string> snapshot(Harness& h, const EventPause& e) {
    std::vector<std::string> out;
    for (const auto& p : h.world().entities()) {
        if (!p->alive() || p->kindName() == e.pause) continue;
        std::string line = p->kindName();
        // to_string writes six decimals, so two values closer than about a millionth can count as
        // equal.
        for (double v : {p->x, p->y, p->speed, p->direction(), p->friction, p->gravity, p->frame,
                         p->xscale, p->imageAngle})
            line += " " + std::to_string(v);
        // Timers are part of the picture: one that kept counting through a pause would show here
        // even if nothing had moved yet.
        for (int t = 0; t < kTimerCount; ++t) line += " t" + std::to_string(p->timerLeft(t));
        out.push_back(line);
    }
    return out;
}
// Every number of the game state but the clock's, which a pause moves on purpose.
std::vector<std::string> stateOf(Harness& h) {
    std::vector<std::string> out;
    h.s().forEachNumber([&](const char* name, double v) {
        std::string n = name;
        if (n != "racetime" && n != "starttime") out.push_back(n + "=" + std::to_string(v));
    });
    return out;
}

TEST_F(Pause, FreezesExactlyTheEventsMovingPartsAndKeepsEverything) {
    for (const Moment& m : kMoments) {
        SCOPED_TRACE(m.what);
        Harness& h = at(m);
        // Taken before the tap and without the pause button, so exactly Menu, Restart and Resume
        // may be added to it.
        const std::size_t existing = snapshot(h, *m.event).size();
        pauseTap(h);
        std::vector<std::string> before = snapshot(h, *m.event);
        // The pause's own buttons are the only newcomers.
        ASSERT_EQ(before.size(), existing + 3);
        EXPECT_EQ(h.s().gamepaused, 1);
        EXPECT_EQ(h.s().input, 0);
        std::vector<std::string> state = stateOf(h);
        // Kept apart, because stateOf leaves the race clock out.
        double racetime = h.s().racetime;
        int frozen = 0;
        for (const auto& p : h.world().entities()) {
            EXPECT_EQ(p->active(), !isFrozenKind(*m.event, p->kindName())) << p->kindName();
            frozen += !p->active();
        }
        EXPECT_GE(frozen, 2);  // the controller and at least one figure or control
        // About four seconds, long enough for a forgotten timer or a creeping speed to show up in
        // the comparison.
        h.a.step(240);
        EXPECT_EQ(snapshot(h, *m.event), before);
        EXPECT_EQ(stateOf(h), state);
        EXPECT_EQ(h.s().racetime, racetime);
    }
}

// A paused and resumed event goes on as the same event left alone: the frame
// of the pause tap and the frame of the resume together make one frame. The
// 1500 m's resume puts `delta` back to exactly 1, which a run left alone at
// 16667 us a frame never has, so its runners may differ in the last digits.
TEST_F(Pause, ResumeGoesOnExactlyWhereTheEventStopped) {
    for (const Moment& m : kMoments) {
        if (m.event == &kMiddle) continue;
        SCOPED_TRACE(m.what);
        // Two separate games brought to the same moment, one to be paused and one to be left
        // alone.
        Harness& paused = at(m);
        Harness& alone = at(m);
        pauseTap(paused);
        paused.a.step(240);
        paused.tapOn(m.event->resume);
        const int later = 45;
        paused.a.step(later);
        // The pause tap and the resume each take a frame but together move the event by one, so 45
        // frames after the resume match 45 + 1 = 46 here. The 240 frozen frames count for nothing.
        alone.a.step(later + 1);
        EXPECT_EQ(snapshot(paused, *m.event), snapshot(alone, *m.event));
        EXPECT_EQ(stateOf(paused), stateOf(alone));
    }
}

TEST_F(Pause, OverlayCoversTheEventAndTheButtonsStandAboveIt) {
    for (const EventPause* e : kEvents) {
        SCOPED_TRACE(e->event);
        Harness& h = enter(*e);
        pauseTap(h);
        std::vector<std::string> calls = services(h);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front(), "banner_add");
        struct {
            const char* kind;
            double x;
        } row[] = {{"obj_MenuBtn", 162}, {"obj_RestartBtn", 400}, {e->resume, 638}};
        // The row is centred on x = 400: Menu and Resume each stand 238 away from it.
        for (const auto& b : row) {
            ASSERT_EQ(h.count(b.kind), 1) << b.kind;
            EXPECT_EQ(h.first(b.kind)->x, b.x);
            EXPECT_EQ(h.first(b.kind)->y, 1180);
        }
        // Counting the parent counts the kinds under it. With one of each found above, a total of
        // 3 rules out a fourth button.
        EXPECT_EQ(h.count("obj_GuiBtnParent"), 3);
        h.a.step();
        Json drawn = h.a.draw()["draw"];
        int overlay = -1, last = -1, before = 0;
        std::vector<std::string> above;
        for (int i = 0; i < static_cast<int>(drawn.size()); ++i) {
            const Json& d = drawn[i];
            if (d["camera"] != "main") continue;
            last = i;
            // The overlay is the first black rectangle reaching 200 beyond an 800 x 1280 field on
            // every side. The list is in drawing order, so what comes earlier lies under it and
            // what comes later lies above.
            if (overlay < 0 && d["op"] == "rect" && d["x1"] == -200 && d["y1"] == -200 &&
                d["x2"] == 1000 && d["y2"] == 1480 && d["color"] == Json::array({0, 0, 0}))
                overlay = i;
            else if (overlay < 0)
                ++before;
            else if (d["op"] == "sprite" || d["op"] == "text")
                above.push_back(d["op"] == "text" ? d["text"] : d["sprite"]);
            // The old pause button stays in the world during the pause but must not be drawn,
            // neither under the overlay nor above it.
            EXPECT_FALSE(d["op"] == "sprite" && d["sprite"] == "spr_PauseBtn");
        }
        ASSERT_GE(overlay, 0);
        EXPECT_GT(before, 0);  // the event is drawn, and under the overlay
        EXPECT_EQ(above, (std::vector<std::string>{"Kavindor", "Game Paused", "spr_MenuBtn",
                                                   "spr_RestartBtn", "spr_ResumeBtn"}));
        EXPECT_GT(last, overlay);
    }
}

TEST_F(Pause, ResumeTidiesUpAndInputReturnsThreeFramesLater) {
    for (const EventPause* e : kEvents) {
        SCOPED_TRACE(e->event);
        Harness& h = enter(*e);
        pauseTap(h);
        h.a.step(100);
        // Drops the pause's own banner call, so the resume's must be the only one left.
        h.a.events();
        h.tapOn(e->resume);
        EXPECT_EQ(services(h), std::vector<std::string>{"banner_remove"});
        EXPECT_EQ(h.s().gamepaused, 0);
        EXPECT_EQ(h.count("obj_GuiBtnParent"), 0);
        ASSERT_EQ(h.count(e->pause), 1);
        EXPECT_EQ(h.first(e->pause)->x, 740);
        EXPECT_EQ(h.first(e->pause)->y, 60);
        for (const auto& p : h.world().entities()) EXPECT_TRUE(p->active()) << p->kindName();
        EXPECT_EQ(h.first(e->controller)->timerLeft(e->inputTimer), 3);
        for (int frame = 1; frame <= 3; ++frame) {
            // Read before each step, so input is still off with 3, 2 and 1 frames to go, and the
            // third step turns it on.
            EXPECT_EQ(h.s().input, 0) << frame;
            h.a.step();
        }
        EXPECT_EQ(h.s().input, 1);
    }
}

TEST_F(Pause, FootTapsRightAfterTheResumeDoNothing) {
    Harness& h = enter(kDash);
    pauseTap(h);
    h.tapOn("obj_E1ResumeBtn");
    const double x = h.first("obj_RunnerP1")->x;
    press(h, {kP1Left});
    press(h, {kP1Right});
    EXPECT_EQ(h.first("obj_RunnerP1")->x, x);
    // The two early presses are not remembered as steps either, so the next left foot counts as
    // the first.
    EXPECT_EQ(h.s().stepp1, 0);
    press(h, {kP1Left});  // the third frame: input is back before the feet look
    EXPECT_EQ(h.first("obj_RunnerP1")->x, x + 8);
}

TEST_F(Pause, ASecondPauseOrSuspensionDoesNothing) {
    for (const EventPause* e : kEvents) {
        SCOPED_TRACE(e->event);
        Harness& h = enter(*e);
        pauseTap(h);
        h.a.events();
        pauseTap(h);
        h.a.setSuspended(true);
        h.a.step(2);
        h.a.setSuspended(false);
        h.a.step();
        EXPECT_EQ(h.count("obj_GuiBtnParent"), 3);
        // The first button still exists while the event is paused; neither a tap on its place nor
        // a suspension may start a second pause.
        EXPECT_EQ(h.count(e->pause), 1);
        // No second banner_add, which would leave a banner behind after the single banner_remove
        // of the resume.
        EXPECT_EQ(services(h), std::vector<std::string>{});
        EXPECT_EQ(h.s().gamepaused, 1);
    }
}

// The window raises the flag for one frame and then runs no frames until it is
// shown again; automation keeps it up until told otherwise. Either way the
// event pauses in the first such frame and stays paused.
TEST_F(Pause, SuspensionPausesAndTheGameNeverResumesByItself) {
    for (const Moment& m : kMoments) {
        for (int frames : {1, 50}) {
            SCOPED_TRACE(std::string(m.what) + ", suspended frames " + std::to_string(frames));
            Harness& h = at(m);
            // Noted before the long frames, to show that a frame of a minute never gets into
            // `delta`.
            const double delta = h.s().delta;
            h.a.setSuspended(true);
            h.a.setFrameUs(60000000);  // a minute in the background
            h.a.step(frames);
            EXPECT_EQ(h.s().gamepaused, 1);
            EXPECT_EQ(h.s().input, 0);
            EXPECT_EQ(h.count("obj_GuiBtnParent"), 3);
            std::vector<std::string> before = snapshot(h, *m.event);
            h.a.setSuspended(false);
            // The frame length is still a minute, so these 120 frames put two hours on the clock,
            // and nothing may have moved.
            h.a.step(120);
            EXPECT_EQ(h.s().gamepaused, 1);
            EXPECT_EQ(h.s().delta, delta);
            EXPECT_TRUE(h.shows("Game Paused"));
            EXPECT_EQ(snapshot(h, *m.event), before);
        }
    }
}

TEST_F(Pause, ExactlyOnePauseButtonAfterManyPauses) {
    for (const EventPause* e : kEvents) {
        SCOPED_TRACE(e->event);
        Harness& h = enter(*e);
        for (int i = 0; i < 5; ++i) {
            pauseTap(h);
            ASSERT_EQ(h.s().gamepaused, 1);
            h.tapOn(e->resume);
            // Three frames bring input back, so each round pauses an event that is fully running
            // again.
            h.a.step(3);
        }
        EXPECT_EQ(h.count(e->pause), 1);
        EXPECT_EQ(h.world().all(h.game().kind(e->pause)).size(), 1u);
        EXPECT_EQ(h.count("obj_GuiBtnParent"), 0);
    }
}

// The 100 m's restart after a false start puts the button lower down; the
// resume puts it back in the corner.
TEST_F(Pause, ResumeAfterARestartPutsTheButtonInTheCorner) {
    Harness& h = enter(kDash);
    toMarks(h);
    until(h, 2);
    press(h, {kP1Left});  // off the mark before the gun
    ASSERT_EQ(h.s().eventstate, -1);
    // The false start shows for a while and then the event returns to phase 0 by itself, with the
    // button moved.
    h.a.step(180);
    ASSERT_EQ(h.s().eventstate, 0);
    Entity* b = h.first("obj_E1PauseBtn");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->x, 750);
    // pauseTap aims at the corner and would miss the button here. `b` is not used after this tap,
    // because the resume replaces the button it points to.
    h.a.tap(750, 140);
    h.a.step();
    ASSERT_EQ(h.s().gamepaused, 1);
    h.tapOn("obj_E1ResumeBtn");
    ASSERT_EQ(h.count("obj_E1PauseBtn"), 1);
    EXPECT_EQ(h.first("obj_E1PauseBtn")->x, 740);
    EXPECT_EQ(h.first("obj_E1PauseBtn")->y, 60);
}

// The clocks go on from the value shown: the 1500 m's runs at twelve times
// real time, and its resume also puts `delta` back to 1.
TEST_F(Pause, TheRaceClocksShowTheSameValueAfterALongPause) {
    const struct {
        const EventPause* event;
        // How many milliseconds the race clock gains in one real millisecond.
        double rate;
        std::uint64_t frameUs;
    } races[] = {{&kDash, 1, 16667}, {&kMiddle, 12, 50000}};
    for (const auto& r : races) {
        SCOPED_TRACE(r.event->event);
        Harness& h = enter(*r.event);
        if (r.event == &kDash)
            toMarks(h);
        else
            steerToMark(h);
        h.a.setFrameUs(r.frameUs);
        until(h, 5);
        h.a.step(20);
        const double shown = h.s().racetime;
        ASSERT_GT(shown, 1000);
        pauseTap(h);
        EXPECT_EQ(h.s().racetime, shown);
        // For the 1500 m this is 200 x 50 ms = 10 s, which would add 120 s to a clock that kept
        // running.
        h.a.step(200);
        EXPECT_EQ(h.s().racetime, shown);
        h.tapOn(r.event->resume);
        EXPECT_EQ(h.s().racetime, shown);  // not twelve times the value shown
        if (r.event == &kMiddle) {
            EXPECT_EQ(h.s().delta, 1);
        }
        const auto resumedAt = h.a.millis();
        h.a.step(30);
        // Measured by the clock, not by counted frames. Thirty frames of 50 ms are 1500 ms, so the
        // 1500 m's clock gains 18000. The tolerance is one real millisecond at the event's rate,
        // as millis() gives whole ones.
        EXPECT_NEAR(h.s().racetime, shown + r.rate * static_cast<double>(h.a.millis() - resumedAt),
                    r.rate);
    }
}

TEST_F(Pause, ThePauseTapsNeverReachTheFieldTapCatchers) {
    const struct {
        const EventPause* event;
        // Points at the number that tells whether the attempt has begun, so both field events
        // share the checks below.
        double GameState::*started;
    } cases[] = {{&kDiscus, &GameState::startthrow}, {&kLongJump, &GameState::startrun}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event->event);
        Harness& h = enter(*c.event);
        // In phase 1 a tap anywhere on the field begins the attempt, and the pause button lies
        // within that field.
        fieldSet(h);
        pauseTap(h);
        ASSERT_EQ(h.s().gamepaused, 1);
        EXPECT_EQ(h.s().*c.started, 0);
        h.a.tap(400, 640);  // the catcher is frozen, wherever the tap falls
        h.a.step();
        h.tapOn(c.event->resume);
        // Waits until input is back: a tap made during the pause must not have been saved up for
        // this moment.
        h.a.step(3);
        EXPECT_EQ(h.s().*c.started, 0);
        EXPECT_EQ(h.s().eventstate, 1);
        pauseTap(h);  // the re-created button is skipped too
        EXPECT_EQ(h.s().*c.started, 0);
    }
}

TEST_F(Pause, MenuAndRestartFromTheOverlay) {
    for (const EventPause* e : kEvents) {
        SCOPED_TRACE(e->event);
        Harness& h = enter(*e);
        // The 100 m and the field events are taken past phase 0 first, so finding phase 0 after
        // the restart proves that it was reset.
        if (e == &kDash) toMarks(h);
        else if (e != &kMiddle) fieldSet(h);
        pauseTap(h);
        h.a.events();
        h.tapOn("obj_RestartBtn");
        EXPECT_EQ(h.scene(), "rm_Event" + std::to_string(e->event));
        EXPECT_EQ(services(h), std::vector<std::string>{"banner_remove"});
        EXPECT_EQ(h.s().gamepaused, 0);
        EXPECT_EQ(h.s().eventstate, 0);
        // A restart gives input at once; the three-frame wait belongs to the resume alone.
        EXPECT_EQ(h.s().input, 1);
        EXPECT_EQ(h.count(e->pause), 1);
        EXPECT_EQ(h.count("obj_GuiBtnParent"), 0);
        for (const auto& p : h.world().entities()) EXPECT_TRUE(p->active()) << p->kindName();

        // Pauses the restarted event, which also shows that its new pause button works.
        pauseTap(h);
        h.a.events();
        h.tapOn("obj_MenuBtn");
        EXPECT_EQ(h.scene(), "rm_EventsMenu");
        // Only the first call is compared, because the events menu then puts up a banner of its
        // own.
        EXPECT_EQ(services(h).front(), "banner_remove");
    }
}

TEST_F(Pause, MenuAndRestartWaitWhileTheAppIsSuspended) {
    Harness& h = enter(kDash);
    h.a.setSuspended(true);
    // The first suspended frame pauses the event and brings the buttons. The suspension is not
    // lifted afterwards, so both taps below fall within it and must change nothing.
    h.a.step();
    h.tapOn("obj_RestartBtn");
    h.tapOn("obj_MenuBtn");
    EXPECT_EQ(h.scene(), "rm_Event1");
    EXPECT_EQ(h.s().gamepaused, 1);
}

}  // namespace
}  // namespace kav::test
