// The discus as the players play it: the power slider, the Set button, the
// thrower's turn and drift, the release, the disc's flight into the cage, the
// sector or beside it, the turns of two players, the results and the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/runtime/angles.h"
#include "support/harness.h"
#include "support/png_read.h"

namespace kav::test {
namespace {

// The middle of the 800 by 1280 canvas, clear of the pause button and of the controls at the
// bottom.
constexpr double kAnywhere[2] = {400, 640};

// The tests drive a whole game through Harness and read or overwrite its GameState directly. Each
// test calls enter() first, as `h` is empty until then, and the throwing helpers build on set()
// and tap(). A failed ASSERT inside a helper leaves that helper alone, and the test carries on
// after the call.
class Discus : public ::testing::Test {
protected:
    // May be called again within a test: it replaces the whole game, so entity pointers taken
    // before are no longer valid. The settings directory stays the same.
    void enter(int players) {
        h = std::make_unique<Harness>(dir.path());
        h->enterEvent(players, 2);
    }
    GameState& s() { return h->s(); }
    // The tap together with the frame that acts on it. Frame counts in the tests start after that
    // frame.
    void tap(const double* p) {
        h->a.tap(p[0], p[1]);
        h->a.step();
    }
    void dragKnob(double to) { h->dragKnob("obj_Event2Slider", to); }
    // Set, and the three frames until the tap catcher takes taps.
    void set() {
        h->tapOn("obj_Event2Btn");
        h->a.step(3);
        ASSERT_EQ(s().eventstate, 1);
    }
    // Returns the number of frames until the attempt is decided (state 3), or -1 when `limit` runs
    // out, which fails the callers' greater-than checks.
    int untilResult(int limit = 400) {
        for (int n = 1; n <= limit; ++n) {
            h->a.step();
            if (s().eventstate == 3) return n;
        }
        return -1;
    }
    // Start and release in the next frame: the arm still points up, and the
    // disc flies straight left into the cage.
    void throwIntoCage() {
        set();
        tap(kAnywhere);
        tap(kAnywhere);
        ASSERT_GT(untilResult(), 0);
    }
    // Start, then release with the arm at the given angle.
    void throwAt(double angle) {
        set();
        tap(kAnywhere);
        // Written between the two taps. The arm does not start to turn until some frames after the
        // first tap, so the release still finds exactly this angle.
        s().discusrotation = angle;
        tap(kAnywhere);
    }
    // Resume, and the three frames until the controls take input again.
    void resume() {
        h->tapOn("obj_E2ResumeBtn");
        h->a.step(3);
        ASSERT_EQ(s().input, 1);
    }
    void toContinue() {
        // Continue appears on the 60th frame after the result, so this is the smallest wait that
        // works.
        h->a.step(60);
        ASSERT_EQ(h->count("obj_E2ContinueBtn"), 1);
        h->tapOn("obj_E2ContinueBtn");
        h->a.step();
    }
    // Player 1's disc, or null before the release and after it has been cleared away.
    Entity* disc() { return h->first("obj_DiscusP1"); }
    // Tests the disc where it lies, without moving it. False also when there is no disc, so a test
    // that relies on a false answer should know that one exists.
    bool discOn(const char* kind) {
        Entity* d = disc();
        return d && h->world().wouldTouch(*d, d->x, d->y, h->game().kind(kind)) != nullptr;
    }
    // The main camera's texts of the last frame.
    std::vector<std::string> mainTexts() {
        // In the order in which they were drawn, which the tests compare as well.
        std::vector<std::string> out;
        for (const Json& t : h->texts())
            if (t["camera"] == "main") out.push_back(t["text"]);
        return out;
    }

