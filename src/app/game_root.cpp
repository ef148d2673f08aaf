// The composition root: the one file that knows every event. The shell and the
// events know only the shell's game interface.
#include "app/game_root.h"

#include "field/field.h"
#include "middle/middle.h"
#include "shell/game.h"
#include "shell/shell.h"
#include "sprint/sprint.h"

namespace kav {

void composeGame(Game& g, GameParts parts) {
    addShellSprites(parts.sprites);
    addSprintSprites(parts.sprites);
    addFieldSprites(parts.sprites);
    addMiddleSprites(parts.sprites);

    addShellKinds(&g, parts.kinds);
    addSprintKinds(&g, parts.kinds);
    addFieldKinds(&g, parts.kinds);
    addMiddleKinds(&g, parts.kinds);

    // The order is the game's: the boot scene first, then the one each moves on to.
    for (SceneDef& s : shellScenes(g)) parts.scenes.push_back(std::move(s));
    parts.scenes.push_back(dashScene(g));
    parts.scenes.push_back(discusScene(g));
    parts.scenes.push_back(longJumpScene(g));
    parts.scenes.push_back(middleScene(g));
}

std::unique_ptr<Game> newGame(Host& host, const std::filesystem::path& dataDir,
                              BuildSettings build) {
    return std::make_unique<Game>(host, dataDir, std::move(build), composeGame);
}

}  // namespace kav
