// The boot scene, which sets the game up, and the loading scene after it.
#pragma once

#include "platform/runtime/world.h"

namespace kav {
class Game;
class Kinds;

void addBootKinds(Game* g, Kinds& kinds);
SceneDef bootScene(Game& g);
SceneDef loadingScene(Game& g);

}  // namespace kav
