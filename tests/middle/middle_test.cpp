// The 1500 m as the players play it: steering, walls, the speed model, the
// laps, the finish, records and the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "play/race_driver.h"
#include "middle/steering.h"
#include "platform/runtime/angles.h"
#include "shell/format.h"
#include "state/player_fields.h"
#include "support/harness.h"

namespace kav::test {
namespace {

// A cell of a turn table: "-" changes nothing, a number is the new
// direction, a trailing "s" starts a waiting runner.
Turn cell(const std::string& c) {
    if (c == "-") return {};
    bool start = c.back() == 's';
    return {true, std::atof(c.c_str()), start};
}

TEST(TurnTables, EveryRowInEverySector) {
    // On a bend (sector 0) every turn is allowed.
    const struct {
        double dir;
        const char* cells[4];  // Up, Down, Left, Right
    } bend[] = {
        {0, {"45", "315", "-", "0s"}},     {45, {"90", "-", "-", "0s"}},
        {90, {"-", "-", "135s", "45s"}},   {135, {"90", "-", "180s", "-"}},
        {180, {"135", "225", "180s", "-"}}, {225, {"-", "270", "180s", "-"}},
        {270, {"-", "-", "225s", "315s"}}, {315, {"-", "270", "-", "0s"}},
    };
    // What the straights change: no turn back along them, but the start stays.
    const struct {
        double sector, dir;
        Arrow table;
        const char* cell;
    } straights[] = {
        {1, 135, Arrow::Left, "135s"}, {1, 225, Arrow::Left, "225s"},
        {2, 45, Arrow::Right, "45s"},  {2, 315, Arrow::Right, "315s"},
    };
    for (double sector : {0, 1, 2})
        for (const auto& row : bend)
            for (int a = 0; a < 4; ++a) {
                std::string want = row.cells[a];
                for (const auto& s : straights)
                    if (s.sector == sector && s.dir == row.dir && static_cast<int>(s.table) == a)
                        want = s.cell;
                Turn expected = cell(want), got = turnRunner(static_cast<Arrow>(a), row.dir, sector);
                SCOPED_TRACE("sector " + std::to_string(sector) + " facing " +
                             std::to_string(row.dir) + " table " + std::to_string(a));
                EXPECT_EQ(got.effect, expected.effect);
                if (expected.effect) {
                    EXPECT_EQ(got.direction, expected.direction);
                    EXPECT_EQ(got.start, expected.start);
                }
            }
}

TEST(SpeedModel, OneFrameInEachRunState) {
    const struct {
        double speed, stopped, next;
    } cases[] = {
        {1, 0, 1.02},     {2.99, 0, 3.01},  {3, 0, 3.01},   {7, 0, 7.01},
        {7.5, 0, 7.507},  {9.996, 0, 10},   {10, 0, 10},    {10, 1, 9.97},
        {7.01, 1, 6.98},  {7, 1, 6.98},     {1.01, 1, 1},   {1, 1, 1},
        {5, -1, 5},       {10, -1, 10},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(nextSpeedValue(c.speed, c.stopped), c.next, 1e-12)
            << c.speed << " in state " << c.stopped;
    // From a standing start: 3 after 100 frames, 7 after about 500, 10 after 929;
    // blocked, from 10 to 7 in about 100 and to 1 after 400.
    auto framesTo = [](double from, double stopped, auto reached) {
        int n = 0;
        for (double v = from; !reached(v) && n < 5000; ++n) v = nextSpeedValue(v, stopped);
        return n;
    };
    EXPECT_EQ(framesTo(1, 0, [](double v) { return v >= 3; }), 100);
    EXPECT_EQ(framesTo(1, 0, [](double v) { return v >= 7; }), 501);
    EXPECT_EQ(framesTo(1, 0, [](double v) { return v >= 10; }), 929);
    EXPECT_EQ(framesTo(10, 1, [](double v) { return v <= 7; }), 101);
    EXPECT_EQ(framesTo(10, 1, [](double v) { return v <= 1; }), 400);
}

class Middle : public ::testing::Test {
protected:
    void enter(int players) {
        h = std::make_unique<Harness>(dir.path());
        h->enterEvent(players, 4);
        d1 = std::make_unique<Driver>(*h, 1, players == 2 ? kInsideLine : kMiddleLine);
        d2 = std::make_unique<Driver>(*h, 2, kOutsideLine);
    }
    GameState& s() { return h->s(); }
    // The last frame's draw calls, and the events since the last look.
    static Json drawCalls(Harness& on) {
        Json all = on.a.draw();
        return all["draw"];
    }
    Json events() {
        Json all = h->a.events();
        return all["events"];
    }
    Entity* runner(int player) { return h->first("obj_1500mRunnerP" + std::to_string(player)); }
    // Every arrow button standing, both players'.
    static int arrows(Harness& on) {
        int n = 0;
        for (const char* side : {"Up", "Down", "Left", "Right"})
            for (const char* player : {"P1", "P2"})
                n += on.count(std::string("obj_1500m") + side + "Btn" + player);
        return n;
    }
    // One frame in which each given point is pressed.
    void press(std::initializer_list<std::pair<double, double>> points) {
        int i = 0;
        for (auto [x, y] : points) h->a.touch(i++, x, y);
        h->a.step();
        for (int j = 0; j < i; ++j) h->a.release(j);
    }
    std::pair<double, double> arrow(int player, Arrow a) {
        const double* at = padOf(player).at[static_cast<int>(a)];
        return {at[0], at[1]};
    }
    void pressArrow(int player, Arrow a) { press({arrow(player, a)}); }
    // One frame of steady play by the given players.
    void drive(bool p1, bool p2 = false) {
        int point = 0;
        for (int player : {1, 2}) {
            if (!(player == 1 ? p1 : p2)) continue;
            Driver& d = player == 1 ? *d1 : *d2;
            PlayerFields me = playerFields(s(), player);
            bool mayStart = (s().eventstate == 0 && me.ready == 0) || s().eventstate >= 4;
            if (me.stopped == -1 && mayStart)
                d.start(point);
            else if (me.stopped != -1)
                d.touch(point);
            ++point;
        }
        h->a.step();
        d1->release();
        d2->release();
    }
    void toMarks(bool p1 = true, bool p2 = false) {
        for (int n = 0; n < 2000; ++n) {
            if ((!p1 || s().readyP1 == 1) && (!p2 || s().readyP2 == 1)) return;
            drive(p1 && s().readyP1 == 0, p2 && s().readyP2 == 0);
        }
        FAIL() << "never reached the marks";
    }
    int until(double phase, int limit = 400) {
        for (int n = 1; n <= limit; ++n) {
            h->a.step();
            if (s().eventstate == phase) return n;
        }
        return -1;
    }
    // Puts a runner just before the finish line on its last lap, running.
    void lastStride(int player, double y) {
        Entity* r = runner(player);
        r->x = 505;
        r->y = y;
        r->setDirection(0);
        r->speed = 1;
        PlayerFields me = playerFields(s(), player);
        me.currentlaptogo = me.previouslaptogo = 0;
        me.stopped = 0;
    }
    int finishFrames(int player) {
        for (int n = 1; n <= 100; ++n) {
            h->a.step();
            if (playerFields(s(), player).win == 1) return n;
        }
        return -1;
    }
    TempDir dir;
    std::unique_ptr<Harness> h;
    std::unique_ptr<Driver> d1, d2;
};

// Where a runner standing at (x, y) would touch the given kind.
class TrackShapes : public Middle {
protected:
    void SetUp() override {
        enter(1);
        probe = runner(1);
    }
    bool touches(const char* kind, double x, double y) {
        return h->world().wouldTouch(*probe, x, y, h->game().kind(kind)) != nullptr;
    }
    Entity* probe = nullptr;
    // Every runner centre on the straights' lanes, top and bottom.
    static constexpr double kTopLane[2] = {460 + track::kRunnerRadius, 523 - track::kRunnerRadius};
    static constexpr double kBottomLane[2] = {755 + track::kRunnerRadius, 818 - track::kRunnerRadius};
};

TEST_F(TrackShapes, WallsLeaveTheRunningSurfaceFree) {
    using namespace track;
    for (double x = 0; x <= 800; x += 6)
        for (double y = 440; y <= 840; y += 3) {
            double d = fromSpine(x + 0.5, y + 0.5);
            bool wall = touches("obj_1500mTrackOuter", x, y) || touches("obj_1500mTrackInner", x, y);
            if (d > kInner + kRunnerRadius + 1 && d < kOuter - kRunnerRadius - 1) {
                EXPECT_FALSE(wall) << "a runner on the surface at " << x << "," << y;
            } else if (d < kInner + kRunnerRadius - 1 || d > kOuter - kRunnerRadius + 1) {
                EXPECT_TRUE(wall) << "a runner over an edge at " << x << "," << y;
            }
        }
}

TEST_F(TrackShapes, StraightMasksCoverTheStraightsOnly) {
    for (double x = 210; x <= 590; x += 5) {
        for (double y = kBottomLane[0]; y <= kBottomLane[1]; y += 3) {
            EXPECT_TRUE(touches("obj_1500mTrackBottomMask", x, y)) << x << "," << y;
            EXPECT_FALSE(touches("obj_1500mTrackTopMask", x, y)) << x << "," << y;
        }
        for (double y = kTopLane[0]; y <= kTopLane[1]; y += 3) {
            EXPECT_TRUE(touches("obj_1500mTrackTopMask", x, y)) << x << "," << y;
            EXPECT_FALSE(touches("obj_1500mTrackBottomMask", x, y)) << x << "," << y;
        }
    }
    for (double x : {100.0, 700.0})  // the middle of each bend
        for (double y = 620; y <= 660; y += 5) {
            EXPECT_FALSE(touches("obj_1500mTrackTopMask", x, y));
            EXPECT_FALSE(touches("obj_1500mTrackBottomMask", x, y));
        }
}

TEST_F(TrackShapes, NoRunnerCrossesALineUntouchedNorTouchesOneWhereItStarts) {
    for (const char* line : {"obj_1500mStartMask", "obj_1500mFinishMask"}) {
        EXPECT_FALSE(touches(line, 360, 770)) << line;
        EXPECT_FALSE(touches(line, 400, 800)) << line;
    }
    // Across the whole lane: clear on the mark, touched one pixel off it and
    // on over 80 pixels, more than any frame's move at twice the frame time.
    for (double y = kTopLane[0]; y <= kTopLane[1]; ++y) {
        EXPECT_FALSE(touches("obj_1500mStartMask", 542, y)) << y;
        for (double x = 541; x >= 461; --x) ASSERT_TRUE(touches("obj_1500mStartMask", x, y)) << x << "," << y;
    }
    for (double y = kBottomLane[0]; y <= kBottomLane[1]; ++y)
        for (double x = 522; x <= 602; ++x) ASSERT_TRUE(touches("obj_1500mFinishMask", x, y)) << x << "," << y;
}

TEST_F(Middle, SceneCreationSetsTheRaceUp) {
    enter(2);
    const struct {
        const char* kind;
        double x, y;
    } placed[] = {
        {"obj_Event4Controller", 70, 0},      {"obj_1500mTrackOuter", 400, 640},
        {"obj_1500mTrackInner", 400, 640},    {"obj_1500mTrackTopMask", 400, 640},
        {"obj_1500mTrackBottomMask", 400, 640}, {"obj_1500mRunnerP1", 360, 770},
        {"obj_1500mFinishMask", 538, 749},    {"obj_1500mStartMask", 512, 454},
        {"obj_E4PauseBtn", 740, 60},          {"obj_1500mRunnerP2", 400, 800},
        {"obj_1500mDownBtnP2", 400, 100},     {"obj_1500mUpBtnP2", 400, 270},
        {"obj_1500mRightBtnP2", 224, 192},    {"obj_1500mLeftBtnP2", 576, 192},
    };
    std::uint64_t lastId = 0;
    for (const auto& p : placed) {
        Entity* e = h->first(p.kind);
        ASSERT_NE(e, nullptr) << p.kind;
        EXPECT_EQ(e->x, p.x) << p.kind;
        EXPECT_EQ(e->y, p.y) << p.kind;
        EXPECT_GT(e->id(), lastId) << p.kind << " out of order";
        lastId = e->id();
    }
    EXPECT_EQ(arrows(*h), 8);
    EXPECT_EQ(h->count("obj_FootParent"), 0) << "the 100 m's feet only";
    for (int player : {1, 2}) {
        EXPECT_EQ(runner(player)->direction(), 0);
        EXPECT_EQ(runner(player)->speed, 0);
    }
    EXPECT_EQ(s().stoppedP1, -1);
    EXPECT_EQ(s().currentlaptogoP2, 4);
    EXPECT_EQ(s().previouslaptogoP2, 5);

    TempDir other;
    Harness one(other.path());
    one.enterEvent(1, 4);
    EXPECT_EQ(one.count("obj_1500mRunnerP2"), 0);
    EXPECT_EQ(arrows(one), 4);
}

TEST_F(Middle, RightSetsTheRunnerGoingAndItsSpeedBuildsFrameByFrame) {
    enter(1);
    pressArrow(1, Arrow::Left);  // facing right, Left does nothing
    EXPECT_EQ(s().stoppedP1, -1);
    EXPECT_EQ(runner(1)->speed, 0);
    pressArrow(1, Arrow::Right);
    EXPECT_EQ(s().stoppedP1, 0);
    Entity* r = runner(1);
    for (int n = 1; n <= 60; ++n) {
        SCOPED_TRACE("frame " + std::to_string(n));
        double was = s().currentspeedP1, x = r->x;
        h->a.step();
        EXPECT_NEAR(s().currentspeedP1, was + 0.02, 1e-9);
        EXPECT_DOUBLE_EQ(r->speed, s().currentspeedP1 * s().delta);
        EXPECT_NEAR(r->x - x, r->speed, 1e-9);
        EXPECT_EQ(r->y, 770);
    }
}

TEST_F(Middle, ArrowsTurnTheRunnerAndLightUp) {
    enter(1);
    Entity* r = runner(1);
    auto lit = [&] {
        int n = 0;
        for (const Json& d : drawCalls(*h))
            n += d["op"] == "rect" && d["x1"] == 325 && d["y1"] == 935 && d["x2"] == 475 &&
                 d["y2"] == 1085 && d["color"] == Json({0, 255, 255});
        return n;
    };
    // Two touches pressed in one frame turn it twice.
    press({arrow(1, Arrow::Up), arrow(1, Arrow::Up)});
    EXPECT_EQ(r->direction(), 90);
    EXPECT_EQ(s().stoppedP1, -1);  // turned, not set going
    EXPECT_EQ(lit(), 1);
    pressArrow(1, Arrow::Up);  // no effect at 90, lit all the same
    EXPECT_EQ(r->direction(), 90);
    h->a.step(9);
    EXPECT_EQ(lit(), 1);
    h->a.step();
    EXPECT_EQ(lit(), 0);  // ten frames after the last counted touch
    pressArrow(1, Arrow::Down);
    EXPECT_EQ(r->direction(), 90);  // no effect facing up
    pressArrow(1, Arrow::Right);
    EXPECT_EQ(r->direction(), 45);
    EXPECT_EQ(s().stoppedP1, 0);
    // With the controls off nothing turns and nothing lights.
    s().input = 0;
    h->a.step(12);
    pressArrow(1, Arrow::Up);
    EXPECT_EQ(r->direction(), 45);
    EXPECT_EQ(lit(), 0);
}

TEST_F(Middle, ButtonsOfARunnerAtItsMarkRestWhileTheOtherPlayerStillRuns) {
    enter(2);
    toMarks(true, false);
    ASSERT_EQ(s().eventstate, 0);
    Entity* r1 = runner(1);
    EXPECT_EQ(r1->x, 542);
    EXPECT_EQ(r1->speed, 0);
    EXPECT_EQ(s().stoppedP1, -1);
    EXPECT_EQ(s().currentspeedP1, 1);
    EXPECT_EQ(s().currentlaptogoP1, 4);
    EXPECT_EQ(s().previouslaptogoP1, 4);  // latched at the mark
    double facing = r1->direction();
    pressArrow(1, Arrow::Up);
    pressArrow(1, Arrow::Down);
    EXPECT_EQ(r1->direction(), facing);
    pressArrow(2, Arrow::Up);
    EXPECT_EQ(runner(2)->direction(), 45);
    bool p1Waits = false, p2Moves = false;
    for (const Json& t : h->texts()) {
        p1Waits |= t["text"] == "Waiting For Other Player" && t["angle"] == 0;
        p2Moves |= t["text"] == "Move to your mark" && t["angle"] == 180 && t["y"] == 390;
    }
    EXPECT_TRUE(p1Waits);
    EXPECT_TRUE(p2Moves);
    toMarks(false, true);
    EXPECT_EQ(s().eventstate, 1);
    EXPECT_EQ(s().input, 0);
    EXPECT_EQ(runner(2)->x, 542);
}

TEST_F(Middle, WallStopsTheRunnerUntilTheWayAheadIsClear) {
    enter(1);
    Entity* r = runner(1);
    pressArrow(1, Arrow::Right);
    pressArrow(1, Arrow::Down);  // towards the outer edge
    ASSERT_EQ(r->direction(), 315);
    for (int n = 0; n < 100 && s().stoppedP1 != 1; ++n) h->a.step();
    ASSERT_EQ(s().stoppedP1, 1);
    EXPECT_EQ(r->speed, 0);
    EXPECT_EQ(r->x, r->xprevious);  // put back where the frame began
    EXPECT_EQ(r->y, r->yprevious);
    EXPECT_LE(h->world().box(*r)->bottom, 818);  // clear of the wall
    // Facing the wall it goes nowhere (a shorter step may still end clear of
    // it), and its speed value falls.
    const double x = r->x, y = r->y, was = s().currentspeedP1;
    h->a.step(30);
    EXPECT_NEAR(r->x, x, 2);
    EXPECT_NEAR(r->y, y, 2);
    EXPECT_LT(s().currentspeedP1, was);
    // Turned along the straight, it sets off again in its next frame update.
    pressArrow(1, Arrow::Right);
    EXPECT_EQ(r->direction(), 0);
    EXPECT_EQ(s().stoppedP1, 0);
    EXPECT_DOUBLE_EQ(r->speed, s().currentspeedP1 * s().delta);
    EXPECT_GT(r->x, r->xprevious);

    // Right against the wall, no speed value sets it going until it is turned.
    r->x = 400;
    const double against = 818 - track::kRunnerRadius;  // lowest row 818, the surface's last
    r->y = against;
    r->setDirection(270);
    s().stoppedP1 = 1;
    s().currentspeedP1 = 10;
    for (int n = 1; n <= 20; ++n) {
        h->a.step();
        EXPECT_NEAR(s().currentspeedP1, 10 - 0.03 * n, 1e-9);  // frame by frame
        EXPECT_EQ(s().stoppedP1, 1);
    }
    EXPECT_EQ(r->y, against);
    EXPECT_EQ(r->speed, 0);
    pressArrow(1, Arrow::Right);
    pressArrow(1, Arrow::Right);  // along the straight: one pixel ahead is clear
    EXPECT_EQ(r->direction(), 0);
    EXPECT_EQ(s().stoppedP1, 0);
    EXPECT_GT(r->x, 400);
}

// A stalled window, or an automation frame of any length up to a day: the
// runner at full speed goes no further than the wall in its way, and the
// frame is over at once.
TEST_F(Middle, ALongFrameDoesNotCarryARunnerThroughTheWall) {
    const std::uint64_t frames[] = {300000, 1000000, 60000000, 86400000000};
    const struct {
        double x, y, direction;
        const char* wall;
    } runs[] = {
        {400, 790, 270, "obj_1500mTrackOuter"},  // down into the outer edge
        {400, 790, 90, "obj_1500mTrackInner"},   // up across the infield
        {500, 790, 0, "obj_1500mTrackOuter"},    // along the straight into the bend
        {250, 490, 135, "obj_1500mTrackOuter"},  // off the top straight's far end
    };
    for (std::uint64_t us : frames)
        for (const auto& r : runs) {
            SCOPED_TRACE(std::to_string(us) + " us heading " + std::to_string(r.direction));
            enter(1);
            pressArrow(1, Arrow::Right);
            Entity* runner = this->runner(1);
            runner->x = r.x;
            runner->y = r.y;
            runner->setDirection(r.direction);
            s().currentspeedP1 = 10;
            ASSERT_EQ(h->a.setFrameUs(us), "");
            h->a.step();
            EXPECT_EQ(s().stoppedP1, 1);
            const double from = track::fromSpine(runner->x, runner->y);
            EXPECT_GT(from, track::kInner);
            EXPECT_LT(from, track::kOuter);
            auto touches = [&](double x, double y, const char* kind) {
                return h->world().wouldTouch(*runner, x, y, h->game().kind(kind)) != nullptr;
            };
            EXPECT_FALSE(touches(runner->x, runner->y, "obj_1500mTrackOuter"));
            EXPECT_FALSE(touches(runner->x, runner->y, "obj_1500mTrackInner"));
            // Stopped within a stride of the wall it ran at.
            const double ahead = track::kRunnerStride;
            EXPECT_TRUE(touches(runner->x + ahead * dcos(r.direction),
                                runner->y - ahead * dsin(r.direction), r.wall));
        }
}

TEST_F(Middle, RunnersBlockEachOtherButAWaitingRunnerKeepsWaiting) {
    enter(2);
    Entity* r1 = runner(1);
    Entity* r2 = runner(2);
    r2->x = 400;
    r2->y = 775;  // waiting in P1's way
    pressArrow(1, Arrow::Right);
    for (int n = 0; n < 100 && s().stoppedP1 != 1; ++n) h->a.step();
    ASSERT_EQ(s().stoppedP1, 1);
    EXPECT_FALSE(h->world().overlaps(*r1, *r2));
    EXPECT_EQ(r2->x, 400);
    EXPECT_EQ(s().stoppedP2, -1);
    // P2 turns away and sets off; then P1's way is clear again.
    press({arrow(2, Arrow::Down)});
    press({arrow(2, Arrow::Down)});
    press({arrow(2, Arrow::Right)});
    EXPECT_EQ(s().stoppedP2, 0);
    h->a.step(40);
    EXPECT_EQ(s().stoppedP1, 0);
    EXPECT_GT(r1->x, 400);
}

TEST_F(Middle, ARunnerSlipsPastOneStandingMidLaneOnItsMark) {
    enter(2);
    // Player 1 comes to its mark in the middle of the top straight's lane.
    auto running = [&](int player, double x, double y) {
        Entity* r = runner(player);
        r->x = x;
        r->y = y;
        r->setDirection(180);
        r->speed = 1;
        playerFields(s(), player).stopped = 0;
    };
    running(1, 560, 491);
    for (int n = 0; n < 40 && s().readyP1 == 0; ++n) h->a.step();
    ASSERT_EQ(s().readyP1, 1);
    ASSERT_EQ(runner(1)->y, 491);
    // Player 2 keeps to the outer edge and passes it, clear of both.
    running(2, 590, 472);
    for (int n = 0; n < 200 && s().readyP2 == 0; ++n) {
        h->a.step();
        ASSERT_NE(s().stoppedP2, 1) << "blocked at " << runner(2)->x;
    }
    EXPECT_EQ(s().readyP2, 1);
    EXPECT_EQ(s().eventstate, 1);
}

// The whole race, one player, from the first tap to the result buttons.
TEST_F(Middle, WholeRaceCountsTheLapsAndSetsTheRecord) {
    enter(1);
    h->a.events();
    std::vector<std::pair<double, double>> laps{{4, 5}};
    int frames = 0, blocked = 0;
    bool laps4InPhase1 = false;
    while (s().eventstate != 6 && frames++ < 3000) {
        drive(true);
        std::pair<double, double> now{s().currentlaptogoP1, s().previouslaptogoP1};
        if (now != laps.back()) laps.push_back(now);
        blocked += s().stoppedP1 == 1;
        if (s().eventstate == 1) laps4InPhase1 |= h->shows("Laps To Go: 4");
    }
    ASSERT_EQ(s().eventstate, 6);
    EXPECT_TRUE(laps4InPhase1);
    const std::vector<std::pair<double, double>> table{
        {4, 5}, {4, 4}, {3, 4}, {3, 3}, {2, 3}, {2, 2}, {1, 2}, {1, 1}, {0, 1}, {0, 0}};
    EXPECT_EQ(laps, table);
    EXPECT_EQ(blocked, 0);  // round every bend at full speed, clear of both walls

    double time = s().racetime;
    EXPECT_EQ(s().winP1, 1);
    EXPECT_EQ(s().newrecordP1, 1);
    EXPECT_EQ(s().event4record, time);
    EXPECT_EQ(s().stoppedP1, -1);
    EXPECT_EQ(runner(1)->speed, 0);
    EXPECT_EQ(s().input, 0);
    std::vector<std::string> seen;
    for (const Json& e : events()) {
        if (e["kind"] == "sound") seen.push_back(e["name"]);
        if (e["kind"] == "settings") {
            EXPECT_EQ(e["key"], "Event4");
            EXPECT_EQ(e["value"], time);
            seen.push_back("write");
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"snd_Gun", "snd_Win", "snd_NewRecord", "write"}));
    EXPECT_EQ(arrows(*h), 0);
    EXPECT_EQ(h->count("obj_E4PauseBtn"), 0);
    h->a.step();
    EXPECT_TRUE(h->shows("Winner!"));
    EXPECT_TRUE(h->shows("New Record!"));
    EXPECT_TRUE(h->shows("Laps To Go: 0"));
    EXPECT_TRUE(h->shows(raceTimeText(time)));
    h->a.step(118);
    EXPECT_EQ(s().racetime, time);  // the clock stands still
    EXPECT_EQ(h->count("obj_MenuBtn"), 0);
    h->a.step();
    EXPECT_EQ(h->count("obj_MenuBtn"), 1);
    EXPECT_EQ(h->count("obj_RestartBtn"), 1);
    EXPECT_EQ(s().eventstate, 6);
    h->tapOn("obj_MenuBtn");
    EXPECT_EQ(h->scene(), "rm_EventsMenu");
}

TEST_F(Middle, AGlanceEveryFewFramesStillRunsTheRace) {
    // A player who taps at most eight times a second brushes a wall now and
    // then, but is never held by one for long.
    enter(1);
    int frames = 0, blocked = 0;
    while (s().eventstate != 6 && frames < 3000) {
        if (frames++ % 8 == 0 || s().stoppedP1 == -1)
            drive(true);
        else
            h->a.step();
        blocked += s().stoppedP1 == 1;
    }
    ASSERT_EQ(s().eventstate, 6);
    EXPECT_LT(blocked, frames / 10);
}

TEST_F(Middle, FinishLineCountsOncePerPass) {
    enter(1);
    toMarks();
    until(5);
    Entity* r = runner(1);
    r->x = 540;
    r->y = 785;  // standing on the finish mask
    s().currentlaptogoP1 = s().previouslaptogoP1 = 3;
    h->a.step(10);
    EXPECT_EQ(s().currentlaptogoP1, 2);
    EXPECT_EQ(s().previouslaptogoP1, 3);
    EXPECT_EQ(s().winP1, 0);
}

TEST_F(Middle, ClockRunsTwelveTimesRealTimeFromTheGun) {
    enter(1);
    toMarks();
    for (int n = 0; n < 400 && s().eventstate != 4; ++n) {
        EXPECT_EQ(s().racetime, 0);
        h->a.step();
    }
    ASSERT_EQ(s().eventstate, 4);
    EXPECT_EQ(s().currentspeedP1, 1);
    for (int n = 0; n < 1200; ++n) {
        h->a.step();
        double real = static_cast<double>(h->a.millis()) - s().starttime;
        ASSERT_EQ(s().racetime, real * 12);
    }
    EXPECT_EQ(s().eventstate, 5);
    // Twenty real seconds show as four minutes.
    EXPECT_NEAR(s().racetime, 240000, 24);
    EXPECT_TRUE(h->shows(raceTimeText(s().racetime)));
}

TEST_F(Middle, FalseStartWarnsRestartsThenDisqualifies) {
    enter(1);
    toMarks();
    until(3);
    h->a.events();
    pressArrow(1, Arrow::Left);  // off the mark during Set
    h->a.step();
    EXPECT_EQ(s().eventstate, -1);
    EXPECT_EQ(s().jumpgunP1, 1);
    EXPECT_EQ(s().falsestartsP1, 1);
    EXPECT_EQ(s().stoppedP1, -1);
    EXPECT_EQ(runner(1)->speed, 0);
    EXPECT_EQ(h->count("obj_E4PauseBtn"), 0);
    EXPECT_EQ(h->sounds(), std::vector<std::string>{"play snd_Fault"});
    std::vector<Json> texts = h->texts();
    auto drawn = [&](const char* text, double x, double y, Json color) {
        int n = 0;
        for (const Json& t : texts)
            n += t["text"] == text && t["x"] == x && t["y"] == y && t["color"] == color;
        return n;
    };
    EXPECT_EQ(drawn("False Start!", 400, 880, {255, 255, 255}), 1);
    EXPECT_EQ(drawn("Next False Start", 400, 660, {255, 0, 0}), 1);
    EXPECT_EQ(drawn("Will Disqualify", 400, 690, {255, 0, 0}), 1);
    EXPECT_FALSE(h->shows("Laps To Go: 4"));
    EXPECT_TRUE(h->shows("0:00.000"));
    s().currentspeedP1 = 5;  // anything the restart must put right
    s().currentlaptogoP1 = 2;
    EXPECT_EQ(until(0, 200), 179);  // 180 frames after the false start
    Entity* r = runner(1);
    EXPECT_EQ(r->x, 360);
    EXPECT_EQ(r->y, 770);
    EXPECT_EQ(r->direction(), 0);
    EXPECT_EQ(s().currentspeedP1, 1);
    EXPECT_EQ(s().currentlaptogoP1, 4);
    EXPECT_EQ(s().previouslaptogoP1, 5);
    EXPECT_EQ(s().stoppedP1, -1);
    EXPECT_EQ(s().falsestartsP1, 1);
    Entity* pause = h->first("obj_E4PauseBtn");
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->x, 740);
    EXPECT_EQ(pause->y, 60);

