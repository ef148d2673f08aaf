// The 1500 m: runners steered round the track, walls, the speed model, laps
// and the finish.
#include "middle/middle.h"

#include <string>

#include "middle/middle_screen.h"
#include "middle/steering.h"
#include "middle/track_art.h"
#include "platform/gfx/draw_list.h"
#include "platform/runtime/angles.h"
#include "platform/runtime/kinds.h"
#include "race/race_frame.h"
#include "shell/game.h"
#include "shell/pause.h"
#include "state/player_fields.h"

namespace kav {

namespace {

// Every kind the 1500 m's handlers and scene creation name.
struct MiddleKinds {
    // Resolves each kind by name once, so the handlers compare references, not strings. The
    // controls list all eight arrows; player 2's four are also kept singly because createMiddle()
    // places them one by one.
    explicit MiddleKinds(Kinds& k)
        : race{.controller = k.ref("obj_Event4Controller"),
               .runner = {k.ref("obj_1500mRunnerP1"), k.ref("obj_1500mRunnerP2")},
               .start = {{360, 770}, {400, 800}},
               .markX = 542,
               .pauseButton = k.ref("obj_E4PauseBtn"),
               .restartPause = kPauseButtonAt,
               .controls = {k.ref("obj_1500mUpBtnP1"), k.ref("obj_1500mDownBtnP1"),
                            k.ref("obj_1500mLeftBtnP1"), k.ref("obj_1500mRightBtnP1"),
                            k.ref("obj_1500mDownBtnP2"), k.ref("obj_1500mUpBtnP2"),
                            k.ref("obj_1500mRightBtnP2"), k.ref("obj_1500mLeftBtnP2")},
               .event = &eventInfo(4),
               .firstFinishSetsRecord = true},
          outer(k.ref("obj_1500mTrackOuter")),
          inner(k.ref("obj_1500mTrackInner")),
          topMask(k.ref("obj_1500mTrackTopMask")),
          bottomMask(k.ref("obj_1500mTrackBottomMask")),
          startMask(k.ref("obj_1500mStartMask")),
          finishMask(k.ref("obj_1500mFinishMask")),
          downP2(k.ref("obj_1500mDownBtnP2")),
          upP2(k.ref("obj_1500mUpBtnP2")),
          rightP2(k.ref("obj_1500mRightBtnP2")),
          leftP2(k.ref("obj_1500mLeftBtnP2")) {}
    RaceSetup race;
    KindRef outer, inner, topMask, bottomMask, startMask, finishMask;
    KindRef downP2, upP2, rightP2, leftP2;
};

// The race clock runs twelve times faster than real time.
constexpr double kClockRate = 12;

class Event4Controller : public RaceController {
public:
    Event4Controller(Game* g, const MiddleKinds& k) : RaceController(g, k.race) {}
    // Sets the race clock while the race is at kGo, or running and neither paused nor suspended.
    // Both speeds are worked out every frame, even when the clock stands.
    void update() override {
        GameState& s = gs();
        if (s.eventstate == RacePhase::kGo ||
            (s.eventstate == RacePhase::kRunning && s.gamepaused == 0 &&
             !game().host().suspended()))
            s.racetime = (static_cast<double>(game().host().millis()) - s.starttime) * kClockRate;
        s.currentspeedP1 = nextSpeedValue(s.currentspeedP1, s.stoppedP1);
        s.currentspeedP2 = nextSpeedValue(s.currentspeedP2, s.stoppedP2);
    }

protected:
    void atGun() override { gs().currentspeedP1 = gs().currentspeedP2 = 1; }
    // Puts back the same speeds, lap counts and stopped values that createMiddle() sets; a change
    // to one needs the other.
    void atRestart() override {
        GameState& s = gs();
        s.stoppedP1 = s.stoppedP2 = -1;
        s.currentspeedP1 = s.currentspeedP2 = 1;
        s.currentlaptogoP1 = s.currentlaptogoP2 = 4;
        s.previouslaptogoP1 = s.previouslaptogoP2 = 5;
    }
};

// A runner's stopped field drives its movement: -1 stands until an arrow starts it, 0 runs, and 1
// is held by a wall or the other runner until the way ahead is clear. The laps and stopped live in
// GameState through playerFields(), while speed and direction belong to the entity.
class TrackRunner : public GameEntity {
public:
    TrackRunner(Game* g, int player, const MiddleKinds& k) : GameEntity(g), player_(player), k_(k) {}

