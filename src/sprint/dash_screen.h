// The 100 m screen: the track, the clock and every text of the race.
#pragma once

namespace kav {
class Game;
class Kinds;

void addDashScreenKind(Game* g, Kinds& kinds);

}  // namespace kav
