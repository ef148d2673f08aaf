// The windowed backend: a window, mouse and fingers as touch points, the audio
// device, the real clock.
#pragma once

#include <optional>
#include <string>

#include "platform/game_interface.h"
#include "platform/sdl/desktop_services.h"

namespace kav {

struct WindowOptions {
    std::optional<DisplaySize> display;  // the window's size; else the largest that fits
    std::string fontPath;
    DesktopServiceSettings services;
};

// Runs until the window is closed or the process is told to stop; returns the
// exit status.
int runWindow(const WindowOptions& options, const GameMaker& makeGame);

}  // namespace kav
