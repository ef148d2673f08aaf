// The windowed backend: a window, mouse and fingers as touch points, the audio
// device, the real clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/game_interface.h"
#include "platform/sdl/desktop_services.h"

namespace kav {

// Which of SDL's renderers draws the window: the software one needs the least
// memory and starts soonest; the GPU one spares the CPU the stretch.
enum class RendererChoice { Software, Gpu };

struct WindowOptions {
    std::optional<DisplaySize> display;  // the window's size; else the largest that fits
    std::string fontPath;                // UTF-8, as SDL takes it
    DesktopServiceSettings services;
    std::string recordPath;              // UTF-8: where to write the session as a script; empty: nowhere
    std::optional<std::uint64_t> seed;   // a recording's seed; else one at random
    RendererChoice renderer = RendererChoice::Software;
};

// Runs until the window is closed or the process is told to stop; returns the
// exit status.
int runWindow(const WindowOptions& options, const GameMaker& makeGame);

}  // namespace kav