    toMarks();
    until(2);
    pressArrow(1, Arrow::Left);  // during Ready this time
    h->a.step();
    EXPECT_EQ(s().falsestartsP1, 2);
    EXPECT_TRUE(h->shows("You Have Been"));
    EXPECT_TRUE(h->shows("Disqualified"));
    h->a.step(58);
    EXPECT_EQ(h->count("obj_MenuBtn"), 0);
    h->a.step();
    EXPECT_EQ(h->count("obj_MenuBtn"), 1);
    EXPECT_EQ(arrows(*h), 0);
    EXPECT_EQ(s().eventstate, -1);
    EXPECT_EQ(s().racetime, 0);
    EXPECT_EQ(s().winP1, 0);
}

// Both runners one stride before the line on their last lap, after the gun.
class MiddleFinish : public Middle {
protected:
    void toRunning(int players) {
        enter(players);
        toMarks(true, players == 2);
        until(5);
    }
};

TEST_F(MiddleFinish, RecordOnlyWhenStrictlyFaster) {
    // The same race, frame for frame, against no record, its own time, and a
    // record 12 ms slower.
    toRunning(1);
    lastStride(1, 785);
    ASSERT_GT(finishFrames(1), 0);
    const double time = s().racetime;
    EXPECT_EQ(s().newrecordP1, 1);
    const struct {
        double stored;
        bool record;
    } cases[] = {{time, false}, {time + 12, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        TempDir data;
        data.write("settings.ini", "[Records]\nEvent4=" + formatNumber(c.stored, 1, 0) + "\n");
        h = std::make_unique<Harness>(data.path());
        h->enterEvent(1, 4);
        d1 = std::make_unique<Driver>(*h, 1);
        toMarks();
        until(5);
        h->a.events();
        lastStride(1, 785);
        ASSERT_GT(finishFrames(1), 0);
        EXPECT_EQ(s().racetime, time);
        EXPECT_EQ(s().newrecordP1, c.record ? 1 : 0);
        EXPECT_EQ(s().event4record, c.record ? time : c.stored);
        int writes = 0;
        for (const Json& e : events()) writes += e["kind"] == "settings";
        EXPECT_EQ(writes, c.record ? 1 : 0);
        h->a.step();
        std::vector<Json> texts = h->texts();
        auto at = [&](const std::string& text, double x, double y) {
            for (const Json& t : texts)
                if (t["text"] == text && t["x"] == x && t["y"] == y &&
                    t["color"] == Json({255, 255, 0}))
                    return true;
            return false;
        };
        if (c.record) {
            EXPECT_TRUE(at("New Record!", 790, 950));
        } else {
            EXPECT_TRUE(at("Record", 540, 950));
            EXPECT_TRUE(at(raceTimeText(c.stored), 710, 950));
        }
    }
}

// A long frame on the last lap still crosses the finish line, not over it.
TEST_F(MiddleFinish, ALongFrameFinishesOnTheLine) {
    for (std::uint64_t us : {300000ull, 86400000000ull}) {
        SCOPED_TRACE(us);
        toRunning(1);
        lastStride(1, 785);
        s().currentspeedP1 = 10;
        ASSERT_EQ(h->a.setFrameUs(us), "");
        h->a.step();
        EXPECT_EQ(s().winP1, 1);
        EXPECT_EQ(s().eventstate, 6);
        Entity* r = runner(1);
        EXPECT_EQ(r->speed, 0);
        EXPECT_GE(r->x, 505);
        EXPECT_TRUE(h->world().wouldTouch(*r, r->x, r->y, h->game().kind("obj_1500mFinishMask")));
    }
}

// A beginner's 1500 m: the runner stands on its mark for 90 s after the gun,
// so the race clock passes 1000000, the value that means "no record".
TEST_F(MiddleFinish, SlowFinishAgainstNoRecordSetsIt) {
    const double kNone = kNoRaceRecord;
    const struct {
        const char* file;  // settings.ini before the race; null: none at all
        double stored;     // what the race is held against, race time added
        bool record;
    } cases[] = {
        {nullptr, kNone, true},
        {"[Records]\nEvent4=1000000\n", kNone, true},
        {"[Records]\nEvent4=%\n", 12, true},   // a stored slow record, beaten by 12 ms
        {"[Records]\nEvent4=%\n", 0, false},   // equalled
        {"[Records]\nEvent4=%\n", -12, false},  // 12 ms faster than this race
    };
    double time = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "no file");
        TempDir data;
        std::string file;
        if (c.file) {
            file = c.file;
            if (auto at = file.find('%'); at != std::string::npos)
                file.replace(at, 1, formatNumber(time + c.stored, 1, 0));
            data.write("settings.ini", file);
        }
        h = std::make_unique<Harness>(data.path());
        h->enterEvent(1, 4);
        d1 = std::make_unique<Driver>(*h, 1);
        d2 = std::make_unique<Driver>(*h, 2);
        toMarks();
        until(5);
        h->a.step(5400);
        h->a.events();
        lastStride(1, 785);
        ASSERT_GT(finishFrames(1), 0);
        if (time == 0) time = s().racetime;
        ASSERT_EQ(s().racetime, time);
        ASSERT_GT(time, kNone);
        const double before = c.stored == kNone ? kNone : time + c.stored;
        EXPECT_EQ(s().newrecordP1, c.record ? 1 : 0);
        EXPECT_EQ(s().event4record, c.record ? time : before);
        std::vector<std::string> seen;
        for (const Json& e : events()) {
            if (e["kind"] == "sound") seen.push_back(e["name"]);
            if (e["kind"] == "settings") seen.push_back("write " + e["key"].get<std::string>() + "=" +
                                                        formatNumber(e["value"].get<double>(), 1, 0));
        }
        std::vector<std::string> want{"snd_Win"};
        if (c.record) want.insert(want.end(), {"snd_NewRecord", "write Event4=" + formatNumber(time, 1, 0)});
        EXPECT_EQ(seen, want);
        // The file keeps a value it was not asked to change as it was written.
        if (!c.record) {
            EXPECT_EQ(data.read("settings.ini"), file);
        }
        // What the screens show: never the no-record value as a time.
        const std::string none = raceTimeText(kNone);
        h->a.step();
        EXPECT_EQ(h->shows("New Record!"), c.record);
        EXPECT_FALSE(h->shows(none));
        if (!c.record) {
            EXPECT_TRUE(h->shows(raceTimeText(before)));
        }
        h->a.step(120);
        h->tapOn("obj_MenuBtn");
        h->tapOn("obj_MenuBtn");
        h->tapOn("obj_MainMenuBtnRecords");
        ASSERT_EQ(h->scene(), "rm_Records");
        h->a.step();
        EXPECT_TRUE(h->shows(raceTimeText(c.record ? time : before)));
        EXPECT_FALSE(h->shows(none));
        // And the next run reads the record back.
        h = std::make_unique<Harness>(data.path());
        EXPECT_EQ(s().event4record, c.record ? time : before);
    }
}

