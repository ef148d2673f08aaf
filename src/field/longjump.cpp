// The long jump: the run-up, the take-off stop before the board, the angle
// sweep, the flight, the landing and its measurement, on the attempt frame
// both field events share.
#include "field/longjump.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "field/attempts.h"
#include "field/field.h"
#include "field/longjump_art.h"
#include "platform/gfx/draw_list.h"
#include "platform/runtime/angles.h"
#include "platform/runtime/kinds.h"
#include "shell/format.h"
#include "shell/pause.h"

namespace kav {

namespace {

using namespace longjump;

void resetJumpFields(GameState& s) {
    s.jumpspeed = 0.7;
    s.startrun = 0;
    s.fouljump = 0;
    s.jumping = 0;
    s.jumpangle = 90;
    s.jumperlanded = 0;
}

// Every kind the long jump's handlers and scene creation name.
struct LongJumpKinds {
    explicit LongJumpKinds(Kinds& k)
        : frame(k, {"obj_Event3Controller", "obj_E3PauseBtn", "obj_E3ContinueBtn", "obj_Event3Btn2",
                    "obj_Event3Slider", "obj_Event3Btn"}),
          jumper{k.ref("obj_JumperP1"), k.ref("obj_JumperP2")},
          inAir{k.ref("obj_JumpingP1"), k.ref("obj_JumpingP2")},
          landed{k.ref("obj_LandP1"), k.ref("obj_LandP2")} {
        AttemptSetup& a = frame;
        a.figure[0] = jumper[0];
        a.figure[1] = jumper[1];
        a.figureAt = {kStartX, kRunwayY};
        // A jumper in the air always lands before the result, and the last
        // figures stay on the results screen.
        a.removedAtReset[0] = {jumper[0], landed[0]};
        a.removedAtReset[1] = {jumper[1], landed[1]};
        a.attemptNumber[0] = &GameState::jumpP1;
        a.attemptNumber[1] = &GameState::jumpP2;
        a.sliderValue = &GameState::jumpspeed;
        a.event = &eventInfo(3);
        a.resetEventFields = resetJumpFields;
    }
    // The runway, where every attempt's inset starts.
    static constexpr Rect kRunwayView = eventInfo(3).inset->source;
    AttemptSetup frame;
    KindRef jumper[2], inAir[2], landed[2];
};
// Made once a game and shared by every entity of the event.
using SharedKinds = std::shared_ptr<const LongJumpKinds>;

constexpr double kPitViewLeft = 295;
constexpr double kRunPerSpeedCubed = 12;
constexpr double kLaunchPerSpeedSquared = 8.5;
constexpr double kGravityPerSpeed = 0.2;
constexpr double kSweepPerSpeedSquared = 2;
constexpr double kFanLength = 90, kFanBack = 10;
// One stride, eight frames of the run, covers this many pixels.
constexpr double kStridePixels = 176;

Color playerColor(int player) { return player == 1 ? colors::cyan : colors::magenta; }

double runSpeed(const GameState& s) {
    return kRunPerSpeedCubed * (s.jumpspeed * s.jumpspeed * s.jumpspeed) * s.delta;
}

// Once the jumper in the air, or landed, passes the pan point, the inset
// shows the pit.
void panToPit(Game& g, double x) {
    GameState& s = g.state;
    if (x > kPanPoint && s.viewzoomed == 1) {
        s.viewzoomed = 0;
        Rect& src = g.world().cameras().inset.source;
        src.left = kPitViewLeft;
        src.width = LongJumpKinds::kRunwayView.width;
    }
}

// The controller's frame update sweeps the take-off angle down, by frames.
class Event3Controller : public AttemptController {
public:
    Event3Controller(Game* g, const SharedKinds& k)
        : AttemptController(g, std::shared_ptr<const AttemptSetup>(k, &k->frame)) {}
    void update() override {
        GameState& s = gs();
        if (s.jumping != 1) return;
        if (s.jumpangle > 0) s.jumpangle -= kSweepPerSpeedSquared * s.jumpspeed * s.jumpspeed;
        if (s.jumpangle <= 0 && s.fouljump == 0) {
            s.fouljump = 2;
            s.jumpangle = 0;
            world().destroyAll(setup().tapCatcher);
            attemptOver(game(), setup());
        }
    }
};

// The jumper on the runway, up to the jump.
class Jumper : public GameEntity {
public:
    Jumper(Game* g, int player, SharedKinds k) : GameEntity(g), player_(player), k_(std::move(k)) {}

