#include "platform/sdl/window.h"

#include <SDL.h>

#include <cstdio>
#include <memory>

#include "platform/gfx/fonts.h"
#include "platform/gfx/rasterizer.h"
#include "platform/runtime/world.h"
#include "platform/sdl/frame_pacer.h"
#include "platform/sdl/surface_fit.h"
#include "platform/sdl/touch_input.h"
#include "platform/sdl/window_host.h"
#include "platform/sdl/window_session.h"

namespace kav {

namespace {

std::unique_ptr<FontCache> loadFonts(const std::string& path) {
    try {
        return std::make_unique<FontCache>(path);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kavindor: %s\n", e.what());
        return nullptr;
    }
}

// One event to the touches, the suspension or the fitting; false to stop.
bool handleEvent(const SDL_Event& ev, Suspension& suspension, TouchInput& touch, SurfaceFit& fit) {
    suspension.feed(ev);
    switch (ev.type) {
        case SDL_QUIT:  // also SIGINT and SIGTERM
            return false;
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
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                fit.resize(ev.window.data1, ev.window.data2);
            break;
        default:
            break;
    }
    return true;
}

bool handlePendingEvents(WindowHost& host, TouchInput& touch, SurfaceFit& fit) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
        if (!handleEvent(ev, host.suspension(), touch, fit)) return false;
    return true;
}

// Nothing runs and nothing is drawn until the window is back; the process
// sleeps in the wait. False when told to stop meanwhile.
bool sleepWhileSuspended(WindowHost& host, TouchInput& touch, SurfaceFit& fit) {
    host.stopClock();
    bool running = true;
    SDL_Event ev;
    while (running && host.suspension().idle() && SDL_WaitEvent(&ev))
        running = handleEvent(ev, host.suspension(), touch, fit);
    host.startClock();
    return running;
}

void runFrame(WindowHost& host, TouchInput& touch, GameInterface& game) {
    host.beginFrame();
    touch.feed(game.world().touches);
    game.frame();
    host.suspension().frameRan();
}

// The frame at canvas resolution, then stretched into its place in the window.
void present(WindowSession& sdl, Rasterizer& rasterizer, const World& world, const SurfaceFit& fit) {
    SDL_SetRenderTarget(sdl.renderer, sdl.surface);
    rasterizer.render(world.drawList());
    // Switching back to the window resets viewport, clip and scale.
    SDL_SetRenderTarget(sdl.renderer, nullptr);
    SDL_RenderSetViewport(sdl.renderer, nullptr);
    SDL_RenderSetClipRect(sdl.renderer, nullptr);
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    const PixelRect& d = fit.destination();
    const SDL_Rect dest{d.x, d.y, d.w, d.h};
    SDL_RenderCopy(sdl.renderer, sdl.surface, nullptr, &dest);
    SDL_RenderPresent(sdl.renderer);
}

}  // namespace

int runWindow(const WindowOptions& options, const GameMaker& makeGame) {
    WindowSession sdl;
    if (!sdl.startVideo() || !sdl.openWindow(options.display ? *options.display : defaultWindowSize()))
        return 1;
    std::unique_ptr<FontCache> fonts = loadFonts(options.fontPath);
    if (!fonts) return 1;

    SteadyClock clock;
    WindowHost host(sdl.windowSize(), clock);
    std::unique_ptr<GameInterface> game = makeGame(host);
    game->start();
    World& world = game->world();
    Rasterizer rasterizer(sdl.renderer, world.sprites(), *fonts);
    if (!sdl.makeSurface(world.surfaceW(), world.surfaceH())) return 1;

    const DisplaySize size = sdl.windowSize();
    SurfaceFit fit(world.fit, size.w, size.h);
    TouchInput touch(fit);
    // The game counts its delays in frames, so the loop keeps 60 per second
    // itself: a display's refresh may be another rate, and a virtual display's
    // claimed vsync is none at all. Vsync, where real, only spares tearing.
    FramePacer pacer(clock);

    while (handlePendingEvents(host, touch, fit)) {
        if (host.suspension().idle()) {
            if (!sleepWhileSuspended(host, touch, fit)) break;
            pacer.restart();
            continue;
        }
        runFrame(host, touch, *game);
        if (!host.suspended()) present(sdl, rasterizer, world, fit);
        pacer.waitForNextFrame();
    }
    fonts->releaseTextures(sdl.renderer);
    return 0;
}

}  // namespace kav
