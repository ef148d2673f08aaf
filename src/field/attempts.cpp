/*
 * Runs a field event's three attempts a player, from the slider to the final results, and reads
 * what differs between events from one shared setup. The Set button removes the slider and starts
 * a timer on the controller, which then puts out the tap catcher. The event's own code plays the
 * attempt, stores its result and calls attemptOver(), whose timer brings Continue. Continue wakes
 * the controller again, which either resets the field for the next attempt or compares the bests.
 * The waits are timers on the controller, so it has to stand for the whole scene.
 */
#include "field/attempts.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/runtime/kinds.h"
#include "shell/buttons.h"
#include "shell/frame_timing.h"
#include "shell/pause.h"

namespace kav {

namespace {

constexpr Point kSliderAt{100, 1180};
constexpr Point kSetAt{530, 1180};
constexpr Point kBottomCentre{400, 1180};  // the tap catcher and Continue
// These ends give the values 0.70 and 1.00 in update(). kSliderAt puts a new knob at the left end,
// so every attempt starts at 0.70.
constexpr double kSliderLeft = 100, kSliderRight = 400;

constexpr const char* kKnobShape = "msk_FieldSliderKnob";
constexpr const char* kSetShape = "msk_FieldSetButton";
constexpr const char* kContinueShape = "msk_FieldContinue";

Entity* controllerOf(Game& g, const AttemptSetup& setup) {
    return g.world().first(setup.controller);
}

void createAttemptControls(Game& g, const AttemptSetup& setup, int player) {
    World& w = g.world();
    w.create(setup.figure[player - 1], setup.figureAt.x, setup.figureAt.y);
    for (const Placed& p : setup.perAttempt) w.create(p.kind, p.at.x, p.at.y);
    w.create(setup.slider, kSliderAt.x, kSliderAt.y);
    w.create(setup.setButton, kSetAt.x, kSetAt.y);
}

double bestOf(double a, double b, double c) { return std::max({a, b, c}); }

// The slider sets its event's value from where its knob stands.
class FieldSlider : public GameEntity {
public:
    FieldSlider(Game* g, std::shared_ptr<const AttemptSetup> setup)
        : GameEntity(g), setup_(std::move(setup)) {}
    void held(double px, double) override {
        if (gs().input == 1) x = px;
    }
    // A drag may leave x beyond either end, so it is clamped before the value is taken from it. A
    // knob at 250 gives 250 / 1000 + 0.6 = 0.85.
    void update() override {
        x = std::clamp(x, kSliderLeft, kSliderRight);
        gs().*(setup_->sliderValue) = roundHalfUp2(x / 1000 + 0.6);
    }
    void draw(Canvas& c) const override {
        c.line(kSliderLeft, kSliderAt.y, kSliderRight, kSliderAt.y, 8, colors::white);
        // The white rim shows on the knob's left, right and lower edges.
        c.rect(x - 52, y - 33, x + 52, y + 37, colors::white);
        c.rect(x - 50, y - 35, x + 50, y + 35, colors::yellow);
    }

private:
    std::shared_ptr<const AttemptSetup> setup_;
};

class FieldSetButton : public GameEntity {
public:
    FieldSetButton(Game* g, std::shared_ptr<const AttemptSetup> setup)
        : GameEntity(g), setup_(std::move(setup)) {}
    void tapped(double, double) override {
        if (gs().input != 1) return;
        // The catcher comes three frames later, so it does not yet stand while this tap is
        // handled. Removing the slider fixes the value at its last update.
        if (Entity* c = controllerOf(game(), *setup_)) c->setTimer(AttemptController::kReady, 3);
        world().destroyAll(setup_->slider);
        destroy();
    }
    void draw(Canvas& c) const override {
        c.circle(x, y, 50, colors::white);
        c.circle(x, y, 48, colors::darkGreen);
        c.text(x, y, "Set", Font::J24, colors::white, HAlign::Center, VAlign::Middle);
    }

private:
    std::shared_ptr<const AttemptSetup> setup_;
};

class ContinueButton : public GameEntity {
public:
    ContinueButton(Game* g, std::shared_ptr<const AttemptSetup> setup)
        : GameEntity(g), setup_(std::move(setup)) {}
    void tapped(double, double) override {
        if (gs().input != 1) return;
        if (Entity* c = controllerOf(game(), *setup_)) c->setTimer(AttemptController::kNext, 1);
        destroy();
    }
    void draw(Canvas& c) const override {
        c.rect(x - 100, y - 50, x + 100, y + 50, colors::white);
        c.rect(x - 98, y - 48, x + 98, y + 48, colors::darkGreen);
        c.text(x, y, "Continue", Font::J18, colors::white, HAlign::Center, VAlign::Middle);
    }

private:
    std::shared_ptr<const AttemptSetup> setup_;
};

}  // namespace

namespace {
// A template, so that one body serves both the const and the writable overload. The attempt is cut
// to a whole number and held to 1 to 3, so 0 gives the first and 4 the third; any player other
// than 2 counts as player 1.
template <class State>
auto& resultOf(State& s, int player, double attempt) {
    int n = std::clamp(static_cast<int>(attempt), 1, 3);
    if (player == 2) return n == 1 ? s.attempt1P2 : n == 2 ? s.attempt2P2 : s.attempt3P2;
    return n == 1 ? s.attempt1P1 : n == 2 ? s.attempt2P1 : s.attempt3P1;
}
}  // namespace

double& attemptResult(GameState& s, int player, double attempt) {
    return resultOf(s, player, attempt);
}

double attemptResult(const GameState& s, int player, double attempt) {
    return resultOf(s, player, attempt);
}

// Adds half a hundredth before flooring: 0.125 becomes 12.5, then 13, then 0.13. A negative half
// also goes up, so -0.125 becomes -0.12.
double roundHalfUp2(double v) { return std::floor(v * 100 + 0.5) / 100; }

void AttemptController::earlyUpdate() { updateDelta(game()); }

void AttemptController::timer(int n) {
    GameState& s = gs();
    const AttemptSetup& a = setup();
    switch (n) {
        case kShowContinue:
            // A foul can end an attempt with the catcher still standing over Continue's place and
            // with input at 0, which would make Continue ignore its tap.
            world().destroyAll(a.tapCatcher);
            world().destroyAll(a.pauseButton);
            world().create(a.continueButton, kBottomCentre.x, kBottomCentre.y);
            s.input = 1;
            break;
        case kNext:
            nextAttempt();
            break;
        case kResults:
            finalResults();
            break;
        case kReady:
            world().create(a.tapCatcher, kBottomCentre.x, kBottomCentre.y);
            s.eventstate = AttemptPhase::kReady;
            break;
        case kInput:
            s.input = 1;
            break;
        default:
            break;
    }
}

// Player 1 throws first; with two players the turns alternate, and the
// results follow player 2's third attempt.
void AttemptController::nextAttempt() {
    GameState& s = gs();
    double& n1 = s.*(setup().attemptNumber[0]);
    double& n2 = s.*(setup().attemptNumber[1]);
    if (!s.twoPlayers()) {
        if (n1 < 3) {
            n1 += 1;
            resetAttempt(1, 1);
        } else {
            setTimer(kResults, 1);
        }
    } else if (s.playerturn == 1) {
        // Player 1's counter moves on before player 2's turn: after the first attempt the counters
        // stand at 2 and 1. It stays at 3 after the last, so only player 2's counter decides when
        // the results are due.
        if (n1 < 3) n1 += 1;
        s.playerturn = 2;
        resetAttempt(1, 2);
    } else if (n2 < 3) {
        n2 += 1;
        s.playerturn = 1;
        resetAttempt(2, 1);
    } else {
        setTimer(kResults, 1);
    }
}

// ended picks whose entities go, next whose figure comes, both counted from 1. The old ones go
// first: with one player both are the same kind, and a later destroyAll() would take the new
// figure too.
void AttemptController::resetAttempt(int ended, int next) {
    GameState& s = gs();
    const AttemptSetup& a = setup();
    s.eventstate = AttemptPhase::kChoose;
    a.resetEventFields(s);
    s.viewzoomed = 1;
    // Undoes the zoom an attempt may have made. The event must have an inset, since it is read
    // without a test.
    world().cameras().inset.source = a.event->inset->source;
    s.input = 1;
    for (KindRef kind : a.removedAtReset[ended - 1]) world().destroyAll(kind);
    world().create(a.pauseButton, kPauseButtonAt.x, kPauseButtonAt.y);
    createAttemptControls(game(), a, next);
}

void AttemptController::finalResults() {
    GameState& s = gs();
    const AttemptSetup& a = setup();
    s.eventstate = AttemptPhase::kFinalResults;
    for (KindRef kind : a.removedAtResults) world().destroyAll(kind);
    // An attempt without a result still holds -1, so any real distance beats it.
    s.bestP1 = bestOf(s.attempt1P1, s.attempt2P1, s.attempt3P1);
    // Only a strictly better best wins; equal bests are a tie and set no record.
    double winning = s.bestP1;
    if (s.twoPlayers()) {
        s.bestP2 = bestOf(s.attempt1P2, s.attempt2P2, s.attempt3P2);
        winning = s.bestP1 > s.bestP2 ? s.bestP1 : s.bestP2 > s.bestP1 ? s.bestP2 : -1;
    }
    double& record = s.*(a.event->record);
    // Here -1 means a tie or no valid attempt. With 40.10 against 40.10 the record is not compared
    // at all, and a distance equal to the record does not replace it.
    if (winning != -1 && winning > record) {
        record = winning;
        s.newrecord = 1;
        game().saveRecord(a.event->number, winning);
    }
    if (s.newrecord == 1) game().play("snd_NewRecord");
    world().destroyAll(a.pauseButton);
    createResultButtons(game());
}

void createAttemptScene(Game& g, const AttemptSetup& setup) {
    GameState& s = g.state;
    s.eventstate = AttemptPhase::kChoose;
    s.playerturn = 1;
    s.input = 1;
    setup.resetEventFields(s);
    s.viewzoomed = 1;
    for (int p = 1; p <= 2; ++p)
        for (int n = 1; n <= 3; ++n) attemptResult(s, p, n) = -1;
    s.*(setup.attemptNumber[0]) = 1;
    s.*(setup.attemptNumber[1]) = 1;
    s.newrecord = 0;
    s.bestP1 = s.bestP2 = -1;
    s.winP1 = s.winP2 = 0;
    s.gamepaused = 0;

    World& w = g.world();
    w.create(setup.controller, 0, 0);
    w.create(setup.pauseButton, kPauseButtonAt.x, kPauseButtonAt.y);
    for (const Placed& p : setup.fixtures) w.create(p.kind, p.at.x, p.at.y);
    createAttemptControls(g, setup, 1);
}

// The event calls this once when an attempt ends, by foul or by result. The attempt counters stay
// as they are until Continue, so a result may still be stored after this call, as the discus does.
void attemptOver(Game& g, const AttemptSetup& setup) {
    g.state.eventstate = AttemptPhase::kResult;
    if (Entity* c = controllerOf(g, setup)) c->setTimer(AttemptController::kShowContinue, 60);
}

void addAttemptShapes(SpriteStore& sprites) {
    // The drawn knob, the drawn circle and the drawn box are the tap areas.
    sprites.add(kKnobShape, {solidImage(101, 71)}, 50, 35, MaskMode::FullImage);
    Image set(101, 101);
    set.fillCircle(50.5, 50.5, 50.5, colors::white);
    sprites.add(kSetShape, {std::move(set)}, 50, 50);
    sprites.add(kContinueShape, {solidImage(201, 101)}, 100, 50, MaskMode::FullImage);
    // Never drawn: the image only gives the shape its size.
    sprites.addLazy(
        kTapCatcherShape, [] { return std::vector<Image>{Image(800, 1280)}; },
        static_cast<int>(kBottomCentre.x), static_cast<int>(kBottomCentre.y), MaskMode::FullImage);
}

// Fills only the names and the references taken from them. The event adds the figures, lists,
// counters, slider value, event row and reset function before the first scene, since the frame
// uses them without a null test.
AttemptSetup::AttemptSetup(Kinds& kinds, const AttemptKindNames& n)
    : names(n),
      controller(kinds.ref(n.controller)),
      pauseButton(kinds.ref(n.pauseButton)),
      continueButton(kinds.ref(n.continueButton)),
      tapCatcher(kinds.ref(n.tapCatcher)),
      slider(kinds.ref(n.slider)),
      setButton(kinds.ref(n.setButton)) {}

void addAttemptKinds(Game* g, Kinds& kinds, const std::shared_ptr<const AttemptSetup>& setup) {
    const AttemptKindNames& n = setup->names;
    addKind<FieldSlider>(kinds, n.slider, {"", kKnobShape, 5, {}}, g, setup);
    addKind<FieldSetButton>(kinds, n.setButton, {"", kSetShape, 5, {}}, g, setup);
    addKind<ContinueButton>(kinds, n.continueButton, {"", kContinueShape, 100, {}}, g, setup);
}

}  // namespace kav