TEST_F(MiddleFinish, WinnerAndBadLuck) {
    toRunning(2);
    pressArrow(2, Arrow::Left);  // player 2 sets off along the top straight
    ASSERT_EQ(s().stoppedP2, 0);
    h->a.events();
    lastStride(1, 775);
    ASSERT_GT(finishFrames(1), 0);
    EXPECT_EQ(s().winP2, 0);
    // The finish holds the other runner where it is; its run state and with
    // it its speed value go on.
    Entity* loser = runner(2);
    const double x = loser->x, was = s().currentspeedP2;
    h->a.step(5);
    EXPECT_EQ(loser->speed, 0);
    EXPECT_EQ(loser->x, x);
    EXPECT_EQ(s().stoppedP2, 0);
    EXPECT_NEAR(s().currentspeedP2, was + 5 * 0.02, 1e-9);
    std::vector<Json> texts = h->texts();
    auto drawn = [&](const char* text, double x, double y, double angle, Json color) {
        int n = 0;
        for (const Json& t : texts)
            n += t["text"] == text && t["x"] == x && t["y"] == y && t["angle"] == angle &&
                 t["color"] == color;
        return n;
    };
    EXPECT_EQ(drawn("Winner!", 400, 880, 0, {0, 255, 255}), 1);
    EXPECT_EQ(drawn("Bad Luck", 400, 400, 180, {255, 255, 255}), 1);
    EXPECT_EQ(drawn("New Record!", 790, 950, 0, {255, 255, 0}), 1);
    EXPECT_EQ(drawn("New Record!", 10, 310, 180, {255, 255, 0}), 1);
    // Laps lines keep each player's own count.
    EXPECT_EQ(drawn("Laps To Go: 0", 400, 660, 0, {0, 255, 255}), 1);
    EXPECT_EQ(drawn("Laps To Go: 4", 400, 620, 180, {255, 0, 255}), 1);
    int wins = 0;
    for (const Json& e : events()) wins += e["kind"] == "sound" && e["name"] == "snd_Win";
    EXPECT_EQ(wins, 1);
}

