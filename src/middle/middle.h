// The 1500 m race.
#pragma once

#include "platform/runtime/world.h"

namespace kav {
class Game;
class Kinds;

void addMiddleKinds(Game* g, Kinds& kinds);
SceneDef middleScene(Game& g);

}  // namespace kav
