// The windowed backend: a window, mouse and fingers as touch points, the audio
// device, the real clock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/game_interface.h"
#include "platform/sdl/desktop_services.h"

struct SDL_Rect;
struct SDL_Surface;

namespace kav {

class SurfaceFit;
class WindowHost;

// Which of SDL's renderers draws the window: the software one needs the least
// memory and starts soonest; the GPU one spares the CPU the stretch.
enum class RendererChoice { Software, Gpu };

// What a host that shows the window itself (the web page) does in SDL's
// stead; the desktop has none.
class WindowEmbedding {
public:
    virtual ~WindowEmbedding() = default;
    // Shows a frame: `frame` is the canvas (RGBA32), `fit` where it goes in
    // the window's pixels, black bars around it. `changed`: the canvas's
    // rectangles that may differ from the frame presented last; null: all.
    virtual void present(const SDL_Surface& frame, const SurfaceFit& fit,
                         const std::vector<SDL_Rect>* changed) = 0;
    // Whether the audio device may be opened yet (a page: not before a gesture).
    virtual bool audioAllowed() = 0;
    // F11 and the like: full screen on and off.
    virtual void toggleFullScreen() = 0;
};

struct WindowOptions {
    std::optional<DisplaySize> display;  // the window's size; else the largest that fits
    std::string fontPath;                // UTF-8, as SDL takes it
    DesktopServiceSettings services;
    std::string recordPath;              // UTF-8: where to write the session as a script; empty: nowhere
    std::optional<std::uint64_t> seed;   // a recording's seed; else one at random
    RendererChoice renderer = RendererChoice::Software;
    // The display the game fits its canvas to; else the window's size at start.
    std::optional<DisplaySize> gameDisplay;
    // The window's pixels follow the screen's density (its size stays in points).
    bool highDensity = false;
    // Told after each write that the game keeps (a setting, a score).
    std::function<void()> saved;
    // Opens a web address; else SDL_OpenURL.
    std::function<void(const std::string&)> openUrl;
    WindowEmbedding* embedding = nullptr;
    // Called once, when the first frame has been presented (the benchmark
    // reads its start-up time there).
    std::function<void()> firstFrameShown;
};

// One window run: open() makes the window and starts the game, tick() runs
// one frame. The desktop's loop and the browser's both call tick(), so the
// game steps whole frames the same way under either.
class WindowLoop {
public:
    enum class Tick {
        Ran,   // a frame ran
        Idle,  // suspended, and the game has seen it: no frame, the clock stands
        Quit,  // told to stop
    };

    // Null after saying why on stderr.
    static std::unique_ptr<WindowLoop> open(const WindowOptions& options,
                                            const GameMaker& makeGame);
    ~WindowLoop();
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;

    // Handles the pending events, then runs and shows one frame unless idle.
    Tick tick();
    // Blocks in SDL's event wait until the suspension lifts (no frames run);
    // false when told to stop meanwhile.
    bool waitWhileSuspended();
    // After the last tick: writes the recording's end; the exit status.
    int finish();

    std::uint64_t frames() const;
    std::uint64_t millis() const;
    GameInterface& game();

private:
    struct Parts;
    explicit WindowLoop(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> p_;
};

// The desktop's loop: runs until the window is closed or the process is told
// to stop; returns the exit status. In a browser the page runs the loop
// instead (platform/web/page.h).
int runWindow(const WindowOptions& options, const GameMaker& makeGame);

}  // namespace kav