TEST_F(MiddleFinish, TieShowsRaceTiedToBothWithPlayer1sRecordFlag) {
    toRunning(2);
    h->a.events();
    lastStride(1, 775);
    lastStride(2, 805);
    ASSERT_GT(finishFrames(1), 0);
    EXPECT_EQ(s().winP1, 1);
    EXPECT_EQ(s().winP2, 1);
    EXPECT_EQ(s().newrecordP1, 1);
    EXPECT_EQ(s().newrecordP2, 1);  // only P1's finish compared; the tie copies its flag
    h->a.step();
    int tied = 0, newRecord = 0, writes = 0, wins = 0;
    for (const Json& t : h->texts()) {
        tied += t["text"] == "Race Tied !";
        newRecord += t["text"] == "New Record!";
        EXPECT_NE(t["text"], "Winner!");
        EXPECT_NE(t["text"], "Bad Luck");
    }
    for (const Json& e : events()) {
        writes += e["kind"] == "settings";
        wins += e["kind"] == "sound" && e["name"] == "snd_Win";
    }
    EXPECT_EQ(tied, 2);
    EXPECT_EQ(newRecord, 2);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(wins, 1);
}

TEST_F(Middle, ScreenOfBothPlayers) {
    enter(2);
    h->a.step();
    Json calls = h->a.draw()["draw"];
    ASSERT_GT(calls.size(), 3u);
    EXPECT_EQ(calls[0]["op"], "sprite");
    EXPECT_EQ(calls[0]["sprite"], "spr_1500mTrackSurface");
    EXPECT_EQ(calls[0]["x"], 400);
    EXPECT_EQ(calls[0]["y"], 640);
    const Json white = {255, 255, 255};
    int lines = 0;
    std::vector<Json> gauges;
    for (const Json& d : calls) {
        if (d["op"] == "rect" && d["color"] == white && d["x1"] == 530 && d["x2"] == 536)
            lines += (d["y1"] == 460 && d["y2"] == 523) || (d["y1"] == 755 && d["y2"] == 818);
        if (d["op"] == "gauge") gauges.push_back(d);
    }
    EXPECT_EQ(lines, 2);
    ASSERT_EQ(gauges.size(), 2u);
    EXPECT_EQ(gauges[0]["x1"], 20);
    EXPECT_EQ(gauges[0]["y1"], 905);
    EXPECT_EQ(gauges[0]["x2"], 150);
    EXPECT_EQ(gauges[0]["y2"], 925);
    EXPECT_EQ(gauges[0]["fill_from"], "left");
    EXPECT_EQ(gauges[1]["x1"], 650);
    EXPECT_EQ(gauges[1]["y2"], 355);
    EXPECT_EQ(gauges[1]["fill_from"], "right");
    for (const Json& g : gauges) {
        EXPECT_EQ(g["amount"], 10);
        EXPECT_EQ(g["color"], Json({26, 0, 230}));  // a tenth of the way from blue to red
    }
    const struct {
        const char* text;
        const char* font;
        double x, y, angle;
        Json color;
    } wanted[] = {
        {"Start", "fnt_Joystix_12", 520, 535, 0, white},
        {"Start", "fnt_Joystix_12", 520, 450, 180, white},
        {"Finish", "fnt_Joystix_12", 520, 828, 0, white},
        {"Finish", "fnt_Joystix_12", 520, 745, 180, white},
        {"Time", "fnt_Joystix_18", 730, 870, 0, white},
        {"Time", "fnt_Joystix_18", 70, 390, 180, white},
        {"Speed", "fnt_Joystix_18", 80, 870, 0, white},
        {"Speed", "fnt_Joystix_18", 720, 390, 180, white},
        {"0:00.000", "fnt_Joystix_18", 710, 910, 0, {0, 255, 255}},
        {"0:00.000", "fnt_Joystix_18", 90, 350, 180, {255, 0, 255}},
        {"1500m Race", "fnt_Joystix_18", 400, 660, 0, white},
        {"1500M Race", "fnt_Joystix_18", 400, 620, 180, white},
        {"Move to your mark", "fnt_Joystix_18", 400, 870, 0, white},
        {"Move to your mark", "fnt_Joystix_18", 400, 390, 180, white},
    };
    std::vector<Json> texts = h->texts();
    EXPECT_EQ(texts.size(), std::size(wanted));
    for (const auto& w : wanted) {
        int found = 0;
        for (const Json& t : texts)
            found += t["text"] == w.text && t["font"] == w.font && t["x"] == w.x && t["y"] == w.y &&
                     t["angle"] == w.angle && t["color"] == w.color && t["halign"] == "center" &&
                     t["valign"] == "top";
        EXPECT_EQ(found, 1) << w.text << " at " << w.x << "," << w.y;
    }

    // The gauges follow the speed values; a value past 10 fills, no more.
    s().currentspeedP1 = 7;
    s().currentspeedP2 = 12;
    h->a.step();
    gauges.clear();
    for (const Json& d : drawCalls(*h))
        if (d["op"] == "gauge") gauges.push_back(d);
    ASSERT_EQ(gauges.size(), 2u);
    EXPECT_EQ(gauges[0]["amount"], 70);
    EXPECT_EQ(gauges[1]["amount"], 100);
    EXPECT_EQ(gauges[1]["color"], Json({255, 0, 0}));

    TempDir other;
    Harness one(other.path());
    one.enterEvent(1, 4);
    one.a.step();
    for (const Json& t : one.texts()) EXPECT_EQ(t["angle"], 0) << t["text"];
    int oneGauge = 0;
    for (const Json& d : drawCalls(one)) oneGauge += d["op"] == "gauge";
    EXPECT_EQ(oneGauge, 1);
}

