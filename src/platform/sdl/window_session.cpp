#include "platform/sdl/window_session.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kav {

namespace {

// The game takes no typed text, so X's input method need not parse the
// locale's whole compose table (about 10 ms of start-up) while SDL starts.
// Put back at once, so what the game launches keeps the user's; a compose
// file the user chose is left alone. Only X has one.
class NoComposeTable {
public:
#if defined(__unix__) && !defined(__EMSCRIPTEN__) && !defined(__ANDROID__)
    NoComposeTable() : chosen_(std::getenv("XCOMPOSEFILE") != nullptr) {
        if (!chosen_) setenv("XCOMPOSEFILE", "/dev/null", 1);
    }
    ~NoComposeTable() {
        if (!chosen_) unsetenv("XCOMPOSEFILE");
    }
    NoComposeTable(const NoComposeTable&) = delete;
    NoComposeTable& operator=(const NoComposeTable&) = delete;

private:
    bool chosen_;
#else
    NoComposeTable() {}
#endif
};

}  // namespace

DisplaySize defaultWindowSize() {
    SDL_Rect usable{0, 0, 800, 1280};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return {500, 800};
    // Leave room for the title bar.
    int h = std::max(200, usable.h - 48);
    int w = static_cast<int>(std::floor(h * 0.625));
    if (w > usable.w) {
        w = usable.w;
        h = static_cast<int>(std::floor(w / 0.625));
    }
    return {w, h};
}

WindowSession::~WindowSession() {
    if (surface) SDL_DestroyTexture(surface);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (canvas) SDL_FreeSurface(canvas);
    if (window) SDL_DestroyWindow(window);
    if (started_) SDL_Quit();
}

bool WindowSession::startVideo() {
    // Touches must not arrive a second time as mouse events, nor clicks as touches.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    bool started;
    {
        const NoComposeTable quicker;
        started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0;
    }
    if (!started) {
        std::fprintf(stderr, "kavindor: cannot start video: %s\n", SDL_GetError());
        return false;
    }
    started_ = true;
    return true;
}

bool WindowSession::startGamepads() {
    // The loop updates the pads itself (Gamepads::update).
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    // Gamepads are a bonus: the game plays on without them.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) return true;
    std::fprintf(stderr, "kavindor: no gamepads: %s\n", SDL_GetError());
    return false;
}

bool WindowSession::openWindow(DisplaySize size, bool gpu, bool highDensity, bool embedded) {
    const Uint32 density = highDensity ? SDL_WINDOW_ALLOW_HIGHDPI : 0;
    if (embedded) {
        window = SDL_CreateWindow("Kavindor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  size.w, size.h, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | density);
        if (!window) {
            std::fprintf(stderr, "kavindor: cannot open a window: %s\n", SDL_GetError());
            return false;
        }
        embedded_ = true;
        return true;
    }
    if (!gpu) {
        // By default SDL backs a software window's framebuffer with an
        // accelerated renderer, which loads the GL driver and its ~85 MB for
        // nothing: a plain shared-memory image is what a software frame wants.
        // A user's own SDL_RENDER_DRIVER or SDL_FRAMEBUFFER_ACCELERATION still
        // wins (SDL_SetHint yields to them).
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    window = SDL_CreateWindow("Kavindor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                              size.h, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | density);
    if (!window) {
        std::fprintf(stderr, "kavindor: cannot open a window: %s\n", SDL_GetError());
        return false;
    }
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (!gpu && driver && SDL_strcasecmp(driver, "software") == 0) {
        // In software the game stretches the frame into the framebuffer
        // itself; makeSurface makes the renderer.
        const SDL_Surface* framebuffer = SDL_GetWindowSurface(window);
        if (framebuffer && framebuffer->format->BytesPerPixel == 4) {
            direct_ = true;
            return true;
        }
    }
    // No vsync asked of the software renderer: the loop paces itself.
    renderer = SDL_CreateRenderer(window, -1,
                                  gpu ? SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                            SDL_RENDERER_TARGETTEXTURE
                                      : SDL_RENDERER_TARGETTEXTURE);
    if (!renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) {
        std::fprintf(stderr, "kavindor: cannot draw in the window: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

bool WindowSession::makeSurface(int w, int h) {
    if (embedded_) {
        // Byte for byte as the automation's screenshots hold their pixels.
        canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = canvas ? SDL_CreateSoftwareRenderer(canvas) : nullptr;
        if (!renderer) {
            std::fprintf(stderr, "kavindor: cannot make the render surface: %s\n", SDL_GetError());
            return false;
        }
        return true;
    }
    if (direct_) {
        // Of the framebuffer's own format, so the stretch copies pixels as they are.
        const SDL_Surface* framebuffer = SDL_GetWindowSurface(window);
        canvas = framebuffer ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, framebuffer->format->format)
                             : nullptr;
        renderer = canvas ? SDL_CreateSoftwareRenderer(canvas) : nullptr;
        if (!renderer) {
            std::fprintf(stderr, "kavindor: cannot make the render surface: %s\n", SDL_GetError());
            return false;
        }
        return true;
    }
    // In software, a surface of the window's own format is stretched into it
    // by SDL's plain nearest-neighbour copy instead of a converting blit.
    Uint32 format = SDL_PIXELFORMAT_RGBA8888;
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) {
        const Uint32 own = SDL_GetWindowPixelFormat(window);
        if (own != SDL_PIXELFORMAT_UNKNOWN && SDL_BYTESPERPIXEL(own) == 4 &&
            !SDL_ISPIXELFORMAT_INDEXED(own) && !SDL_ISPIXELFORMAT_FOURCC(own))
            format = own;
    }
    surface = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!surface) {
        std::fprintf(stderr, "kavindor: cannot make the render surface: %s\n", SDL_GetError());
        return false;
    }
    // The frame is opaque (each one starts from a black clear): it replaces
    // what is under it rather than blending with it.
    SDL_SetTextureBlendMode(surface, SDL_BLENDMODE_NONE);
    return true;
}

// Without a high-density flag on the window, its size in window pixels is the
// renderer's output size too: mouse positions and drawing share one scale.
DisplaySize WindowSession::windowSize() const {
    DisplaySize s;
    SDL_GetWindowSize(window, &s.w, &s.h);
    return s;
}

DisplaySize WindowSession::pixelSize() const {
    DisplaySize s;
    SDL_GetWindowSizeInPixels(window, &s.w, &s.h);
    return s;
}

}  // namespace kav
