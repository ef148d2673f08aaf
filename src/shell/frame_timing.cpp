/*
 * Stores the last frame's length as a factor: 16667 us gives about 1.0.
 */
#include "shell/frame_timing.h"

#include "shell/game.h"

namespace kav {

void updateDelta(Game& g) {
    if (!g.host().suspended()) g.state.delta = 0.00006 * static_cast<double>(g.host().lastFrameUs());
}

}  // namespace kav
