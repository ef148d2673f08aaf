// The field events: the discus and the long jump.
#pragma once

#include "platform/runtime/world.h"

namespace kav {
class Game;
class Kinds;
class SpriteStore;

void addFieldSprites(SpriteStore& sprites);
void addFieldKinds(Game* g, Kinds& kinds);
SceneDef discusScene(Game& g);
SceneDef longJumpScene(Game& g);

}  // namespace kav
