// What the desktop's services are told of this game: its four boards, its
// house adverts and its own addresses.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/sdl/desktop_services.h"
#include "platform/sdl/window.h"
#include "shell/game.h"

namespace kav {

DesktopServiceSettings desktopServiceSettings(const BuildSettings& build,
                                              const std::filesystem::path& dataDir);

// --renderer's value, "gpu" or "software"; nothing for anything else.
std::optional<RendererChoice> parseRenderer(std::string_view name);

}  // namespace kav