    // Declared before `h`, so it is destroyed after it: the game is gone before its directory
    // goes.
    TempDir dir;
    std::unique_ptr<Harness> h;
};

TEST_F(Discus, SceneCreationPlacesTheField) {
    enter(1);
    const struct {
        const char* kind;
        double x, y;
    } placed[] = {{"obj_Event2Controller", 0, 0},  {"obj_E2PauseBtn", 740, 60},
                  {"obj_DiscusCage", 325, 923},    {"obj_DiscussLegalMask", 50, 400},
                  {"obj_DiscusThrowerP1", 395, 1050}, {"obj_DiscusCircleMask", 360, 980},
                  {"obj_Event2Slider", 100, 1180}, {"obj_Event2Btn", 530, 1180},
                  {"obj_Event2GUI", 0, 0}};
    for (const auto& p : placed) {
        Entity* e = h->first(p.kind);
        ASSERT_NE(e, nullptr) << p.kind;
        EXPECT_EQ(e->x, p.x) << p.kind;
        EXPECT_EQ(e->y, p.y) << p.kind;
    }
    EXPECT_EQ(h->count("obj_DiscusThrowerP2"), 0);
    EXPECT_EQ(h->count("obj_MenuBtn"), 0);
    EXPECT_EQ(s().throwpower, 0.7);
    // The arm points straight up; angles run counterclockwise from 0 at the right.
    EXPECT_EQ(s().discusrotation, 90);
    EXPECT_EQ(s().viewzoomed, 1);
}

TEST_F(Discus, SliderSetsThePowerWithinItsTrack) {
    enter(1);
    const struct {
        // The track runs from 100 to 400 and the power from 0.70 to 1.00, a thousandth per pixel,
        // rounded to whole percents: 326 gives 0.926 and so 0.93, 123 gives 0.723 and so 0.72.
        // Drags to 440 and 60 stop at the ends.
        double to, knob, power;
    } drags[] = {{250, 250, 0.85}, {326, 326, 0.93}, {400, 400, 1.00}, {440, 400, 1.00},
                 {60, 100, 0.70},  {123, 123, 0.72}, {100, 100, 0.70}};
    for (const auto& d : drags) {
        dragKnob(d.to);
        EXPECT_EQ(h->first("obj_Event2Slider")->x, d.knob) << d.to;
        EXPECT_DOUBLE_EQ(s().throwpower, d.power) << d.to;
    }
    // With the controls off the knob stays put.
    s().input = 0;
    dragKnob(300);
    // The last drag of the table left the knob at 100, so 100 means that it has not moved.
    EXPECT_EQ(h->first("obj_Event2Slider")->x, 100);
}

TEST_F(Discus, SetThenThreeFramesToTheTapCatcher) {
    enter(1);
    dragKnob(250);
    h->tapOn("obj_Event2Btn");
    // Both controls go with the tap itself, before the three frames are counted, so neither can be
    // used again while the catcher is on its way.
    EXPECT_EQ(h->count("obj_Event2Btn"), 0);
    EXPECT_EQ(h->count("obj_Event2Slider"), 0);
    h->a.step(2);
    EXPECT_EQ(h->count("obj_Event2Btn2"), 0);
    EXPECT_EQ(s().eventstate, 0);
    h->a.step();
    EXPECT_EQ(h->count("obj_Event2Btn2"), 1);
    EXPECT_EQ(s().eventstate, 1);
    EXPECT_DOUBLE_EQ(s().throwpower, 0.85);  // kept once the slider is gone

    h->a.tap(740, 60);  // the pause button pauses, and neither starts nor releases
    h->a.step();
    EXPECT_EQ(s().gamepaused, 1);
    EXPECT_EQ(s().startthrow, 0);
    // The tap on the resume button must not count as the tap that starts the throw, nor further
    // down as the one that releases the disc.
    resume();
    tap(kAnywhere);
    EXPECT_EQ(s().startthrow, 1);
    EXPECT_EQ(s().eventstate, 2);
    h->a.step(4);
    EXPECT_EQ(s().discusrotation, 90);  // the turn starts five frames after the tap
    h->a.step();
    // A turning step is 20 times the cube of the power, here 20 x 0.614125 = 12.2825 degrees. The
    // tolerance is there because a frame of 16667 microseconds gives a time factor of 1.00002
    // rather than 1.
    EXPECT_NEAR(s().discusrotation, 90 + 20 * std::pow(0.85, 3), 1e-3);
    h->a.tap(740, 60);
    h->a.step();
    EXPECT_EQ(s().gamepaused, 1);
    EXPECT_EQ(s().discthrown, 0);
    resume();
    EXPECT_EQ(s().discthrown, 0);
}

// The thrower has 64 pixels to go, from y 1050 to 986. The count fits a drift of 2 pixels on the
// fifth frame and on every fourth after it: 32 drifts end on frame 5 + 31 x 4 = 129.
TEST_F(Discus, ThrowerStepsOverTheCircle129FramesAfterTheStart) {
    enter(1);
    set();
    tap(kAnywhere);
    // Empties the list of events, so that sounds() below reports what happens from here on.
    h->a.events();
    h->a.step(128);
    EXPECT_EQ(s().foulthrow, 0);
    EXPECT_GT(h->first("obj_DiscusThrowerP1")->y, 986);
    h->a.step();
    EXPECT_EQ(s().foulthrow, 1);
    EXPECT_EQ(s().eventstate, 3);
    EXPECT_EQ(s().input, 0);
    // The small excess of the time factor would carry the thrower slightly past the line; y is
    // held at exactly 986.
    EXPECT_EQ(h->first("obj_DiscusThrowerP1")->y, 986);
    EXPECT_EQ(h->sounds(), std::vector<std::string>{"play snd_Fault"});
    EXPECT_TRUE(h->shows("Foul !"));
    EXPECT_TRUE(h->shows("You stepped over the circle!"));
    double arm = s().discusrotation;
    // No later tap releases a disc in this attempt, even with the controls on.
    tap(kAnywhere);
    // Turned on by force, so that the tap is refused because the attempt is over and not just
    // because the controls are off.
    s().input = 1;
    tap(kAnywhere);
    s().input = 0;
    EXPECT_EQ(h->count("obj_DiscusP1"), 0);
    EXPECT_EQ(s().discusrotation, arm);
    // The two taps above took a frame each, so this reaches frame 59 after the foul, and the next
    // one is the 60th.
    h->a.step(57);
    EXPECT_EQ(h->count("obj_E2ContinueBtn"), 0);
    h->a.step();
    EXPECT_EQ(h->count("obj_E2ContinueBtn"), 1);
    EXPECT_EQ(h->count("obj_Event2Btn2"), 0);
    EXPECT_EQ(h->count("obj_E2PauseBtn"), 0);
    // The controls come back together with the Continue button, which needs them.
    EXPECT_EQ(s().input, 1);
    EXPECT_EQ(h->sounds(), std::vector<std::string>{});
}

// The turn and the drift keep their pace in real time: at 30 frames a second
// each step is twice as large, and the thrower reaches the front in half the
// steps.
TEST_F(Discus, TurnAndDriftScaleWithTheFrameTime) {
    const struct {
        // The second rate is exactly twice the first. Its drifts are twice as long, so 16 do, and
        // 5 + 15 x 4 = 65 frames.
        int frameUs, framesToFoul;
    } rates[] = {{16667, 129}, {33334, 65}};
    for (const auto& r : rates) {
        enter(1);
        // Set after entering, since enter() builds a new game with its own frame time.
        h->a.setFrameUs(r.frameUs);
        set();
        tap(kAnywhere);
        h->a.step(5);
        // The time factor: 0.00006 x 16667 = 1.00002, close to 1 at sixty frames a second, and
        // 2.00004 at thirty.
        double delta = 0.00006 * r.frameUs;
        EXPECT_DOUBLE_EQ(s().delta, delta);
        // At the starting power of 0.7 a step is 20 x 0.343 = 6.86 degrees, times the time factor.
        EXPECT_NEAR(s().discusrotation, 90 + 20 * std::pow(0.7, 3) * delta, 1e-9);
        EXPECT_NEAR(h->first("obj_DiscusThrowerP1")->y, 1050 - 2 * delta, 1e-9);
        // Five frames are behind us and the last is taken on its own below: 5 + 123 = 128, still
        // no foul, then frame 129.
        h->a.step(r.framesToFoul - 6);
        EXPECT_EQ(s().foulthrow, 0) << r.frameUs;
        h->a.step();
        EXPECT_EQ(s().foulthrow, 1) << r.frameUs;
    }
}

TEST_F(Discus, ReleaseLeavesAlongTheTangentOfTheArm) {
    enter(1);
    dragKnob(400);
    set();
    tap(kAnywhere);
    // Long enough for the arm to have turned away from 90, so the checks below use an angle that
    // is not a special case.
    h->a.step(12);
    h->a.events();
    tap(kAnywhere);
    Entity* d = disc();
    ASSERT_NE(d, nullptr);
    Entity* t = h->first("obj_DiscusThrowerP1");
    double a = s().discusrotation;
    EXPECT_NE(a, 90);
    // Where it was released; it has flown one frame since.
    EXPECT_NEAR(d->xprevious, t->x + 28 * std::cos(a * std::numbers::pi / 180), 1e-9);
    // Minus, because y grows downwards on the canvas while the angle counts upwards. The disc
    // leaves from the hand, 28 pixels from the thrower's position.
    EXPECT_NEAR(d->yprevious, t->y - 28 * std::sin(a * std::numbers::pi / 180), 1e-9);
    // The arm turns counterclockwise, so the tangent lies 90 degrees ahead of it. The sum may pass
    // a full turn and is wrapped before it is compared.
    EXPECT_NEAR(d->direction(), wrapDegrees(a + 90), 1e-9);
    // Full power gives 4.5 pixels a frame, and the one frame flown has already taken off the
    // friction of 0.02.
    EXPECT_DOUBLE_EQ(d->speed, 4.5 - 0.02);
    EXPECT_EQ(d->friction, 0.02);
    EXPECT_EQ(h->count("obj_Event2Btn2"), 0);
    EXPECT_EQ(h->sounds(), std::vector<std::string>{"play snd_Launch"});
    // The arm stops with the release.
    h->a.step(5);
    EXPECT_EQ(s().discusrotation, a);
}

TEST_F(Discus, ArmPointingRightThrowsStraightUpIntoTheSector) {
    enter(1);
    dragKnob(400);
    throwAt(0);
    Entity* d = disc();
    ASSERT_NE(d, nullptr);
    // The arm points right, so the disc starts at 395 + 28 = 423, level with the thrower, and the
    // direction is 0 + 90.
    EXPECT_EQ(d->xprevious, 423);
    EXPECT_EQ(d->yprevious, 1050);
    EXPECT_EQ(d->direction(), 90);
    h->a.events();
    // More than 150 frames tells a real flight from an early stop.
    ASSERT_GT(untilResult(), 150);
    EXPECT_EQ(d->x, 423);  // no sideways drift
    EXPECT_EQ(s().foulthrow, 0);
    EXPECT_EQ(s().discuslanded, 1);
    // A full-power throw lands tens of metres out.
    EXPECT_GT(s().attempt1P1, 50);
    EXPECT_LT(s().attempt1P1, 63);
    // Holds when the distance is stored in whole hundredths. It does not show which way it was
    // rounded.
    EXPECT_EQ(s().attempt1P1 * 100, std::floor(s().attempt1P1 * 100));
    // The launch sound is cut off before the landing sound starts, and the order is part of the
    // check.
    EXPECT_EQ(h->sounds(), (std::vector<std::string>{"stop snd_Launch", "play snd_Land"}));
    // The inset let go of the circle when the disc passed y = 900.
    EXPECT_EQ(s().viewzoomed, 0);
    Json cams = h->a.cameras();
    EXPECT_EQ(cams["cameras"][1]["source"], Json({50, 400, 700, 700}));
    EXPECT_TRUE(h->shows("Distance"));
}

// With the arm at 90 the disc starts at the top of it, y 1050 - 28 = 1022, and heads for 180,
// straight left. Besides the foul, this follows how the disc and the net stay together while the
// cage shakes, first in the world and then in the pixels of a screenshot.
TEST_F(Discus, ArmPointingUpThrowsIntoTheCage) {
    enter(1);
    set();
    tap(kAnywhere);
    h->a.events();
    tap(kAnywhere);
    Entity* d = disc();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->xprevious, 395);
    EXPECT_EQ(d->yprevious, 1022);
    EXPECT_EQ(d->direction(), 180);
    EXPECT_DOUBLE_EQ(d->speed, 0.7 * 4.5 - 0.02);  // Set without moving the knob
    ASSERT_GT(untilResult(), 0);
    EXPECT_EQ(s().foulthrow, 2);
    EXPECT_EQ(d->speed, 0);
    EXPECT_EQ(s().discuslanded, 1);
    // -1 marks an attempt without a valid distance, as against 0, which is a distance.
    EXPECT_EQ(s().attempt1P1, -1);
    // The disc is put back until it no longer overlaps the net it flew into.
    EXPECT_FALSE(discOn("obj_DiscusCage"));
    EXPECT_LT(d->x, 350);  // beside the net
    EXPECT_EQ(d->y, 1022);
    EXPECT_EQ(h->sounds(),
              (std::vector<std::string>{"play snd_Launch", "stop snd_Launch", "play snd_Fault"}));
    EXPECT_TRUE(h->shows("You hit the cage!"));
    EXPECT_EQ(s().viewzoomed, 1);  // it never reached the zoom-out line
    // The cage shakes, and stands where it stood; the disc lies against the
    // net it hit all the while: clear of it, and touching it a pixel on.
    Entity* cage = h->first("obj_DiscusCage");
    const double restX = d->x;
    auto againstTheNet = [&] {
        // Both halves are needed: the first alone would also hold for a disc far from the net, the
        // second alone for one stuck inside it.
        return !discOn("obj_DiscusCage") &&
               h->world().wouldTouch(*d, d->x - 1, d->y, h->game().kind("obj_DiscusCage")) == cage;
    };
    EXPECT_TRUE(againstTheNet());
    // The disc has to follow the cage through the shake, or one of the two conditions would break
    // on some frame.
    for (int f = 0; f < 16; ++f) {
        h->a.step();
        if (f == 0) {
            // The first frame of the shake moves the cage by 8 pixels each way, from (325, 923) to
            // (333, 931).
            EXPECT_EQ(cage->x, 333);
            EXPECT_EQ(cage->y, 931);
        }
        EXPECT_TRUE(againstTheNet()) << "frame " << f << " of the shake";
    }
    EXPECT_EQ(cage->x, 325);
    EXPECT_EQ(cage->y, 923);
    // After the shake the disc is back too, with no drift left over from following the cage.
    EXPECT_EQ(d->x, restX);
    EXPECT_EQ(d->y, 1022);
    EXPECT_EQ(h->sounds(), std::vector<std::string>{});
    EXPECT_EQ(s().foulthrow, 2);

