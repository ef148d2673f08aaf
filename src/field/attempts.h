// The attempt frame both field events run: three attempts a player, players
// taking turns on one field, a result shown for a second before Continue, and
// the final results with the winner and the record. Each event plugs in its
// own kinds, reset lists and positions.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/draw_list.h"
#include "platform/gfx/image.h"
#include "platform/runtime/kinds.h"
#include "shell/game.h"

namespace kav {

class SpriteStore;

// The phases of an attempt, as `eventstate` holds them.
struct AttemptPhase {
    static constexpr int kChoose = 0;        // the slider and Set stand
    static constexpr int kReady = 1;         // the tap catcher waits for the start
    static constexpr int kRotating = 2;      // the discus thrower turns
    static constexpr int kResult = 3;        // the attempt is over; Continue follows
    static constexpr int kFinalResults = 4;  // every attempt is over
};

struct Placed {
    KindRef kind;
    Point at;
};

// The names of the kinds every field event has, registered by addAttemptKinds
// (all but the controller and the tap catcher, which are the event's own).
struct AttemptKindNames {
    const char* controller;
    const char* pauseButton;
    const char* continueButton;
    const char* tapCatcher;
    const char* slider;
    const char* setButton;
};

// An event's kinds are taken at registration (see KindRef). One setup is made
// per event and shared by the frame's entities, so creating one copies nothing.
struct AttemptSetup {
    AttemptSetup(Kinds& kinds, const AttemptKindNames& names);
    AttemptKindNames names;
    KindRef controller;
    KindRef pauseButton;
    KindRef continueButton;
    KindRef tapCatcher;
    KindRef slider;
    KindRef setButton;
    KindRef figure[2];  // P1's kind, P2's kind: created for each of the player's attempts
    Point figureAt;
    std::vector<Placed> fixtures;    // created once, after the pause button
    std::vector<Placed> perAttempt;  // created after the figure, at the start of every attempt
    std::vector<KindRef> removedAtReset[2];  // the entities of the player whose attempt ended
    std::vector<KindRef> removedAtResults;
    double GameState::*attemptNumber[2] = {};  // P1's, P2's: 1 to 3
    double GameState::*sliderValue = nullptr;  // what the slider sets, 0.70 to 1.00
    // Its row in the events' table: the record, and the inset camera that
    // every attempt starts with.
    const EventInfo* event = nullptr;
    // The event's own fields, as every attempt starts them.
    void (*resetEventFields)(GameState&) = nullptr;
};

// The result of a player's attempt, 1 to 3.
double& attemptResult(GameState& s, int player, double attempt);
double attemptResult(const GameState& s, int player, double attempt);
// Half up at the second decimal, as settings and distances are kept.
double roundHalfUp2(double v);

// The controller owns timers 0 to 4 of the frame.
class AttemptController : public GameEntity {
public:
    AttemptController(Game* g, std::shared_ptr<const AttemptSetup> setup)
        : GameEntity(g), setup_(std::move(setup)) {}

    void earlyUpdate() override;
    void timer(int n) override;

    enum Timer { kShowContinue = 0, kNext = 1, kResults = 2, kReady = 3, kInput = 4 };

protected:
    const AttemptSetup& setup() const { return *setup_; }

private:
    void nextAttempt();
    void resetAttempt(int ended, int next);
    void finalResults();
    std::shared_ptr<const AttemptSetup> setup_;
};

// What a scene creation of a field event sets and creates.
void createAttemptScene(Game& g, const AttemptSetup& setup);

// An event's part of an attempt's end: sets the phase and, a second later,
// the Continue button.
void attemptOver(Game& g, const AttemptSetup& setup);

// The shapes of the slider's knob, the Set button and the Continue button,
// and the tap catcher's: the whole canvas around its place at (400, 1180).
void addAttemptShapes(SpriteStore& sprites);
inline constexpr const char* kTapCatcherShape = "msk_FieldTapCatcher";
// The slider, the Set button and the Continue button of an event; its
// controller, figure, tap catcher and pause kinds are the event's own.
void addAttemptKinds(Game* g, Kinds& kinds, const std::shared_ptr<const AttemptSetup>& setup);

}  // namespace kav
