// The discus: the thrower's turn and drift, the release, the disc's flight,
// the cage and the sector, on the attempt frame both field events share.
#include "field/discus.h"

#include <cmath>
#include <memory>
#include <utility>

#include "field/attempts.h"
#include "field/discus_art.h"
#include "platform/runtime/angles.h"
#include "platform/runtime/kinds.h"
#include "shell/pause.h"

namespace kav {

namespace {

using namespace discus;

// Called as the scene opens and before every further attempt. At 90 degrees the arm points up the
// screen, towards the field. foulthrow stays 0 until a foul: 1 for reaching the front line, 2 for
// the cage, 3 for landing clear of the sector.
void resetThrowFields(GameState& s) {
    s.discusrotation = 90;
    s.throwpower = 0.7;
    s.discthrown = 0;
    s.startthrow = 0;
    s.foulthrow = 0;
    s.discuslanded = 0;
}

// Every kind the discus's handlers and scene creation name.
struct DiscusKinds {
    explicit DiscusKinds(Kinds& k)
        : frame(k, {"obj_Event2Controller", "obj_E2PauseBtn", "obj_E2ContinueBtn", "obj_Event2Btn2",
                    "obj_Event2Slider", "obj_Event2Btn"}),
          cage(k.ref("obj_DiscusCage")),
          legal(k.ref("obj_DiscussLegalMask")),
          circle(k.ref("obj_DiscusCircleMask")),
          thrower{k.ref("obj_DiscusThrowerP1"), k.ref("obj_DiscusThrowerP2")},
          disc{k.ref("obj_DiscusP1"), k.ref("obj_DiscusP2")} {
        AttemptSetup& a = frame;
        a.figure[0] = thrower[0];
        a.figure[1] = thrower[1];
        a.figureAt = {395, 1050};
        a.fixtures = {{cage, kCageAt}, {legal, kFieldAt}};
        a.perAttempt = {{circle, kCircleMaskAt}};
        a.removedAtReset[0] = {thrower[0], disc[0]};
        a.removedAtReset[1] = {thrower[1], disc[1]};
        a.removedAtResults = {thrower[0], disc[0], thrower[1], disc[1]};
        // These count the attempts from 1 to 3; the distances go into the attempt results.
        a.attemptNumber[0] = &GameState::throwP1;
        a.attemptNumber[1] = &GameState::throwP2;
        a.sliderValue = &GameState::throwpower;
        a.event = &eventInfo(2);
        a.resetEventFields = resetThrowFields;
    }
    AttemptSetup frame;
    KindRef cage, legal, circle, thrower[2], disc[2];
};
// Made once a game and shared by every entity of the event.
using SharedKinds = std::shared_ptr<const DiscusKinds>;

constexpr Rect kWholeField{kFieldAt.x, kFieldAt.y, kFieldSize, kFieldSize};
// The disc in hand is drawn from 26 to 30 pixels along the arm, and the flying one starts at 28,
// the middle of that stretch.
constexpr double kArm = 30, kDiscInHand = 26, kReleaseRadius = 28;
constexpr double kFriction = 0.02, kSpeedPerPower = 4.5;
constexpr double kDriftPixels = 2;
constexpr int kDriftFrames = 4, kTurnDelay = 5;

Color playerColor(int player) { return player == 1 ? colors::cyan : colors::magenta; }

// The cage swings down-right, back, up-left, back, then up-right, back,
// down-left, back, twice, and stands where it stood.
const MoveSequence tl_DiscusCageShake{{
    {8, 8}, {-8, -8}, {-8, -8}, {8, 8}, {8, -8}, {-8, 8}, {-8, 8}, {8, -8},
    {8, 8}, {-8, -8}, {-8, -8}, {8, 8}, {8, -8}, {-8, 8}, {-8, 8}, {8, -8}}};

// The two timers are independent: kTurn swings the arm each frame, and kDrift moves the thrower
// towards the front line every four. The first tap on the catcher starts both, so nothing moves
// before it.
class Thrower : public GameEntity {
public:
    Thrower(Game* g, int player, SharedKinds k)
        : GameEntity(g), player_(player), k_(std::move(k)) {}

    enum Timer { kTurn = 0, kDrift = 1 };

    void timer(int n) override {
        GameState& s = gs();
        // The turn re-arms itself, so a release or a foul ends it by failing this test. At delta 1
        // a power of 0.7 turns 20 * 0.343 = 6.86 degrees a step, and 1.0 turns 20.
        if (n == kTurn && s.discthrown == 0 && s.foulthrow == 0) {
            // The turn grows with the cube of the power.
            s.discusrotation += 20 * (s.throwpower * s.throwpower * s.throwpower) * s.delta;
            if (s.discusrotation > 360) s.discusrotation -= 360;
            setTimer(kTurn, 1);
        } else if (n == kDrift) {
            drift();
        }
    }

