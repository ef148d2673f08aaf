// Start-up, the loading scene, the menus and the records screen.
#pragma once

#include <vector>

#include "platform/runtime/world.h"

namespace kav {
class Game;
class Kinds;
class SpriteStore;

void addShellSprites(SpriteStore& sprites);
void addShellKinds(Game* g, Kinds& kinds);
// Init_Game, rm_Loading, rm_MainMenu, rm_EventsMenu, rm_Records, in that order.
std::vector<SceneDef> shellScenes(Game& g);

}  // namespace kav
