// The per-player twins of GameState, reached by player number, so that one
// implementation serves both players.
#pragma once

#include <type_traits>

#include "state/game_state.h"

namespace kav {

// D is double, or const double for what may only be read.
template <class D>
struct PlayerFieldsOf {
    D& ready;
    D& jumpgun;
    D& falsestarts;
    D& win;
    D& newrecord;
    D& step;
    D& currentspeed;
    D& stopped;
    D& currentlaptogo;
    D& previouslaptogo;
};
using PlayerFields = PlayerFieldsOf<double>;

template <class State>
auto playerFieldsOf(State& s, int player) {
    using D = std::conditional_t<std::is_const_v<State>, const double, double>;
    if (player == 2)
        return PlayerFieldsOf<D>{s.readyP2,  s.jumpgunP2,      s.falsestartsP2, s.winP2,
                                 s.newrecordP2, s.stepp2,      s.currentspeedP2, s.stoppedP2,
                                 s.currentlaptogoP2, s.previouslaptogoP2};
    return PlayerFieldsOf<D>{s.readyP1,  s.jumpgunP1,      s.falsestartsP1, s.winP1,
                             s.newrecordP1, s.stepp1,      s.currentspeedP1, s.stoppedP1,
                             s.currentlaptogoP1, s.previouslaptogoP1};
}

inline PlayerFields playerFields(GameState& s, int player) { return playerFieldsOf(s, player); }
inline PlayerFieldsOf<const double> playerFields(const GameState& s, int player) {
    return playerFieldsOf(s, player);
}

inline int otherPlayer(int player) { return player == 1 ? 2 : 1; }

}  // namespace kav