    void create() override { mask = game().spriteId("msk_1500mRunner"); }

    double sector() const { return sector_; }

    void update() override {
        World& w = world();
        PlayerFields me = playerFields(gs(), player_);
        // Kept for turnRunner(), which steer() calls with it. The bottom mask is tested first, so
        // it wins where a runner touches both; 0 means neither.
        sector_ = w.wouldTouch(*this, x, y, k_.bottomMask) ? 1
                  : w.wouldTouch(*this, x, y, k_.topMask) ? 2
                                                          : 0;
        // A runner at speed 0 is left alone, so a new currentspeed cannot set it moving by itself.
        if (me.stopped == 0 && speed != 0) speed = me.currentspeed * gs().delta;
        pathCheck(k_.outer);
        pathCheck(k_.inner);
        // A runner standing at -1 skips this check, since a hit would turn its -1 into 1 and let
        // it be released below without an arrow.
        if (gs().twoPlayers() && me.stopped != -1) pathCheck(other());
        // Runs after the path checks, so it also sees a stop made this frame. A runner turned away
        // from a wall starts again here, with no start from the arrows.
        if (me.stopped == 1 && clearAhead()) {
            speed = me.currentspeed * gs().delta;
            me.stopped = 0;
        }
        // The stride follows the pace: a speed of 5 gives a frame speed of 0.2, and a halted
        // runner's figure stands still.
        frameSpeed = speed > 0 ? 0.04 * speed : 0;
    }

    // Handles contact at the runner's own position, while pathCheck() finds what lies between two
    // positions. Walls and the other runner stop it, the start mask re-arms the lap count, and the
    // finish mask counts it.
    void touching(Entity& o) override {
        PlayerFields me = playerFields(gs(), player_);
        if (o.is(k_.outer) || o.is(k_.inner)) {
            speed = 0;
            me.stopped = 1;
            stepBack();
        } else if (o.is(other())) {
            speed = 0;
            // A runner at -1 keeps that value when bumped; with 1, update() would set it running
            // as soon as the way was clear.
            if (me.stopped != -1) {
                me.stopped = 1;
                stepBack();
            }
        } else if (o.is(k_.startMask)) {
            // The lap latch: the next finish-line crossing may count again.
            if (me.previouslaptogo != me.currentlaptogo) me.previouslaptogo = me.currentlaptogo;
            // Both callbacks leave the runner standing at -1. Only the first moves it to markX and
            // resets currentspeed.
            startShapeTouched(
                game(), k_.race, player_,
                [&] {
                    x = k_.race.markX;
                    me.stopped = -1;
                    speed = 0;
                    me.currentspeed = 1;
                },
                [&] {
                    speed = 0;
                    me.stopped = -1;
                });
        } else if (o.is(k_.finishMask)) {
            finishLine();
        }
    }

    void draw(Canvas& c) const override {
        c.sprite(sprite, world().sprites().wrapFrame(sprite, frame), x, y, 1, 1, direction());
    }

    void describe(FieldList& out) const override { out.push_back({"sector", sector_}); }

private:
    KindRef other() const { return k_.race.runner[player_ == 1 ? 1 : 0]; }

    void stepBack() {
        x = xprevious;
        y = yprevious;
    }