    // And the player sees it so: in the enlarged inset, the canvas pixel
    // beside the disc's edge shows the net, not grass.
    h->a.step();
    const std::string file = (dir.path() / "cage.png").string();
    Json shot;
    ASSERT_EQ(h->a.screenshot(file, shot), "");
    SDL_Surface* loaded = loadPng(file.c_str());
    ASSERT_NE(loaded, nullptr) << SDL_GetError();
    // Converted so that each pixel is four bytes with red first, whatever layout the file was
    // loaded in.
    SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    auto redAt = [&](double cx, double cy) {  // canvas point, through the inset (300, 900) x 3.5
        // The inset is drawn at (50, 400) and enlarged 3.5 times, so canvas y 1022.5 lands on row
        // 400 + 122.5 x 3.5 = 828.75, cut to 828.
        const int px = static_cast<int>(50 + (cx - 300) * 3.5);
        const int py = static_cast<int>(400 + (cy - 900) * 3.5);
        return static_cast<const Uint8*>(png->pixels)[py * png->pitch + px * 4];
    };
    const double edge = h->world().box(*d)->left;
    // Half a pixel out is the middle of the canvas pixel next to the disc. Red tells the two
    // surfaces apart: high on the pale net, low on the grass.
    EXPECT_GT(redAt(edge - 0.5, 1022.5), 100) << "beside the disc";    // the pale net
    EXPECT_LT(redAt(edge - 12.5, 1022.5), 60) << "beyond the net";     // green grass
    SDL_FreeSurface(png);
}

TEST_F(Discus, ReleaseBesideTheSectorClearsTheCageAndFouls) {
    enter(1);
    dragKnob(400);
    // An arm at 30 sends the disc off at 120 degrees, up and to the left: steep enough to miss the
    // net, too far aside for the sector.
    throwAt(30);
    h->a.events();
    ASSERT_GT(untilResult(), 150);
    EXPECT_EQ(s().foulthrow, 3);
    EXPECT_EQ(s().attempt1P1, -1);
    EXPECT_FALSE(discOn("obj_DiscussLegalMask"));
    // Shows that the disc really left the cage area, so the foul comes from where it landed.
    EXPECT_LT(disc()->y, 900);
    EXPECT_EQ(h->sounds(), (std::vector<std::string>{"stop snd_Launch", "play snd_Fault"}));
    EXPECT_TRUE(h->shows("Discus must land within white lines."));
}

TEST_F(Discus, DistanceOfADiscAtRest) {
    const struct {
        double x, y;
        // The 295 row fits an offset of 100 across and 315 along: the root of 100² + 315² is
        // 330.49, less 37 is 293.49, and an eighth of that is 36.686, stored as 36.69. The figure
        // is therefore rounded to the nearest hundredth. A foul stores -1 whatever the distance
        // would have been.
        double foul, metres;
    } cases[] = {
        {400, 700, 0, 34.75},     // straight out: (315 - 37) / 8
        {470, 600, 0, 47.88},     // from the box's nearest corner
        {295, 700, 0, 36.69},     // one pixel over the left line's inner edge
        {294, 700, 3, -1},        // on the line, not over it
        {150, 600, 3, -1},        // well outside
        {402.6, 1012.2, 3, -1},   // in the circle
    };
    for (const auto& c : cases) {
        // A new game for each row, as a decided attempt takes no second disc.
        enter(1);
        h->a.events();
        // Created without speed and without a thrower's release, so the very next frame judges it
        // where it lies.
        Entity& d = h->world().create("obj_DiscusP1", c.x, c.y);
        h->a.step();
        EXPECT_EQ(d.speed, 0);
        EXPECT_EQ(s().eventstate, 3) << c.x << "," << c.y;
        EXPECT_EQ(s().foulthrow, c.foul) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(s().attempt1P1, c.metres) << c.x << "," << c.y;
        std::vector<std::string> sounds{"stop snd_Launch", c.foul ? "play snd_Fault" : "play snd_Land"};
        EXPECT_EQ(h->sounds(), sounds) << c.x << "," << c.y;
        // A valid throw and a foul both lead to Continue after the same 60 frames.
        h->a.step(60);
        EXPECT_EQ(h->count("obj_E2ContinueBtn"), 1);
    }
}

TEST_F(Discus, TwoPlayersTakeTurnsAndTheResultsFollowPlayerTwosThird) {
    enter(2);
    const struct {
        // The attempt number moves on once its player has thrown: in the second row p1 is already
        // 2 while player 2 takes a first throw. It stops at 3, which is why the last row still has
        // p1 = 3.
        double turn, p1, p2;
        const char* thrower;
    } order[] = {{1, 1, 1, "obj_DiscusThrowerP1"}, {2, 2, 1, "obj_DiscusThrowerP2"},
                 {1, 2, 2, "obj_DiscusThrowerP1"}, {2, 3, 2, "obj_DiscusThrowerP2"},
                 {1, 3, 3, "obj_DiscusThrowerP1"}, {2, 3, 3, "obj_DiscusThrowerP2"}};
    int attempt = 0;
    for (const auto& o : order) {
        // The trace counts from 0. After the increment `attempt` counts from 1, which is what the
        // comparison with 6 below relies on.
        SCOPED_TRACE(attempt++);
        h->a.step();
        EXPECT_EQ(s().eventstate, 0);
        EXPECT_EQ(s().playerturn, o.turn);
        EXPECT_EQ(s().throwP1, o.p1);
        EXPECT_EQ(s().throwP2, o.p2);
        EXPECT_EQ(h->count(o.thrower), 1);
        // The sum shows that the other player's thrower has gone, not just that the right one has
        // come.
        EXPECT_EQ(h->count("obj_DiscusThrowerP1") + h->count("obj_DiscusThrowerP2"), 1);
        EXPECT_EQ(h->count("obj_E2PauseBtn"), 1);
        EXPECT_TRUE(h->shows(o.turn == 1 ? "Player 1" : "Player 2"));
        throwIntoCage();
        EXPECT_EQ(h->count(o.turn == 1 ? "obj_DiscusP1" : "obj_DiscusP2"), 1);
        toContinue();
        // Continue clears the disc for the next attempt. After the sixth it stays until the
        // results come, so it is checked there.
        if (attempt < 6) {
            EXPECT_EQ(h->count("obj_DiscusP1") + h->count("obj_DiscusP2"), 0);
        }
    }
    EXPECT_EQ(s().eventstate, 3);  // the results come one frame after the last Continue
    h->a.step();
    EXPECT_EQ(s().eventstate, 4);
    EXPECT_EQ(s().bestP1, -1);
    EXPECT_EQ(s().bestP2, -1);
    for (const char* gone : {"obj_DiscusThrowerP1", "obj_DiscusThrowerP2", "obj_DiscusP1",
                             "obj_DiscusP2", "obj_E2PauseBtn"})
        EXPECT_EQ(h->count(gone), 0) << gone;
    // One mask was added for each of the six attempts and none removed. The restart below brings
    // the number back to 1.
    EXPECT_EQ(h->count("obj_DiscusCircleMask"), 6);
    EXPECT_EQ(h->count("obj_MenuBtn"), 1);
    EXPECT_EQ(h->count("obj_RankBtn"), 1);
    EXPECT_EQ(h->count("obj_RestartBtn"), 1);
    h->a.step();
    EXPECT_TRUE(h->shows("Bad Luck, Try Again"));

    // Restart starts the competition afresh.
    h->tapOn("obj_RestartBtn");
    EXPECT_EQ(s().eventstate, 0);
    EXPECT_EQ(s().playerturn, 1);
    EXPECT_EQ(s().throwP1, 1);
    EXPECT_EQ(s().throwP2, 1);
    EXPECT_EQ(h->count("obj_DiscusThrowerP1"), 1);
    EXPECT_EQ(h->count("obj_DiscusCircleMask"), 1);
}

// Player 2 gets no turn in a game for one: playerturn stays 1 and each Continue leads straight to
// the next attempt, up to the third.
TEST_F(Discus, OnePlayerThrowsThreeTimesThenMenuLeaves) {
    enter(1);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(s().throwP1, n);
        EXPECT_EQ(s().playerturn, 1);
        throwIntoCage();
        if (n < 3) {
            h->a.step(60);
            // A second tap where Continue stood cannot start a second attempt.
            h->tapOn("obj_E2ContinueBtn");
            h->a.tap(400, 1180);
            h->a.step();
            // Just one further, so the tap at (400, 1180) did not count as another Continue.
            EXPECT_EQ(s().throwP1, n + 1);
        } else {
            toContinue();
        }
    }
    h->a.step();
    EXPECT_EQ(s().eventstate, 4);
    // The number stays at 3 after the last Continue; no fourth attempt is opened.
    EXPECT_EQ(s().throwP1, 3);
    h->tapOn("obj_MenuBtn");
    EXPECT_EQ(h->scene(), "rm_EventsMenu");
}

