// The 100 m: foot buttons, runners, lines and the race clock.
#include <string>
#include <utility>

#include "platform/gfx/draw_list.h"
#include "platform/runtime/kinds.h"
#include "race/race_frame.h"
#include "shell/game.h"
#include "shell/pause.h"
#include "sprint/dash_screen.h"
#include "sprint/sprint.h"
#include "sprint/sprint_art.h"
#include "state/player_fields.h"

namespace kav {

namespace {

// Every kind the 100 m's handlers and scene creation name.
struct DashKinds {
    // Each runner starts in the middle of its lane: 693 is halfway between the lane lines' edges
    // at 643 and 743, and 587 halfway between 537 and 637. A runner's position is its tip, so
    // `markX` 123 stands one pixel short of the start line at 124.
    explicit DashKinds(Kinds& k)
        : race{.controller = k.ref("obj_Event1Controller"),
               .runner = {k.ref("obj_RunnerP1"), k.ref("obj_RunnerP2")},
               .start = {{85, 693}, {85, 587}},
               .markX = 123,
               .pauseButton = k.ref("obj_E1PauseBtn"),
               .restartPause = {750, 140},
               .controls = {k.ref("obj_FootParent")},
               .event = &eventInfo(1)},
          startLine(k.ref("obj_StartLine")),
          finishLine(k.ref("obj_FinishLine")),
          leftFootP2(k.ref("obj_LeftFootP2")),
          rightFootP2(k.ref("obj_RightFootP2")) {}
    RaceSetup race;
    KindRef startLine, finishLine, leftFootP2, rightFootP2;
};

// From 123 a runner needs 78 steps to finish: 77 bring the tip to 739, one short of the finish
// shape at 740. A step is far shorter than the 41-pixel runner, so no step can jump over a line.
constexpr double kStepPixels = 8;

class Event1Controller : public RaceController {
public:
    Event1Controller(Game* g, const DashKinds& k) : RaceController(g, k.race) {}
    // The race clock, real milliseconds since the gun.
    void update() override {
        GameState& s = gs();
        // The time is taken afresh from the host's clock, not summed by frame, so slow frames lose
        // nothing. While the host is suspended `racetime` keeps its last value, and the resume
        // works out `starttime` from it, which leaves the time away out of the race.
        if ((s.eventstate == RacePhase::kGo || s.eventstate == RacePhase::kRunning) &&
            s.gamepaused == 0 && !game().host().suspended())
            s.racetime = static_cast<double>(game().host().millis()) - s.starttime;
    }
};

class Runner : public GameEntity {
public:
    Runner(Game* g, int player, const DashKinds& k) : GameEntity(g), player_(player), k_(k) {}
    void touching(Entity& other) override {
        if (other.is(k_.startLine)) {
            startShapeTouched(
                game(), k_.race, player_,
                [&] {
                    x = k_.race.markX;
                    // From 0 the first tap of either foot counts as a step.
                    playerFields(gs(), player_).step = 0;
                },
                [] {});
        } else if (other.is(k_.finishLine)) {
            finishRace(game(), k_.race, player_);
        }
    }
    void draw(Canvas& c) const override {
        c.triangle(x, y, x - 40, y - 30, x - 40, y + 30,
                   player_ == 1 ? colors::cyan : colors::magenta);
    }

private:
    int player_;
    DashKinds k_;
};

// A foot button's tap and highlight rectangle is 120 by 200, anchored at its
// position: right and down for P1, left and up for P2, who faces the top edge.
class FootButton : public GameEntity {
public:
    FootButton(Game* g, int player, bool left, KindRef runner)
        : GameEntity(g), player_(player), left_(left), runner_(runner) {}
    void create() override { playerFields(gs(), player_).step = 0; }
    void update() override {
        // Every touch is tried by itself, so two thumbs landing in the same frame both count.
        // While `input` is not 1 a tap changes neither the step state nor the runner.
        for (const TouchPoint& t : world().touches) {
            if (!t.pressed || !inside(t.x, t.y) || gs().input != 1) continue;
            // Both feet of a player work on this one field; that is how a foot knows whether the
            // other was tapped since.
            double& step = playerFields(gs(), player_).step;
            FootTap tap = applyFootTap(step, left_);
            step = tap.state;
            if (tap.step)
                for (Entity* r : world().all(runner_))
                    if (r->active()) r->x += kStepPixels;
        }
    }
    void draw(Canvas& c) const override {
        // The highlight goes first, so that the button's own sprite lies over it.
        if (footLit(playerFields(gs(), player_).step, left_)) {
            auto [l, t] = topLeft();
            c.rect(l, t, l + 120, t + 200, player_ == 1 ? colors::cyan : colors::purple);
        }
        Entity::draw(c);
    }

private:
    std::pair<double, double> topLeft() const {
        // Player 2's right foot at 320, 240 covers 200 to 320 by 40 to 240, the exact half-turn of
        // player 1's at 480, 1040.
        return player_ == 1 ? std::pair{x, y} : std::pair{x - 120, y - 200};
    }
    bool inside(double tx, double ty) const {
        auto [l, t] = topLeft();
        return tx >= l && tx <= l + 120 && ty >= t && ty <= t + 200;
    }
    int player_;
    bool left_;
    KindRef runner_;
};

// Shapes only: the screen draws the lines.
class Line : public GameEntity {
public:
    using GameEntity::GameEntity;
    void draw(Canvas&) const override {}
};

// The runner's shape is its drawn triangle, tip at the position.
Image runnerShape() {
    Image img(41, 61);
    for (int col = 0; col <= 40; ++col) {
        // Half the height of a column: 30 at the flat back, 15 at column 20 and 0 at the tip,
        // which leaves the single pixel at row 30.
        int half = (40 - col) * 30 / 40;
        for (int row = 30 - half; row <= 30 + half; ++row) img.plot(col, row, colors::white);
    }
    return img;
}

void createDash(Game& g, const DashKinds& k) {
    GameState& s = g.state;
    // The reset comes before the creations, so that new entities start from fresh race fields.
    resetRaceFields(s);
    World& w = g.world();
    const RaceSetup& r = k.race;
    w.create(r.controller, 0, 0);
    w.create(r.runner[0], r.start[0].x, r.start[0].y);
    w.create(k.startLine, 124, 531);
    w.create(k.finishLine, 746, 531);
    w.create(r.pauseButton, kPauseButtonAt.x, kPauseButtonAt.y);
    // Player 1's feet come with the scene's own list; player 2's runner and feet exist only in a
    // two-player race.
    if (s.twoPlayers()) {
        w.create(r.runner[1], r.start[1].x, r.start[1].y);
        w.create(k.rightFootP2, 320, 240);
        w.create(k.leftFootP2, 600, 240);
    }
}

}  // namespace

// Negative states belong to the left foot, positive ones to the right. Left, right, left from 0
// gives -1, 1, -1 with a step each time. Left four times gives -1, -2, 0, -1 and steps only on the
// first and fourth, so hammering one foot earns a third of the steps.
FootTap applyFootTap(double state, bool leftFoot) {
    if (leftFoot) {
        if (state == -1) return {-2, false};
        if (state == -2) return {0, false};
        return {-1, true};
    }
    if (state == 1) return {2, false};
    if (state == 2) return {0, false};
    return {1, true};
}

bool footLit(double state, bool leftFoot) {
    return leftFoot ? state == -1 || state == -2 : state == 1;
}

void addSprintSprites(SpriteStore& sprites) {
    addSprintArt(sprites);
    sprites.add("msk_Runner", {runnerShape()}, 40, 30);
    // Both lines cover the drawn 7-pixel lines, y 531 to 749.
    sprites.add("msk_StartLine", {solidImage(7, 219)}, 0, 0);
    // The origin is the shape's last column, so a line placed at 746 covers x 740 to 746.
    sprites.add("msk_FinishLine", {solidImage(7, 219)}, 6, 0);
}

void addSprintKinds(Game* g, Kinds& kinds) {
    const DashKinds k(kinds);
    addKind<Event1Controller>(kinds, "obj_Event1Controller", {}, g, k);
    // The listed kinds are the two that Runner::touching tells apart; a further line needs an
    // entry here and a branch there.
    KindTraits runner{"", "msk_Runner", 10, {"obj_StartLine", "obj_FinishLine"}};
    addKind<Runner>(kinds, "obj_RunnerP1", runner, g, 1, k);
    addKind<Runner>(kinds, "obj_RunnerP2", runner, g, 2, k);
    addKind<Line>(kinds, "obj_StartLine", {"", "msk_StartLine", 0, {}}, g);
    addKind<Line>(kinds, "obj_FinishLine", {"", "msk_FinishLine", 0, {}}, g);
    const struct {
        const char* name;
        const char* sprite;
        int player;
        bool left;
    } feet[] = {{"obj_LeftFootP1", "spr_LeftFootP1", 1, true},
                {"obj_RightFootP1", "spr_RightFootP1", 1, false},
                {"obj_LeftFootP2", "spr_LeftFootP2", 2, true},
                {"obj_RightFootP2", "spr_RightFootP2", 2, false}};
    for (const auto& f : feet)
        addKind<FootButton>(kinds, f.name, {"obj_FootParent", f.sprite, 5, {}}, g, f.player,
                            f.left, k.race.runner[f.player - 1]);
    // The feet are not frozen, because the cleared `input` already stops them. The rate is 1 since
    // `racetime` counts real milliseconds.
    addPauseKinds(g, kinds,
                  {.pauseButton = "obj_E1PauseBtn",
                   .resumeButton = "obj_E1ResumeBtn",
                   .controller = "obj_Event1Controller",
                   .inputTimer = RaceController::kInput,
                   .frozen = {"obj_Event1Controller", "obj_RunnerP1", "obj_RunnerP2"},
                   .clockRate = 1});
    addDashScreenKind(g, kinds);
}

// The creation function keeps a reference to the game, which must therefore outlive the returned
// scene, but its own copy of the kinds.
SceneDef dashScene(Game& g) {
    // P1's feet mirror P2's about the canvas centre: two thumbs, well apart.
    return {eventInfo(1).scene,
            {{"obj_Event1Gui", 0, 0},
             {"obj_LeftFootP1", 200, 1040},
             {"obj_RightFootP1", 480, 1040}},
            [&g, k = DashKinds(g.world().kinds())] { createDash(g, k); },
            eventInfo(1).inset.has_value()};
}

}  // namespace kav