    void draw(Canvas& c) const override {
        const GameState& s = gs();
        double a = s.discusrotation;
        const bool holding = s.discthrown == 0 || s.foulthrow == 1;
        Color col = playerColor(player_);
        c.circle(x, y, 6, col);
        c.line(x, y, x + kArm * dcos(a), y - kArm * dsin(a), 3, col);
        if (holding)
            c.line(x + kDiscInHand * dcos(a), y - kDiscInHand * dsin(a), x + kArm * dcos(a),
                   y - kArm * dsin(a), 4, colors::yellow);
    }

private:
    // At delta 1 the thrower creeps up 2 pixels every 4 frames. A release stops the movement
    // though the timer runs on; reaching the line stops the timer as well.
    void drift() {
        GameState& s = gs();
        if (s.discthrown == 0) y -= kDriftPixels * s.delta;
        if (y <= kFrontLine) {
            if (s.foulthrow != 1) {
                game().play("snd_Fault");
                s.foulthrow = 1;
                y = kFrontLine;
                // Blocks the release tap; the controller's kShowContinue timer sets input back to
                // 1.
                s.input = 0;
                attemptOver(game(), k_->frame);
            }
            return;
        }
        setTimer(kDrift, kDriftFrames);
    }
    int player_;
    SharedKinds k_;
};

// Takes the start and release taps anywhere on the screen but on the pause
// button.
class TapCatcher : public GameEntity {
public:
    TapCatcher(Game* g, SharedKinds k) : GameEntity(g), k_(std::move(k)) {}
    void draw(Canvas&) const override {}

    void tapAnywhere(double px, double py) override {
        // The catcher gets taps from the whole canvas, so one on the pause button would otherwise
        // start or release a throw.
        for (Entity* p : world().all(k_->frame.pauseButton)) {
            auto b = world().box(*p);
            if (p->active() && b && px >= b->left && px <= b->right && py >= b->top &&
                py <= b->bottom)
                return;
        }
        GameState& s = gs();
        int player = s.playerturn == 2 ? 2 : 1;
        Entity* thrower = world().first(k_->thrower[player - 1]);
        if (s.startthrow == 0 && s.foulthrow == 0 && s.input == 1) {
            s.startthrow = 1;
            if (thrower) {
                thrower->setTimer(Thrower::kTurn, kTurnDelay);
                thrower->setTimer(Thrower::kDrift, kTurnDelay);
            }
            s.eventstate = AttemptPhase::kRotating;
        } else if (s.discthrown == 0 && s.foulthrow == 0 && s.input == 1 && thrower) {
            s.discthrown = 1;
            // With the arm pointing right, a is 0: the disc starts 28 pixels right of the thrower
            // and leaves at 90 degrees, straight up the screen.
            double a = s.discusrotation;
            Entity& disc = world().create(k_->disc[player - 1],
                                          thrower->x + kReleaseRadius * dcos(a),
                                          thrower->y - kReleaseRadius * dsin(a));
            game().play("snd_Launch");
            // Along the tangent, in the sense of the turn.
            disc.setDirection(a + 90);
            // Power 0.7 gives a speed of 3.15, full power 4.5.
            disc.speed = s.throwpower * kSpeedPerPower;
            // One throw an attempt: the controller creates a new catcher only after the next Set.
            destroy();
        }
    }

private:
    SharedKinds k_;
};

// Flies until it either hits the cage or runs out of speed. Both ends set discuslanded and call
// attemptOver(), and only a rest on the sector stores a distance.
class Disc : public GameEntity {
public:
    Disc(Game* g, int player, SharedKinds k) : GameEntity(g), player_(player), k_(std::move(k)) {}

    void create() override {
        friction = kFriction;
        frameSpeed = 0.25;
    }

    void update() override {
        GameState& s = gs();
        // viewzoomed lets this happen once an attempt; resetAttempt() brings back both the flag
        // and the inset's source.
        if (y <= kZoomOutLine && s.viewzoomed == 1) {
            s.viewzoomed = 0;
            world().cameras().inset.source = kWholeField;
        }
        if (net_) {
            // Caught in the net: the disc shakes with it, never pushed off it.
            x = net_->x + inNet_.x;
            y = net_->y + inNet_.y;
            return;
        }
        // The whole path since the last step is tested, so a net passed between two positions
        // still stops the disc.
        if (Entity* cage = world().firstOnSegment(k_->cage, x, y, xprevious, yprevious)) {
            hitCage(*cage);
            return;
        }
        // Without the discuslanded test a resting disc would score and call attemptOver() again on
        // every update.
        if (speed <= 0 && s.discuslanded == 0) comeToRest();
    }

    void draw(Canvas& c) const override {
        c.sprite(sprite, world().sprites().wrapFrame(sprite, frame), x, y, 1, 1,
                 direction() - 90);
    }