    // Something of that kind on the way from where the frame began: step up
    // to it, a pixel at a time, and stand.
    void pathCheck(KindId kind) {
        // The segment from the present position back to the previous one catches an obstacle that
        // a fast runner would otherwise have jumped clean over in one frame.
        World& w = world();
        Entity* hit = w.firstOnSegment(kind, x, y, xprevious, yprevious);
        if (!hit) return;
        stepBack();
        // The canvas y grows downwards, so the sine is negated to step along the heading.
        const double cx = dcos(direction()), cy = -dsin(direction());
        // Walks forward until it overlaps, then the next loop backs out again. Speed bounds both
        // loops, at most 6 steps for a speed of 6, so it may be zeroed only after them.
        for (int i = 0; i < speed && !w.overlaps(*this, *hit); ++i) x += cx, y += cy;
        for (int i = 0; i < speed && w.overlaps(*this, *hit); ++i) x -= cx, y -= cy;
        speed = 0;
        playerFields(gs(), player_).stopped = 1;
    }

    // Probes one pixel ahead on the present heading, so turning alone can free a held runner.
    bool clearAhead() const {
        const World& w = world();
        const double ax = x + dcos(direction()), ay = y - dsin(direction());
        return !w.wouldTouch(*this, ax, ay, k_.outer) && !w.wouldTouch(*this, ax, ay, k_.inner) &&
               !w.wouldTouch(*this, ax, ay, other());
    }

    // A lap counts once per pass: the start mask's latch must have run since.
    void finishLine() {
        // Starting from 4 to go and 5 previous, the start mask makes the pair 4 and 4, and the
        // finish line makes it 3 and 4. Further frames on the line then change nothing until the
        // start mask makes it 3 and 3.
        GameState& s = gs();
        PlayerFields me = playerFields(s, player_);
        if (me.currentlaptogo == me.previouslaptogo && me.currentlaptogo > 0)
            me.currentlaptogo -= 1;
        // Both must be 0. The crossing that brings the count to 0 leaves previous at 1, so the
        // race ends at the next crossing, after the start mask has latched once more.
        if (me.currentlaptogo != 0 || me.previouslaptogo != 0) return;
        me.stopped = -1;
        speed = 0;
        // The first runner home ends the race for both: the other's speed is zeroed too.
        if (s.twoPlayers())
            if (Entity* r = world().first(other())) r->speed = 0;
        finishRace(game(), k_.race, player_);
    }

    int player_;
    MiddleKinds k_;
    double sector_ = 1;
};

// One arrow button: its square takes touches, and each counted touch applies
// its turn table to the player's runner.
class ArrowButton : public GameEntity {
public:
    ArrowButton(Game* g, int player, Arrow table, Color lit, KindRef runner)
        : GameEntity(g), player_(player), table_(table), lit_(lit), runner_(runner) {}

    void update() override {
        // Leaves early on frames without a new press, before going through the touches.
        if (!world().anyPressed()) return;
        for (const TouchPoint& t : world().touches) {
            // Only a touch that began this frame counts, so holding a finger down turns the runner
            // once.
            if (!t.pressed || !counts(t.x, t.y)) continue;
            pressed_ = 1;
            setTimer(0, 10);
            steer();
        }
    }
    void timer(int n) override {
        if (n == 0) pressed_ = 0;
    }
    void draw(Canvas& c) const override {
        // Drawn before the arrow so that the lit square lies behind it.
        if (pressed_ == 1) c.rect(x - 75, y - 75, x + 75, y + 75, lit_);
        Entity::draw(c);
    }
    void describe(FieldList& out) const override { out.push_back({"pressed", pressed_}); }

private:
    // The square's edges count: a button at (400, 1010) takes x 325 to 475 and y 935 to 1085. On
    // the way to the marks, a player whose ready field is no longer 0 cannot steer; in later
    // states that field is not asked.
    bool counts(double tx, double ty) const {
        const GameState& s = gs();
        if (tx < x - 75 || tx > x + 75 || ty < y - 75 || ty > y + 75 || s.input != 1) return false;
        double ready = player_ == 1 ? s.readyP1 : s.readyP2;
        return (s.eventstate == RacePhase::kToMarks && ready == 0) ||
               s.eventstate > RacePhase::kToMarks;
    }
    void steer() {
        // The cast gives null when there is no such runner, and the press then only lights the
        // button.
        auto* runner = dynamic_cast<TrackRunner*>(world().first(runner_));
        if (!runner) return;
        Turn turn = turnRunner(table_, runner->direction(), runner->sector());
        if (!turn.effect) return;
        runner->setDirection(turn.direction);
        PlayerFields me = playerFields(gs(), player_);
        // Only a runner standing at -1 is started here; one held at 1 is released by update().
        // Speed must become nonzero, or update() would never refresh it from currentspeed.
        if (turn.start && runner->speed == 0 && me.stopped == -1) {
            runner->speed = 1;
            me.currentspeed = 1;
            me.stopped = 0;
        }
    }

