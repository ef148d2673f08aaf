// The per-player twins of GameState, reached by player number, so that one
// implementation serves both players.
#pragma once

#include "state/game_state.h"

namespace kav {

struct PlayerFields {
    double& ready;
    double& jumpgun;
    double& falsestarts;
    double& win;
    double& newrecord;
    double& step;
    double& currentspeed;
    double& stopped;
    double& currentlaptogo;
    double& previouslaptogo;
};

inline PlayerFields playerFields(GameState& s, int player) {
    if (player == 2)
        return {s.readyP2,  s.jumpgunP2,      s.falsestartsP2, s.winP2,
                s.newrecordP2, s.stepp2,      s.currentspeedP2, s.stoppedP2,
                s.currentlaptogoP2, s.previouslaptogoP2};
    return {s.readyP1,  s.jumpgunP1,      s.falsestartsP1, s.winP1,
            s.newrecordP1, s.stepp1,      s.currentspeedP1, s.stoppedP1,
            s.currentlaptogoP1, s.previouslaptogoP1};
}

inline int otherPlayer(int player) { return player == 1 ? 2 : 1; }

}  // namespace kav