// Each Continue must ask for the controls itself, since the button is on the screen and can be hit
// while they are off.
TEST_F(Discus, ContinueDoesNothingWhileTheControlsAreOff) {
    enter(1);
    throwIntoCage();
    h->a.step(60);
    s().input = 0;
    h->tapOn("obj_E2ContinueBtn");
    h->a.step(3);
    EXPECT_EQ(h->count("obj_E2ContinueBtn"), 1);
    EXPECT_EQ(s().eventstate, 3);
}

// The final results from given attempts: the best, the winner and the record.
TEST_F(Discus, RecordOnlyForAStrictlyGreaterWinningBest) {
    // A record needs a winner whose best is above the old one: 40 against 40 changes nothing, and
    // two players tied at 45 set none even against 10. A loser's best does not count either. -1
    // stands for a foul, and a player with three of them has a best of -1.
    const struct {
        int players;
        double record;
        double p1[3], p2[3];
        double best1, best2, newrecord, stored;
        const char *verdict, *recordLine;
    } cases[] = {
        {1, 40, {30.5, -1, 50.25}, {-1, -1, -1}, 50.25, -1, 1, 50.25, "Your best throw was 50.25M", "New Record !"},
        {1, 40, {40, -1, 12}, {-1, -1, -1}, 40, -1, 0, 40, "Your best throw was 40.00M", "Record: 40.00M"},
        {1, 0, {-1, -1, -1}, {-1, -1, -1}, -1, -1, 0, 0, "Bad Luck, Try Again", "Record:  0.00M"},
        {1, 0, {3.2, -1, -1}, {-1, -1, -1}, 3.2, -1, 1, 3.2, "Your best throw was  3.20M", "New Record !"},
        {2, 10, {45, 20, -1}, {-1, 45, 30}, 45, 45, 0, 10, "Result was tied!", "Record: 10.00M"},
        {2, 20, {-1, -1, -1}, {-1, 30, -1}, -1, 30, 1, 30, "Player 2 Wins !", "New Record !"},
        {2, 55, {50, -1, -1}, {60, -1, 1}, 50, 60, 1, 60, "Player 2 Wins !", "New Record !"},
        {2, 65, {60, -1, -1}, {50, -1, -1}, 60, 50, 0, 65, "Player 1 Wins !", "Record: 65.00M"},
        {2, 0, {-1, -1, -1}, {-1, -1, -1}, -1, -1, 0, 0, "Bad Luck, Try Again", "Record:  0.00M"},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(i++);
        // Each case has its own directory, so that a record written by one cannot be the starting
        // record of the next.
        TempDir data;
        data.write("settings.ini", "[Records]\nEvent2=" + std::to_string(c.record) + "\n");
        Harness run(data.path());
        run.enterEvent(c.players, 2);
        GameState& st = run.s();
        // Pointers to the six fields, player 1's at 0 to 2 and player 2's at 3 to 5, so that one
        // loop can fill both rows.
        double* fields[6] = {&st.attempt1P1, &st.attempt2P1, &st.attempt3P1,
                             &st.attempt1P2, &st.attempt2P2, &st.attempt3P2};
        for (int k = 0; k < 3; ++k) *fields[k] = c.p1[k], *fields[k + 3] = c.p2[k];
        run.a.events();
        // Makes the controller's timer 2 run out on the next frame, which works out the results
        // without six throws being played.
        run.first("obj_Event2Controller")->setTimer(2, 1);
        run.a.step();
        EXPECT_EQ(st.eventstate, 4);
        EXPECT_EQ(st.bestP1, c.best1);
        EXPECT_EQ(st.bestP2, c.best2);
        EXPECT_EQ(st.newrecord, c.newrecord);
        EXPECT_EQ(st.event2record, c.stored);
        std::vector<std::string> seen;
        // Sounds and setting writes are gathered in one list to check their order: the record is
        // written first, then its sound is played. Without a record the list must be empty.
        Json events = run.a.events()["events"];
        for (const Json& e : events) {
            if (e["kind"] == "sound") seen.push_back(e["name"]);
            if (e["kind"] == "settings") {
                EXPECT_EQ(e["key"], "Event2");
                EXPECT_EQ(e["value"], c.stored);
                seen.push_back("write");
            }
        }
        const std::vector<std::string> expected =
            c.newrecord ? std::vector<std::string>{"write", "snd_NewRecord"} : std::vector<std::string>{};
        EXPECT_EQ(seen, expected);
        run.a.step();
        // The numbers are padded to five characters, so 3.2 appears as " 3.20" and 0 as " 0.00";
        // the spaces are part of the expected texts.
        EXPECT_TRUE(run.shows(c.verdict));
        EXPECT_TRUE(run.shows(c.recordLine));
        if (c.newrecord) {
            // Opened while `run` still exists, so the record must have reached the file at once
            // and not on closing.
            Harness next(data.path());
            EXPECT_EQ(next.s().event2record, c.stored);
        }
    }
}