    void create() override { arrow_ = game().spriteId("spr_RightArrow"); }

    void update() override {
        GameState& s = gs();
        if (x > kBoard && s.fouljump == 0) {
            s.fouljump = 1;
            // A stop tapped in this same frame is no take-off: no sweep follows.
            s.jumping = 0;
            game().play("snd_Fault");
            x = kBoard + 1;
            speed = 0;
            world().destroyAll(k_->frame.tapCatcher);
            attemptOver(game(), k_->frame);
        } else if (s.startrun == 1 && s.jumping == 0 && s.fouljump == 0) {
            speed = runSpeed(s);
        }
        frameSpeed = speed * 8 / kStridePixels;
    }

    void draw(Canvas& c) const override {
        const GameState& s = gs();
        c.sprite(sprite, world().sprites().wrapFrame(sprite, frame), x, y);
        // Hides the run-up left of the inset's view, beyond the canvas too.
        c.rect(-300, 850, 25, 950, colors::black);
        if ((s.jumping == 1 && s.fouljump == 0) || s.fouljump == 2) {
            const int lowest = static_cast<int>(std::ceil(s.jumpangle));
            for (int i = 90; i >= lowest; --i)
                c.line(x - kFanBack, y, x + kFanLength * dcos(i), y - kFanLength * dsin(i), 2,
                       playerColor(player_));
        }
        if (s.jumping == 0 && s.fouljump == 0 && s.playerturn == player_) {
            c.sprite(arrow_, 0, 302, 980);
            c.text(305, 979, formatNumber((kBoard - x) / kPixelsPerMetre, 2, 0) + "M", Font::J18,
                   colors::white, HAlign::Left, VAlign::Middle);
        }
    }

    void describe(FieldList& out) const override { out.push_back({"player", player_}); }

private:
    int player_;
    SharedKinds k_;
    SpriteId arrow_ = kNoSprite;
};

// Takes the three taps of an attempt anywhere on the screen but on the pause
// button: start the run-up, stop for take-off, jump.
class TapCatcher : public GameEntity {
public:
    TapCatcher(Game* g, SharedKinds k) : GameEntity(g), k_(std::move(k)) {}
    void draw(Canvas&) const override {}

    void tapAnywhere(double px, double py) override {
        for (Entity* p : world().all(k_->frame.pauseButton)) {
            auto b = world().box(*p);
            if (p->active() && b && px >= b->left && px <= b->right && py >= b->top &&
                py <= b->bottom)
                return;
        }
        GameState& s = gs();
        const int player = s.playerturn == 2 ? 2 : 1;
        Entity* jumper = world().first(k_->jumper[player - 1]);
        if (s.startrun == 0) {
            s.startrun = 1;
            if (jumper) {
                jumper->setDirection(0);
                jumper->speed = runSpeed(s);
            }
        }
        if (s.startrun == 1 && s.jumping == 0 && s.fouljump == 0 && jumper &&
            jumper->x >= kEarliestStop) {
            jumper->speed = 0;
            s.jumping = 1;
            return;
        }
        if (s.jumping == 1 && jumper) {
            s.jumping = 2;
            Entity& air = world().create(k_->inAir[player - 1], jumper->x, jumper->y);
            air.gravity = kGravityPerSpeed * s.jumpspeed;
            air.friction = 0;
            air.setDirection(s.jumpangle);
            air.speed = kLaunchPerSpeedSquared * s.jumpspeed * s.jumpspeed;
            jumper->destroy();
            game().play("snd_Launch");
        }
    }

private:
    SharedKinds k_;
};

// The jumper in the air: take-off, hitch and sail, then down into the pit.
class InAir : public GameEntity {
public:
    InAir(Game* g, int player, SharedKinds k) : GameEntity(g), player_(player), k_(std::move(k)) {}

    void create() override { frameSpeed = 0.1; }

    void update() override {
        if (y > kRunwayY) {
            world().create(k_->landed[player_ - 1], x, kRunwayY);
            destroy();
        }
        panToPit(game(), x);
    }

