// The composition root: the whole game, every event in its place.
#pragma once

#include <filesystem>
#include <memory>

#include "shell/game.h"

namespace kav {

// Every sprite, kind and scene of the game, the scenes in their order.
void composeGame(Game& g, GameParts parts);

// The whole game, as both backends run it.
std::unique_ptr<Game> newGame(Host& host, const std::filesystem::path& dataDir,
                              BuildSettings build = defaultBuildSettings());

}  // namespace kav