TEST_F(Discus, ScreenTextsOfEveryPhase) {
    enter(1);
    h->a.step();
    // The percentage is padded to three digits, hence the space before 70.
    EXPECT_EQ(mainTexts(),
              (std::vector<std::string>{"Power", " 70%", "Discus Throw", "Player 1", "Attempt 1",
                                        "Slide the yellow bar to change power.",
                                        "Tap the green button to set.", "Set"}));
    dragKnob(400);
    set();
    h->a.step();
    EXPECT_EQ(mainTexts(),
              (std::vector<std::string>{"Power", "100%", "Discus Throw", "Player 1", "Attempt 1",
                                        "Tap the screen to start rotation.",
                                        "Tap the screen again to throw."}));
    tap(kAnywhere);
    // Index 5 is the first line of instructions, after the five texts of the heading. It stays as
    // it was while the arm turns.
    EXPECT_EQ(mainTexts()[5], "Tap the screen to start rotation.");

    // The rest of the screen is drawn from the state alone.
    const struct {
        // Each row is a state set by hand, with no throw behind it. In the first, turn 2 and
        // throwP2 = 2 must pick attempt2P2, so 7.50 shows that the screen reads the field of the
        // right player and attempt.
        double phase, turn, foul, throwP2, attempt2P2;
        std::vector<std::string> texts;
    } phases[] = {
        {3, 2, 0, 2, 7.5, {"Power", "100%", "Discus Throw", "Player 2", "Attempt 2", "Distance", " 7.50M"}},
        {3, 1, 1, 1, -1, {"Power", "100%", "Discus Throw", "Player 1", "Attempt 1", "Foul !", "You stepped over the circle!"}},
        {3, 1, 2, 1, -1, {"Power", "100%", "Discus Throw", "Player 1", "Attempt 1", "Foul !", "You hit the cage!"}},
        {3, 1, 3, 1, -1, {"Power", "100%", "Discus Throw", "Player 1", "Attempt 1", "Foul !", "Discus must land within white lines."}},
    };
    for (const auto& p : phases) {
        s().eventstate = p.phase;
        s().playerturn = p.turn;
        s().foulthrow = p.foul;
        s().throwP2 = p.throwP2;
        s().attempt2P2 = p.attempt2P2;
        h->a.step();
        EXPECT_EQ(mainTexts(), p.texts) << p.foul;
    }
    bool magenta = false;
    // Set again because the last row above left the turn with player 1.
    s().playerturn = 2;
    h->a.step();
    for (const Json& t : h->texts()) magenta |= t["text"] == "Player 2" && t["color"] == Json({255, 0, 255});
    EXPECT_TRUE(magenta);
}

