#include "platform/sdl/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

#include "platform/gfx/fonts.h"
#include "platform/gfx/rasterizer.h"
#include "platform/runtime/world.h"
#include "platform/sdl/desktop_services.h"
#include "platform/sdl/sdl_audio.h"

namespace kav {

namespace {

class WindowHost : public Host {
public:
    WindowHost(DisplaySize display) : display_(display) {
        start_ = SDL_GetPerformanceCounter();
        last_ = start_;
        freq_ = SDL_GetPerformanceFrequency();
    }
    std::uint64_t millis() override {
        return (SDL_GetPerformanceCounter() - start_) * 1000 / freq_;
    }
    std::uint64_t lastFrameUs() override { return lastFrameUs_; }
    bool suspended() override { return minimised_ || background_; }
    std::uint64_t entropy() override {
        std::random_device rd;
        return (static_cast<std::uint64_t>(rd()) << 32) ^ rd() ^ SDL_GetPerformanceCounter();
    }
    DisplaySize display() override { return display_; }
    SoundOut& sound() override { return audio_; }
    Services& services() override { return services_; }

    void beginFrame() {
        std::uint64_t now = SDL_GetPerformanceCounter();
        lastFrameUs_ = (now - last_) * 1000000 / freq_;
        last_ = now;
    }

    bool minimised_ = false;
    bool background_ = false;

private:
    DisplaySize display_;
    std::uint64_t start_, last_, freq_;
    std::uint64_t lastFrameUs_ = 16667;
    SdlAudio audio_;
    DesktopServices services_;
};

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

// Touch points: the left mouse button is point 0; fingers take the first free
// points of 0 to 4.
class TouchInput {
public:
    void mapTo(const ViewFit& fit, DisplaySize d) {
        fit_ = fit;
        display_ = d;
    }
    void mouseDown(double px, double py) { down(0, px, py); }
    void mouseMove(double px, double py) {
        if (points_[0].down && fingers_[0] == kMouse) at(0, px, py);
    }
    void mouseUp() {
        if (fingers_[0] == kMouse) up(0);
    }
    void fingerDown(SDL_FingerID id, double fx, double fy) {
        for (int p = 0; p < kTouchPoints; ++p)
            if (fingers_[p] == kNone) {
                down(p, fx * display_.w, fy * display_.h);
                fingers_[p] = id;
                return;
            }
    }
    void fingerMove(SDL_FingerID id, double fx, double fy) {
        for (int p = 0; p < kTouchPoints; ++p)
            if (fingers_[p] == id) at(p, fx * display_.w, fy * display_.h);
    }
    void fingerUp(SDL_FingerID id) {
        for (int p = 0; p < kTouchPoints; ++p)
            if (fingers_[p] == id) up(p);
    }
    void feed(World& w) {
        for (int p = 0; p < kTouchPoints; ++p) w.touches[p] = points_[p];
        for (TouchPoint& t : points_) t.pressed = false;
    }

private:
    static constexpr SDL_FingerID kNone = -1, kMouse = -2;
    void down(int p, double px, double py) {
        at(p, px, py);
        points_[p].down = points_[p].pressed = true;
        fingers_[p] = kMouse;
    }
    void at(int p, double px, double py) {
        points_[p].x = px * fit_.vw / display_.w + fit_.xpos;
        points_[p].y = py * fit_.vh / display_.h;
    }
    void up(int p) {
        points_[p].down = false;
        fingers_[p] = kNone;
    }
    ViewFit fit_;
    DisplaySize display_;
    TouchPoint points_[kTouchPoints];
    SDL_FingerID fingers_[kTouchPoints] = {kNone, kNone, kNone, kNone, kNone};
};

struct SdlSession {
    ~SdlSession() {
        if (target) SDL_DestroyTexture(target);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* target = nullptr;
};

}  // namespace

int runWindow(const WindowOptions& options, const GameMaker& makeGame) {
    // Touches must not arrive a second time as mouse events, nor clicks as touches.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "kavindor: cannot start video: %s\n", SDL_GetError());
        return 1;
    }
    SdlSession sdl;
    DisplaySize size = options.display ? *options.display : defaultWindowSize();
    sdl.window = SDL_CreateWindow("Kavindor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  size.w, size.h, SDL_WINDOW_SHOWN);
    if (!sdl.window) {
        std::fprintf(stderr, "kavindor: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    sdl.renderer = SDL_CreateRenderer(
        sdl.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!sdl.renderer)
        sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!sdl.renderer) {
        std::fprintf(stderr, "kavindor: cannot draw in the window: %s\n", SDL_GetError());
        return 1;
    }
    std::unique_ptr<FontCache> fonts;
    try {
        fonts = std::make_unique<FontCache>(options.fontPath);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kavindor: %s\n", e.what());
        return 1;
    }

    WindowHost host(size);
    std::unique_ptr<GameInterface> game = makeGame(host);
    game->start();
    World& world = game->world();
    Rasterizer rasterizer(sdl.renderer, world.sprites(), *fonts);
    sdl.target = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_RGBA8888,
                                   SDL_TEXTUREACCESS_TARGET, world.surfaceW(), world.surfaceH());
    if (!sdl.target) {
        std::fprintf(stderr, "kavindor: cannot make the render surface: %s\n", SDL_GetError());
        return 1;
    }
    TouchInput touch;
    touch.mapTo(world.fit, size);
    // Without vsync (a software renderer, a virtual display) pace frames at 60
    // per second ourselves.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl.renderer, &info);
    const bool paced = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    const std::uint64_t freq = SDL_GetPerformanceFrequency();
    std::uint64_t frameStart = SDL_GetPerformanceCounter();