TEST_F(Middle, StarterCallsAndPlayer2sFalseStartAtTheTopEdge) {
    enter(2);
    toMarks(true, true);
    const struct {
        double phase;
        const char* call;
    } calls[] = {{2, "Ready"}, {3, "Set"}};
    for (const auto& c : calls) {
        until(c.phase);
        int seen = 0;
        for (const Json& t : h->texts())
            seen += t["text"] == c.call && t["x"] == 400 &&
                    ((t["y"] == 880 && t["angle"] == 0) || (t["y"] == 400 && t["angle"] == 180));
        EXPECT_EQ(seen, 2) << c.call;
    }
    pressArrow(2, Arrow::Left);
    h->a.step();
    ASSERT_EQ(s().jumpgunP2, 1);
    std::vector<std::string> seen;
    for (const Json& t : h->texts())
        if (t["angle"] == 180 && t["x"] == 400)
            seen.push_back(t["text"].get<std::string>() + "@" + std::to_string(t["y"].get<int>()));
    EXPECT_NE(std::find(seen.begin(), seen.end(), "False Start!@400"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Next False Start@620"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Will Disqualify@590"), seen.end());
    EXPECT_FALSE(h->shows("Laps To Go: 4"));
    int falseStarts = 0;
    for (const Json& t : h->texts()) falseStarts += t["text"] == "False Start!";
    EXPECT_EQ(falseStarts, 1);  // player 1 sees only the fixed items
}

}  // namespace
}  // namespace kav::test