TEST_F(Discus, ResultsTableHighlightsEveryBestAttempt) {
    enter(2);
    // Player 1 reaches 41.2 twice, and both rows must be highlighted. For player 2 both -1 and 0
    // are shown as a dash. The record of 50 is above both bests, so it stays and is shown as a
    // record.
    s().attempt1P1 = 9.05, s().attempt2P1 = 41.2, s().attempt3P1 = 41.2;
    s().attempt1P2 = -1, s().attempt2P2 = 0, s().attempt3P2 = 12;
    s().event2record = 50;
    h->first("obj_Event2Controller")->setTimer(2, 1);
    // The first frame works out the results, the second draws them.
    h->a.step(2);
    const struct {
        const char* text;
        double x, y;
        Json color;
    } rows[] = {
        {"Discus Throw", 400, 20, {255, 255, 255}},
        {"Player 1", 10, 80, {0, 255, 255}},
        {"1st attempt:  9.05M", 10, 130, {255, 255, 255}},
        {"2nd attempt: 41.20M", 10, 170, {0, 255, 255}},
        {"3rd attempt: 41.20M", 10, 210, {0, 255, 255}},
        {"Player 2", 420, 80, {255, 0, 255}},
        {"1st attempt: -", 420, 130, {255, 255, 255}},
        {"2nd attempt: -", 420, 170, {255, 255, 255}},
        {"3rd attempt: 12.00M", 420, 210, {255, 0, 255}},
        {"Record: 50.00M", 400, 270, {255, 255, 0}},
        {"Player 1 Wins !", 400, 320, {0, 255, 0}},
    };
    // The screen's texts; the Set button, still there when the results are
    // forced from the first attempt, stands below.
    std::vector<Json> texts;
    for (const Json& t : h->texts())
        if (t["camera"] == "main" && t["y"] < 1100) texts.push_back(t);
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(texts.size(), std::size(rows));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i]["text"], rows[i].text);
        EXPECT_EQ(texts[i]["x"], rows[i].x) << rows[i].text;
        EXPECT_EQ(texts[i]["y"], rows[i].y) << rows[i].text;
        EXPECT_EQ(texts[i]["color"], rows[i].color) << rows[i].text;
        // In this table an x of 400 stands for a centred text and any other x for one that starts
        // there.
        EXPECT_EQ(texts[i]["halign"], rows[i].x == 400 ? "center" : "left") << rows[i].text;
        double w = texts[i]["w"];
        // The right end must stay on the 800-pixel canvas: half the width past a centred anchor,
        // the whole width past a left one.
        EXPECT_LE(rows[i].x + (rows[i].x == 400 ? w / 2 : w), 800) << rows[i].text;
    }

    // One player: the right half stays empty; a best of exactly 0 gets no verdict.
    TempDir other;
    // A directory of its own, so no earlier record is read.
    Harness one(other.path());
    one.enterEvent(1, 2);
    one.s().attempt1P1 = 0;
    one.first("obj_Event2Controller")->setTimer(2, 1);
    one.a.step(2);
    // 0 is kept as the best because it is above the -1 of a foul, yet it earns neither a verdict
    // nor a new record.
    EXPECT_EQ(one.s().bestP1, 0);
    for (const Json& t : one.texts()) {
        EXPECT_NE(t["text"], "Player 2");
        // The verdict's line is at y 320, so no text may stand there.
        EXPECT_NE(t["y"], 320) << t["text"];
    }
    EXPECT_TRUE(one.shows("Record:  0.00M"));
}

}  // namespace
}  // namespace kav::test
