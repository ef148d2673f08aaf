// The 1500 m screen: the track, its lines, the gauges, the clocks and every
// text of the race.
#pragma once

namespace kav {
class Game;
class Kinds;

void addMiddleScreenKind(Game* g, Kinds& kinds);

}  // namespace kav