    bool running = true;
    while (running) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            switch (ev.type) {
                case SDL_QUIT:  // also SIGINT and SIGTERM
                    running = false;
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (ev.button.button == SDL_BUTTON_LEFT) touch.mouseDown(ev.button.x, ev.button.y);
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (ev.button.button == SDL_BUTTON_LEFT) touch.mouseUp();
                    break;
                case SDL_MOUSEMOTION:
                    touch.mouseMove(ev.motion.x, ev.motion.y);
                    break;
                case SDL_FINGERDOWN:
                    touch.fingerDown(ev.tfinger.fingerId, ev.tfinger.x, ev.tfinger.y);
                    break;
                case SDL_FINGERMOTION:
                    touch.fingerMove(ev.tfinger.fingerId, ev.tfinger.x, ev.tfinger.y);
                    break;
                case SDL_FINGERUP:
                    touch.fingerUp(ev.tfinger.fingerId);
                    break;
                case SDL_APP_WILLENTERBACKGROUND:
                    host.background_ = true;
                    break;
                case SDL_APP_DIDENTERFOREGROUND:
                    host.background_ = false;
                    break;
                case SDL_WINDOWEVENT:
                    if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                        ev.window.event == SDL_WINDOWEVENT_HIDDEN)
                        host.minimised_ = true;
                    if (ev.window.event == SDL_WINDOWEVENT_RESTORED ||
                        ev.window.event == SDL_WINDOWEVENT_SHOWN ||
                        ev.window.event == SDL_WINDOWEVENT_EXPOSED)
                        host.minimised_ = false;
                    break;
                default:
                    break;
            }
        }
        if (!running) break;
        host.beginFrame();
        touch.feed(world);
        game->frame();
        SDL_SetRenderTarget(sdl.renderer, sdl.target);
        rasterizer.render(world.drawList());
        // Switching back to the window resets viewport, clip and scale.
        SDL_SetRenderTarget(sdl.renderer, nullptr);
        SDL_RenderSetViewport(sdl.renderer, nullptr);
        SDL_RenderSetClipRect(sdl.renderer, nullptr);
        SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(sdl.renderer);
        SDL_RenderCopy(sdl.renderer, sdl.target, nullptr, nullptr);
        SDL_RenderPresent(sdl.renderer);
        // A hidden window presents at once; don't spin.
        if (host.suspended() || !paced) {
            std::uint64_t spentMs = (SDL_GetPerformanceCounter() - frameStart) * 1000 / freq;
            if (spentMs < 16) SDL_Delay(static_cast<Uint32>(16 - spentMs));
        }
        frameStart = SDL_GetPerformanceCounter();
    }
    fonts->releaseTextures(sdl.renderer);
    return 0;
}

}  // namespace kav