    int player_;
    Arrow table_;
    Color lit_;
    KindRef runner_;
    double pressed_ = 0;
};

// Shapes only: the screen draws the track and its lines.
class TrackShape : public GameEntity {
public:
    using GameEntity::GameEntity;
    void draw(Canvas&) const override {}
};

// Places what the scene's own list leaves out. Player 1's arrows are in that list, while player
// 2's runner and arrows are created here, only in a two-player game.
void createMiddle(Game& g, const MiddleKinds& k) {
    GameState& s = g.state;
    resetRaceFields(s);
    s.currentspeedP1 = s.currentspeedP2 = 1;
    // The two counts differ at the start, so touching the finish line counts no lap until the
    // start mask has been touched.
    s.currentlaptogoP1 = 4;
    s.previouslaptogoP1 = 5;
    s.currentlaptogoP2 = 4;
    s.previouslaptogoP2 = 5;
    s.stoppedP1 = s.stoppedP2 = -1;
    World& w = g.world();
    const RaceSetup& r = k.race;
    w.create(r.controller, 70, 0);
    for (KindId shape : {k.outer, k.inner, k.topMask, k.bottomMask})
        w.create(shape, track::kAt.x, track::kAt.y);
    w.create(r.runner[0], r.start[0].x, r.start[0].y);
    w.create(k.finishMask, track::kFinishMaskAt.x, track::kFinishMaskAt.y);
    w.create(k.startMask, track::kStartMaskAt.x, track::kStartMaskAt.y);
    w.create(r.pauseButton, kPauseButtonAt.x, kPauseButtonAt.y);
    if (s.twoPlayers()) {
        w.create(r.runner[1], r.start[1].x, r.start[1].y);
        // Each is player 1's arrow turned about the centre (400, 640): the up arrow at (400, 1010)
        // gives (400, 270), and the left one at (224, 1088) gives (576, 192).
        w.create(k.downP2, 400, 100);
        w.create(k.upP2, 400, 270);
        w.create(k.rightP2, 224, 192);
        w.create(k.leftP2, 576, 192);
    }
}

}  // namespace

void addMiddleSprites(SpriteStore& sprites) { addTrackArt(sprites); }

void addMiddleKinds(Game* g, Kinds& kinds) {
    // Built before any kind below is added, so these references are taken by name ahead of the
    // kinds themselves.
    const MiddleKinds k(kinds);
    addKind<Event4Controller>(kinds, "obj_Event4Controller", {}, g, k);
    const struct {
        const char* name;
        const char* shape;
    } shapes[] = {{"obj_1500mTrackOuter", "msk_1500mTrackOuter"},
                  {"obj_1500mTrackInner", "msk_1500mTrackInner"},
                  {"obj_1500mTrackTopMask", "msk_1500mTrackTopMask"},
                  {"obj_1500mTrackBottomMask", "msk_1500mTrackBottomMask"},
                  {"obj_1500mStartMask", "msk_1500mStartMask"},
                  {"obj_1500mFinishMask", "msk_1500mFinishMask"}};
    for (const auto& s : shapes) addKind<TrackShape>(kinds, s.name, {"", s.shape, 0, {}}, g);
    for (int player : {1, 2}) {
        const std::string me = "obj_1500mRunnerP" + std::to_string(player);
        const std::string other = "obj_1500mRunnerP" + std::to_string(3 - player);
        // The names listed are the kinds touching() answers to. The top and bottom masks are
        // absent because update() asks about them itself.
        KindTraits traits{"",
                          "spr_1500mRunnerP" + std::to_string(player),
                          10,
                          {"obj_1500mTrackOuter", "obj_1500mTrackInner", other, "obj_1500mStartMask",
                           "obj_1500mFinishMask"},
                          track::kRunnerStride};
        addKind<TrackRunner>(kinds, me, traits, g, player, k);
    }
    // Player 2 faces down the screen: its buttons are named from its side, and
    // their tables and arrows as seen from the bottom edge.
    const struct {
        const char* name;
        int player;
        // The table acts in screen directions: player 2's down button points up the screen and so
        // carries Arrow::Up.
        Arrow table;
        const char* sprite;
        Color lit;
    } buttons[] = {
        {"obj_1500mUpBtnP1", 1, Arrow::Up, "spr_1500mArrowUp", colors::cyan},
        {"obj_1500mDownBtnP1", 1, Arrow::Down, "spr_1500mArrowDown", colors::cyan},
        {"obj_1500mLeftBtnP1", 1, Arrow::Left, "spr_1500mArrowLeft", colors::cyan},
        {"obj_1500mRightBtnP1", 1, Arrow::Right, "spr_1500mArrowRight", colors::cyan},
        {"obj_1500mDownBtnP2", 2, Arrow::Up, "spr_1500mArrowUp", colors::magenta},
        {"obj_1500mUpBtnP2", 2, Arrow::Down, "spr_1500mArrowDown", colors::magenta},
        {"obj_1500mRightBtnP2", 2, Arrow::Left, "spr_1500mArrowLeft", colors::cyan},
        {"obj_1500mLeftBtnP2", 2, Arrow::Right, "spr_1500mArrowRight", colors::cyan},
    };
    // The finish removes the arrows (the race's controls): the result row
    // takes their place.
    for (const auto& b : buttons)
        addKind<ArrowButton>(kinds, b.name, {"", b.sprite, 5, {}}, g, b.player, b.table, b.lit,
                             k.race.runner[b.player - 1]);
    // The clock rate repeats kClockRate and the two must stay equal. The frozen list names the
    // controller and both runners.
    addPauseKinds(g, kinds,
                  {.pauseButton = "obj_E4PauseBtn",
                   .resumeButton = "obj_E4ResumeBtn",
                   .controller = "obj_Event4Controller",
                   .inputTimer = RaceController::kInput,
                   .frozen = {"obj_Event4Controller", "obj_1500mRunnerP1", "obj_1500mRunnerP2"},
                   .clockRate = 12,
                   .deltaBackToOne = true});
    addMiddleScreenKind(g, kinds);
}

// The callback holds its own copy of the kinds but only a reference to the game, so the game must
// outlive the scene definition.
SceneDef middleScene(Game& g) {
    // Player 1's arrows mirror player 2's about the canvas centre: a direction
    // pad for the thumb at the bottom edge.
    return {eventInfo(4).scene,
            {{"obj_Event4GUI", 0, 0},
             {"obj_1500mUpBtnP1", 400, 1010},
             {"obj_1500mDownBtnP1", 400, 1180},
             {"obj_1500mLeftBtnP1", 224, 1088},
             {"obj_1500mRightBtnP1", 576, 1088}},
            [&g, k = MiddleKinds(g.world().kinds())] { createMiddle(g, k); },
            eventInfo(4).inset.has_value()};
}

}  // namespace kav
