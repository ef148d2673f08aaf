// What the desktop's services are told of this game: its four boards, its
// house adverts and its own addresses.
#pragma once

#include <filesystem>

#include "platform/sdl/desktop_services.h"
#include "shell/game.h"

namespace kav {

DesktopServiceSettings desktopServiceSettings(const BuildSettings& build,
                                              const std::filesystem::path& dataDir);

}  // namespace kav