    void draw(Canvas& c) const override {
        int last = world().sprites().frameCount(sprite) - 1;
        c.sprite(sprite, std::min(static_cast<int>(frame), last), x, y);
    }

    void describe(FieldList& out) const override { out.push_back({"player", player_}); }

private:
    int player_;
    SharedKinds k_;
};

// The landed jumper: the landing plays, and when it is over the jump is
// measured from the board.
class Landed : public GameEntity {
public:
    Landed(Game* g, int player, SharedKinds k) : GameEntity(g), player_(player), k_(std::move(k)) {}

    void create() override {
        speed = gravity = friction = 0;
        frameSpeed = 1;
        gs().jumperlanded = 0;
        setTimer(0, kLandFrames - 1);
        game().stopSound("snd_Launch");
        game().play("snd_Land");
    }

    void timer(int n) override {
        if (n == 0) gs().jumperlanded = 1;
    }

    void update() override {
        GameState& s = gs();
        panToPit(game(), x);
        if (s.jumperlanded == 1 && s.eventstate < AttemptPhase::kResult) {
            attemptOver(game(), k_->frame);
            if (x <= kShortestLanding && s.fouljump == 0) {
                s.fouljump = 3;
                game().stopSound("snd_Launch");
                game().play("snd_Fault");
            } else {
                attemptResult(s, player_, s.*(k_->frame.attemptNumber[player_ - 1])) =
                    roundHalfUp2((x - kBoard) / kPixelsPerMetre);
            }
        }
    }

    void draw(Canvas& c) const override {
        const int last = kLandFrames - 1;
        int f = gs().jumperlanded == 0 ? std::min(static_cast<int>(frame), last) : last;
        c.sprite(sprite, f, x, y);
    }

    void describe(FieldList& out) const override { out.push_back({"player", player_}); }

private:
    int player_;
    SharedKinds k_;
};

}  // namespace

void addLongJumpKinds(Game* g, Kinds& kinds) {
    const auto k = std::make_shared<const LongJumpKinds>(kinds);
    // The frame's part of the one setup, kept alive with it.
    const std::shared_ptr<const AttemptSetup> frame(k, &k->frame);
    const AttemptKindNames& n = frame->names;
    addKind<Event3Controller>(kinds, n.controller, {}, g, k);
    addAttemptKinds(g, kinds, frame);
    addKind<TapCatcher>(kinds, n.tapCatcher, {"", kTapCatcherShape, 0, {}}, g, k);
    addPauseKinds(g, kinds,
                  {.pauseButton = n.pauseButton,
                   .resumeButton = "obj_E3ResumeBtn",
                   .controller = n.controller,
                   .inputTimer = AttemptController::kInput,
                   .frozen = {n.controller, "obj_JumperP1", "obj_JumpingP1", "obj_LandP1",
                              "obj_JumperP2", "obj_JumpingP2", "obj_LandP2", n.setButton,
                              n.tapCatcher}});
    const struct {
        const char *jumper, *inAir, *landed, *run, *jump, *land;
    } players[2] = {
        {"obj_JumperP1", "obj_JumpingP1", "obj_LandP1", "spr_P1Run", "spr_P1Jump", "spr_P1Land"},
        {"obj_JumperP2", "obj_JumpingP2", "obj_LandP2", "spr_P2Run", "spr_P2Jump", "spr_P2Land"}};
    for (int p = 1; p <= 2; ++p) {
        const auto& names = players[p - 1];
        addKind<Jumper>(kinds, names.jumper, {"", names.run, 10, {}}, g, p, k);
        addKind<InAir>(kinds, names.inAir, {"", names.jump, 10, {}}, g, p, k);
        addKind<Landed>(kinds, names.landed, {"", names.land, 10, {}}, g, p, k);
    }
    addLongJumpScreenKind(g, kinds);
}

SceneDef longJumpScene(Game& g) {
    const EventInfo& e = eventInfo(3);
    return {e.scene,
            {{"obj_Event3GUI", 0, 0}},
            [&g, k = LongJumpKinds(g.world().kinds())] { createAttemptScene(g, k.frame); },
            e.inset.has_value()};
}

}  // namespace kav
