// The 1500 m race.
#pragma once

#include "platform/runtime/world.h"

namespace kav {
class Game;
class Kinds;
class SpriteStore;

void addMiddleSprites(SpriteStore& sprites);
void addMiddleKinds(Game* g, Kinds& kinds);
SceneDef middleScene(Game& g);

}  // namespace kav
