// The start procedure both races run: marks, Ready, Set, the gun after a random
// delay, false starts with a warning and a restart, disqualification, and the
// end of the race. Each race plugs in its own kinds, positions and extra steps.
#pragma once

#include <utility>

#include "platform/gfx/image.h"
#include "shell/game.h"

namespace kav {

// A race's kinds are taken at registration (see KindRef), so a race holds its
// setup by value.
struct RaceSetup {
    KindRef controller;
    KindRef runner[2];      // P1's kind, P2's kind
    Point start[2];         // where the runners start, at creation and restart
    double markX = 0;       // where a runner is put on reaching its mark
    KindRef pauseButton;
    Point restartPause;     // where the restart puts the pause button
    KindRef feet;           // the players' buttons, gone once the race is over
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

template <class OnMark, class StopOffender>
void startShapeTouched(Game& g, const RaceSetup& setup, int player, OnMark onMark,
                       StopOffender stopOffender) {
    double phase = g.state.eventstate;
    if (phase == 0) {
        onMark();
        reachMarkCommon(g, setup, player);
    } else if (phase == 1 || phase == 2 || phase == 3) {
        stopOffender();
        falseStartCommon(g, setup, player);
    }
    // After the gun a runner crosses its start shape freely.
}

}  // namespace kav
