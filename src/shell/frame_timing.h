#pragma once

namespace kav {
class Game;
// The event controllers' early update: the frame-time factor, 1.0 at 60
// frames per second, kept while the system has suspended the app.
void updateDelta(Game& g);
}  // namespace kav
