// The race frame both races run: marks, Ready, Set, the gun after a random
// delay, false starts with a warning and a restart, disqualification, the
// finish with its record, and the end of the race. Each race plugs in its own
// kinds, positions, record and extra steps.
#pragma once

#include <array>
#include <utility>

#include "platform/gfx/image.h"
#include "shell/game.h"

namespace kav {

// The phases of a race, as `eventstate` holds them.
struct RacePhase {
    static constexpr int kFalseStart = -1;  // being dealt with: a restart or the end follows
    static constexpr int kToMarks = 0;      // the runners go to their marks
    static constexpr int kSettling = 1;     // every runner is on its mark; Ready follows
    static constexpr int kReady = 2;
    static constexpr int kSet = 3;
    static constexpr int kGo = 4;           // the gun has fired and "Go!" shows
    static constexpr int kRunning = 5;
    static constexpr int kFinished = 6;     // a runner has finished; the result shows
};

// A race's kinds are taken at registration (see KindRef), so a race holds its
// setup by value.
struct RaceSetup {
    KindRef controller;
    KindRef runner[2];      // P1's kind, P2's kind
    Point start[2];         // where the runners start, at creation and restart
    double markX = 0;       // where a runner is put on reaching its mark
    KindRef pauseButton;
    Point restartPause;     // where the restart puts the pause button
    // The players' controls, gone once the race is over; unused slots name no kind.
    std::array<KindRef, 8> controls{};
    // Its row in the events' table: the record a finish is compared with.
    const EventInfo* event = nullptr;
    // Where no record is stored, the first finish sets one whatever its time;
    // otherwise a finish must be faster than the no-record value too.
    bool firstFinishSetsRecord = false;
};

// The race controller owns timers 0 to 6 of the procedure.
class RaceController : public GameEntity {
public:
    RaceController(Game* g, RaceSetup setup) : GameEntity(g), setup_(std::move(setup)) {}

    void earlyUpdate() override;
    void timer(int n) override;

    enum Timer { kReady = 0, kSet = 1, kGun = 2, kGoShown = 3, kRestart = 4, kEnd = 5, kInput = 6 };

protected:
    // The race's own steps at the gun and at the restart after a warning.
    virtual void atGun() {}
    virtual void atRestart() {}
    const RaceSetup& setup() const { return setup_; }

private:
    void restart();
    void endRace();
    RaceSetup setup_;
};

// A runner's handler while it touches its start shape. `onMark` is the race's
// own step for a runner reaching its mark, `stopOffender` its step for a runner
// that false-starts.
template <class OnMark, class StopOffender>
void startShapeTouched(Game& g, const RaceSetup& setup, int player, OnMark onMark,
                       StopOffender stopOffender);

// What both races' scene creations set before their entities exist.
void resetRaceFields(GameState& s);

// The parts of the handler that do not depend on the race.
void reachMarkCommon(Game& g, const RaceSetup& setup, int player);
void falseStartCommon(Game& g, const RaceSetup& setup, int player);

// A runner's finish, in every frame it touches the line: the first finish
// decides the race, compares its time with the record and ends the race 120
// frames later. Once both players have finished, the race is a tie.
void finishRace(Game& g, const RaceSetup& setup, int player);

template <class OnMark, class StopOffender>
void startShapeTouched(Game& g, const RaceSetup& setup, int player, OnMark onMark,
                       StopOffender stopOffender) {
    const double phase = g.state.eventstate;
    if (phase == RacePhase::kToMarks) {
        onMark();
        reachMarkCommon(g, setup, player);
    } else if (phase == RacePhase::kSettling || phase == RacePhase::kReady ||
               phase == RacePhase::kSet) {
        stopOffender();
        falseStartCommon(g, setup, player);
    }
    // After the gun a runner crosses its start shape freely.
}

}  // namespace kav