    void describe(FieldList& out) const override { out.push_back({"player", player_}); }

private:
    // Starts again from the last position and walks forward a pixel at a time, looking one step
    // ahead; at speed 3.15 that is at most four steps. The second loop matters when the disc
    // already touches the net where the first one ends.
    void hitCage(Entity& cage) {
        GameState& s = gs();
        x = xprevious;
        y = yprevious;
        // Up to the net, then back off it so that the disc lies beside it.
        double dx = dcos(direction()), dy = -dsin(direction());
        for (int i = 0; i < speed && !touchesAt(cage, x + dx, y + dy); ++i) x += dx, y += dy;
        for (int i = 0; i < kMaxBackSteps && touchesAt(cage, x, y); ++i) x -= dx, y -= dy;
        speed = 0;
        frameSpeed = 0;
        s.discuslanded = 1;
        net_ = &cage;
        // Taken before the shake starts, so a cage moved by (8, 8) carries the disc by the same
        // amount.
        inNet_ = {x - cage.x, y - cage.y};
        if (s.foulthrow != 2) {
            s.foulthrow = 2;
            game().stopSound("snd_Launch");
            game().play("snd_Fault");
            cage.setTimer(0, 1);
            attemptOver(game(), k_->frame);
        }
    }

    bool touchesAt(const Entity& cage, double px, double py) const {
        return world().wouldTouch(*this, px, py, cage.kind()) == &cage;
    }

    void comeToRest() {
        GameState& s = gs();
        s.discuslanded = 1;
        frameSpeed = 0;
        attemptOver(game(), k_->frame);
        game().stopSound("snd_Launch");
        // The sector is tested only here, where the disc rests. A foul returns without storing a
        // distance, so the attempt keeps its -1.
        if (!world().wouldTouch(*this, x, y, k_->legal)) {
            if (s.foulthrow != 3) {
                game().play("snd_Fault");
                s.foulthrow = 3;
            }
            return;
        }
        game().play("snd_Land");
        // Measured from the circle's outer rim, not its centre. A distance of 45.678 m goes in as
        // 45.68, under the attempt number that Continue has not yet moved on.
        double metres = (world().boxDistance(*this, kCentre.x, kCentre.y) - kRimOuter) /
                        kPixelsPerMetre;
        attemptResult(s, player_, s.*(k_->frame.attemptNumber[player_ - 1])) = roundHalfUp2(metres);
    }

    // A disc that starts on the net cannot walk back forever.
    static constexpr int kMaxBackSteps = 1000;
    int player_;
    SharedKinds k_;
    // The cage it hit, which lives as long as the scene, and where on it.
    Entity* net_ = nullptr;
    Point inNet_{};
};

class Cage : public GameEntity {
public:
    using GameEntity::GameEntity;
    void timer(int n) override {
        if (n == 0) playSequence(tl_DiscusCageShake);
    }
};

// Shapes only: the field picture shows the sector and the circle.
class Marker : public GameEntity {
public:
    using GameEntity::GameEntity;
    void draw(Canvas&) const override {}
};

}  // namespace

void addDiscusKinds(Game* g, Kinds& kinds) {
    // The references are taken by name before the kinds below are registered, so the names in both
    // places have to match.
    const auto k = std::make_shared<const DiscusKinds>(kinds);
    // The frame's part of the one setup, kept alive with it.
    const std::shared_ptr<const AttemptSetup> frame(k, &k->frame);
    const AttemptKindNames& n = frame->names;
    addKind<AttemptController>(kinds, n.controller, {}, g, frame);
    addAttemptKinds(g, kinds, frame);
    addKind<TapCatcher>(kinds, n.tapCatcher, {"", kTapCatcherShape, 0, {}}, g, k);
    // The pause is given kInput, the timer on which the controller sets input back to 1.
    addPauseKinds(g, kinds,
                  {.pauseButton = n.pauseButton,
                   .resumeButton = "obj_E2ResumeBtn",
                   .controller = n.controller,
                   .inputTimer = AttemptController::kInput,
                   .frozen = {n.controller, "obj_DiscusThrowerP1", "obj_DiscusThrowerP2",
                              "obj_DiscusP1", "obj_DiscusP2", "obj_DiscusCage", n.setButton,
                              n.tapCatcher}});
    const char* throwers[2] = {"obj_DiscusThrowerP1", "obj_DiscusThrowerP2"};
    const char* discs[2] = {"obj_DiscusP1", "obj_DiscusP2"};
    for (int p = 1; p <= 2; ++p) {
        addKind<Thrower>(kinds, throwers[p - 1], {"", "", 10, {}}, g, p, k);
        addKind<Disc>(kinds, discs[p - 1], {"", "spr_Discus", 20, {}}, g, p, k);
    }
    addKind<Cage>(kinds, "obj_DiscusCage", {"", "spr_DiscusCage", 0, {}}, g);
    addKind<Marker>(kinds, "obj_DiscussLegalMask", {"", "msk_DiscusLegal", 0, {}}, g);
    addKind<Marker>(kinds, "obj_DiscusCircleMask", {"", "msk_DiscusCircle", 0, {}}, g);
    addDiscusScreenKind(g, kinds);
}

// Builds its own DiscusKinds for the scene's creation; its names lead to the same kinds as the
// shared one the entities hold. The handler keeps a reference to g, so the game has to outlive the
// scene.
SceneDef discusScene(Game& g) {
    const EventInfo& e = eventInfo(2);
    return {e.scene,
            {{"obj_Event2GUI", 0, 0}},
            [&g, k = DiscusKinds(g.world().kinds())] { createAttemptScene(g, k.frame); },
            e.inset.has_value()};
}

}  // namespace kav
