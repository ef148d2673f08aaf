#include "platform/sdl/window.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "platform/gfx/fonts.h"
#include "platform/gfx/frame_scale.h"
#include "platform/gfx/rasterizer.h"
#include "platform/headless/automation.h"
#include "platform/portable/utf8_path.h"
#include "platform/runtime/world.h"
#include "platform/sdl/frame_pacer.h"
#include "platform/sdl/key_controls.h"
#include "platform/sdl/session_recorder.h"
#include "platform/sdl/stretch.h"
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

// Presses that the services' overlays take never reach the game, nor does
// the rest of their gesture (moves, the release).
class OverlayInput {
public:
    OverlayInput(DesktopServices& services, const SurfaceFit& fit, OverlayFrame frame)
        : services_(services), fit_(fit), frame_(frame) {}

    bool takesMouseDown(double px, double py) {
        mouse_ = services_.press(fit_.canvasX(px), fit_.canvasY(py), frame_);
        return mouse_;
    }
    bool holdsMouse() const { return mouse_; }
    bool takesMouseUp() { return std::exchange(mouse_, false); }

    bool takesFingerDown(SDL_FingerID id, double fx, double fy) {
        if (!services_.press(fit_.canvasX(fx * fit_.windowW()), fit_.canvasY(fy * fit_.windowH()),
                             frame_))
            return false;
        fingers_.push_back(id);
        return true;
    }
    bool holdsFinger(SDL_FingerID id) const {
        return std::find(fingers_.begin(), fingers_.end(), id) != fingers_.end();
    }
    bool takesFingerUp(SDL_FingerID id) {
        auto it = std::find(fingers_.begin(), fingers_.end(), id);
        if (it == fingers_.end()) return false;
        fingers_.erase(it);
        return true;
    }

private:
    DesktopServices& services_;
    const SurfaceFit& fit_;
    OverlayFrame frame_;
    bool mouse_ = false;
    std::vector<SDL_FingerID> fingers_;
};

// The first pad plugged in plays as player 1, the next as player 2; a pad
// unplugged frees its player for the next one plugged in.
class Gamepads {
public:
    ~Gamepads() {
        for (SDL_GameController*& c : pads_)
            if (c) SDL_GameControllerClose(c);
    }
    void added(int deviceIndex) {
        for (SDL_GameController*& c : pads_)
            if (!c) {
                c = SDL_GameControllerOpen(deviceIndex);
                return;
            }
    }
    void removed(SDL_JoystickID id, KeyControls& keys) {
        for (int p = 0; p < 2; ++p)
            if (pads_[p] && instance(pads_[p]) == id) {
                // Whatever it held is let go.
                for (SDL_Keycode k : held_[p]) keys.keyUp(k);
                held_[p].clear();
                SDL_GameControllerClose(pads_[p]);
                pads_[p] = nullptr;
            }
    }
    void button(const SDL_ControllerButtonEvent& e, KeyControls& keys) {
        const int player = this->player(e.which);
        if (!player) return;
        const SDL_Keycode key = padKey(player, static_cast<SDL_GameControllerButton>(e.button));
        if (key == SDLK_UNKNOWN) return;
        std::vector<SDL_Keycode>& held = held_[player - 1];
        if (e.state == SDL_PRESSED) {
            held.push_back(key);
            keys.keyDown(key);
        } else if (auto it = std::find(held.begin(), held.end(), key); it != held.end()) {
            held.erase(it);
            keys.keyUp(key);
        }
    }

private:
    // Player 1 or 2, or 0 for a pad beyond the two.
    int player(SDL_JoystickID id) const {
        for (int p = 0; p < 2; ++p)
            if (pads_[p] && instance(pads_[p]) == id) return p + 1;
        return 0;
    }

    static SDL_JoystickID instance(SDL_GameController* c) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    }
    SDL_GameController* pads_[2] = {nullptr, nullptr};
    std::vector<SDL_Keycode> held_[2];
};

// F11: full screen on the desktop's own mode and back; the fitting follows
// the size change as for any resize.
void toggleFullScreen(SDL_Window* window) {
    const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

struct Inputs {
    SDL_Window* window;
    Suspension& suspension;
    TouchInput& touch;
    KeyControls& keys;
    Gamepads& pads;
    SurfaceFit& fit;
    OverlayInput& overlays;
    // The window's pixels were lost or moved (exposed, resized, restored):
    // the next frame is presented even if it did not change.
    bool windowStale = true;
    // The window's framebuffer may have been made afresh (resized, the
    // renderer reset): the frame is stretched into it again.
    bool framebufferLost = true;
};

// One event to the overlays, the touches, the suspension or the fitting;
// false to stop.
bool handleEvent(const SDL_Event& ev, Inputs& in) {
    in.suspension.feed(ev);
    TouchInput& touch = in.touch;
    OverlayInput& overlays = in.overlays;
    switch (ev.type) {
        case SDL_QUIT:  // also SIGINT and SIGTERM
            return false;
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.button == SDL_BUTTON_LEFT &&
                !overlays.takesMouseDown(ev.button.x, ev.button.y))
                touch.mouseDown(ev.button.x, ev.button.y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.button == SDL_BUTTON_LEFT && !overlays.takesMouseUp()) touch.mouseUp();
            break;
        case SDL_MOUSEMOTION:
            if (!overlays.holdsMouse()) touch.mouseMove(ev.motion.x, ev.motion.y);
            break;
        case SDL_FINGERDOWN:
            if (!overlays.takesFingerDown(ev.tfinger.fingerId, ev.tfinger.x, ev.tfinger.y))
                touch.fingerDown(ev.tfinger.fingerId, ev.tfinger.x, ev.tfinger.y);
            break;
        case SDL_FINGERMOTION:
            if (!overlays.holdsFinger(ev.tfinger.fingerId))
                touch.fingerMove(ev.tfinger.fingerId, ev.tfinger.x, ev.tfinger.y);
            break;
        case SDL_FINGERUP:
            if (!overlays.takesFingerUp(ev.tfinger.fingerId)) touch.fingerUp(ev.tfinger.fingerId);
            break;
        case SDL_KEYDOWN:
            if (ev.key.repeat) break;
            if (ev.key.keysym.sym == SDLK_F11)
                toggleFullScreen(in.window);
            else
                in.keys.keyDown(ev.key.keysym.sym);
            break;
        case SDL_KEYUP:
            in.keys.keyUp(ev.key.keysym.sym);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            in.pads.added(ev.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            in.pads.removed(ev.cdevice.which, in.keys);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            in.pads.button(ev.cbutton, in.keys);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            in.windowStale = in.framebufferLost = true;
            break;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                in.fit.resize(ev.window.data1, ev.window.data2);
                in.framebufferLost = true;
            }
            in.windowStale = true;
            break;
        default:
            break;
    }
    return true;
}

bool handlePendingEvents(Inputs& in) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
        if (!handleEvent(ev, in)) return false;
    return true;
}

// Nothing runs and nothing is drawn until the window is back; the process
// sleeps in the wait. False when told to stop meanwhile.
bool sleepWhileSuspended(WindowHost& host, Inputs& in) {
    host.stopClock();
    bool running = true;
    SDL_Event ev;
    while (running && host.suspension().idle() && SDL_WaitEvent(&ev))
        running = handleEvent(ev, in);
    host.startClock();
    return running;
}

void runFrame(WindowHost& host, TouchInput& touch, KeyControls& keys, GameInterface& game,
              SessionRecorder* recorder) {
    host.beginFrame();
    keys.beforeFrame();
    touch.feed(game.world().touches);
    if (recorder)
        recorder->frame(host.lastFrameUs(), host.suspended(), host.services().signedIn(),
                        game.world().touches);
    game.frame(FrameDraw::Drawn);
    host.suspension().frameRan();
}

// The services' overlays and the keys' focus in canvas coordinates, seen as the
// main camera sees the canvas.
void drawOverlays(const DesktopServices& services, const OverlayFrame& frame,
                  const std::optional<Box>& focus, DrawList& list) {
    list.clear();
    list.surfaceW = frame.fit.vw;
    list.surfaceH = frame.fit.vh;
    list.cameras[0] = {true,
                       {frame.fit.xpos, 0, static_cast<double>(frame.fit.vw),
                        static_cast<double>(frame.fit.vh)},
                       {0, 0, static_cast<double>(frame.fit.vw), static_cast<double>(frame.fit.vh)}};
    list.cameras[1] = {};
    Canvas canvas(list);
    if (focus) {
        const Color gold{255, 215, 0};
        for (int i = 0; i < 4; ++i)
            canvas.rect(focus->left - 6 - i, focus->top - 6 - i, focus->right + 6 + i,
                        focus->bottom + 6 + i, gold, false);
    }
    services.draw(canvas, frame);
}

// The window round the frame's place, where the black bars go; some may be empty.
std::array<SDL_Rect, 4> barsAround(const SurfaceFit& fit) {
    const PixelRect& d = fit.destination();
    const int ww = fit.windowW(), wh = fit.windowH();
    return {SDL_Rect{0, 0, ww, d.y}, SDL_Rect{0, d.y + d.h, ww, wh - d.y - d.h},
            SDL_Rect{0, d.y, d.x, d.h}, SDL_Rect{d.x + d.w, d.y, ww - d.x - d.w, d.h}};
}

// A frame shown smaller than the canvas through a window renderer, whose
// scaling has no box filter: read back, averaged as the software path does it,
// into a texture of the shown size that is copied one to one.
class RendererShrink {
public:
    ~RendererShrink() {
        if (texture_) SDL_DestroyTexture(texture_);
    }
    static bool needed(const SDL_Texture* surface, const SDL_Rect& dest) {
        int w = 0, h = 0;
        SDL_QueryTexture(const_cast<SDL_Texture*>(surface), nullptr, nullptr, &w, &h);
        return dest.w < w || dest.h < h;
    }
    // With the frame's texture as the render target; false if any step failed.
    bool make(WindowSession& sdl, const SDL_Rect& dest) {
        Uint32 format = 0;
        int w = 0, h = 0;
        if (SDL_QueryTexture(sdl.surface, &format, nullptr, &w, &h) != 0) return false;
        frame_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        if (SDL_RenderReadPixels(sdl.renderer, nullptr, format, frame_.data(), w * 4) != 0)
            return false;
        if (!texture_ || dest.w != w_ || dest.h != h_ || format != format_) {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(sdl.renderer, format, SDL_TEXTUREACCESS_STREAMING, dest.w,
                                         dest.h);
            w_ = dest.w;
            h_ = dest.h;
            format_ = format;
            if (!texture_) return false;
            SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        }
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return false;
        scaler_.scale({frame_.data(), w, h, static_cast<std::ptrdiff_t>(w) * 4},
                      {static_cast<std::uint8_t*>(pixels), dest.w, dest.h, pitch});
        SDL_UnlockTexture(texture_);
        return true;
    }
    SDL_Texture* texture() const { return texture_; }

private:
    FrameScaler scaler_;
    std::vector<std::uint8_t> frame_;
    SDL_Texture* texture_ = nullptr;
    int w_ = 0, h_ = 0;
    Uint32 format_ = 0;
};

// The frame at canvas resolution with the overlays on it, then stretched into
// its place in the window. A frame that draws exactly what the last one drew
// is neither rasterised nor presented again, so a still screen costs almost
// nothing, unless the window itself needs its pixels back.
void present(WindowSession& sdl, Rasterizer& rasterizer, RendererShrink& shrink,
             const World& world, const SurfaceFit& fit, const DrawList* overlays, Inputs& in) {
    SDL_SetRenderTarget(sdl.renderer, sdl.surface);
    // Any of the window's events may have taken the renderer's textures with it.
    if (in.windowStale) rasterizer.forget();
    const bool changed = rasterizer.renderFrame(world.drawList(), overlays);
    if (!changed && !in.windowStale) {
        SDL_SetRenderTarget(sdl.renderer, nullptr);
        return;
    }
    in.windowStale = false;
    const PixelRect& d = fit.destination();
    const SDL_Rect dest{d.x, d.y, d.w, d.h};
    SDL_Texture* shown = sdl.surface;
    if (RendererShrink::needed(sdl.surface, dest)) {
        if (shrink.make(sdl, dest))
            shown = shrink.texture();
        else
            std::fprintf(stderr, "kavindor: cannot shrink the frame: %s\n", SDL_GetError());
    }
    // Switching back to the window resets viewport, clip and scale.
    SDL_SetRenderTarget(sdl.renderer, nullptr);
    SDL_RenderSetViewport(sdl.renderer, nullptr);
    SDL_RenderSetClipRect(sdl.renderer, nullptr);
    // Black bars round the frame; the frame itself covers the rest.
    const std::array<SDL_Rect, 4> bars = barsAround(fit);
    SDL_SetRenderDrawBlendMode(sdl.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(sdl.renderer, &bar);
    SDL_RenderCopy(sdl.renderer, shown, nullptr, &dest);
    SDL_RenderPresent(sdl.renderer);
}

// The same in software, without a window renderer: the frame drawn into the
// canvas, then stretched into the window's framebuffer by the game itself.
// The stretch runs only for a frame that changed or a framebuffer that may
// have lost it; a window that only needs its pixels shown again gets them
// from the framebuffer as it stands.
void presentInSoftware(WindowSession& sdl, Rasterizer& rasterizer, Stretcher& stretcher,
                       const World& world, const SurfaceFit& fit, const DrawList* overlays,
                       Inputs& in) {
    const bool changed = rasterizer.renderFrame(world.drawList(), overlays);
    if (!changed && !in.windowStale) return;
    // After a resize SDL makes the framebuffer afresh; until its size matches
    // the fitting's, the frame waits.
    SDL_Surface* framebuffer = SDL_GetWindowSurface(sdl.window);
    const PixelRect& d = fit.destination();
    if (!framebuffer || framebuffer->w != fit.windowW() || framebuffer->h != fit.windowH()) return;
    in.windowStale = false;
    if (!changed && !in.framebufferLost) {
        SDL_UpdateWindowSurface(sdl.window);
        return;
    }
    in.framebufferLost = false;
    SDL_RenderFlush(sdl.renderer);  // the canvas's drawing may still be queued
    const std::array<SDL_Rect, 4> bars = barsAround(fit);
    const Uint32 black = SDL_MapRGB(framebuffer->format, 0, 0, 0);
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_FillRect(framebuffer, &bar, black);
    stretcher.stretch(*sdl.canvas, *framebuffer, SDL_Rect{d.x, d.y, d.w, d.h});
    SDL_UpdateWindowSurface(sdl.window);
}

}  // namespace

int runWindow(const WindowOptions& options, const GameMaker& makeGame) {
    std::ofstream recordFile;
    if (!options.recordPath.empty()) {
        recordFile.open(pathFromUtf8(options.recordPath), std::ios::binary | std::ios::trunc);
        if (!recordFile) {
            std::fprintf(stderr, "kavindor: cannot write the recording %s\n",
                         options.recordPath.c_str());
            return 1;
        }
    }
    WindowSession sdl;
    if (!sdl.startVideo() || !sdl.openWindow(options.display ? *options.display : defaultWindowSize(),
                        options.renderer == RendererChoice::Gpu))
        return 1;
    std::unique_ptr<FontCache> fonts = loadFonts(options.fontPath);
    if (!fonts) return 1;

    SteadyClock clock;
    WindowHost host(sdl.windowSize(), clock, options.services);
    std::unique_ptr<SessionRecorder> recorder;
    if (recordFile.is_open()) {
        // Kept within 2^53 so that it reads back the same anywhere.
        const std::uint64_t seed =
            options.seed ? *options.seed : (host.entropy() & ((1ull << 53) - 1));
        host.useSeed(seed);
        recorder = std::make_unique<SessionRecorder>(recordFile, seed, sdl.windowSize().w,
                                                     sdl.windowSize().h);
    }
    std::unique_ptr<GameInterface> game = makeGame(host);
    game->start();
    World& world = game->world();
    if (!sdl.makeSurface(world.surfaceW(), world.surfaceH())) return 1;
    Rasterizer rasterizer(sdl.renderer, world.sprites(), *fonts);
    Stretcher stretcher;
    RendererShrink shrink;

    const DisplaySize size = sdl.windowSize();
    SurfaceFit fit(world.fit, size.w, size.h);
    TouchInput touch(fit);
    const OverlayFrame overlayFrame{world.fit, host.display()};
    OverlayInput overlays(host.desktopServices(), fit, overlayFrame);
    KeyControls keys(world, touch, &host.desktopServices());
    Gamepads pads;
    Inputs inputs{sdl.window, host.suspension(), touch, keys, pads, fit, overlays};
    DrawList overlayList;
    // The game counts its delays in frames, so the loop keeps 60 per second
    // itself: a display's refresh may be another rate, and a virtual display's
    // claimed vsync is none at all. Vsync, where real, only spares tearing.
    FramePacer pacer(clock);
    bool firstFrame = true;

    while (handlePendingEvents(inputs)) {
        if (host.suspension().idle()) {
            if (!sleepWhileSuspended(host, inputs)) break;
            pacer.restart();
            continue;
        }
        runFrame(host, touch, keys, *game, recorder.get());
        if (!host.suspended()) {
            DesktopServices& services = host.desktopServices();
            const std::optional<Box> focus = keys.focusBox();
            bool over = services.drawsAnything() || focus;
            if (over) {
                drawOverlays(services, overlayFrame, focus, overlayList);
                services.frameShown();
            }
            if (sdl.canvas)
                presentInSoftware(sdl, rasterizer, stretcher, world, fit,
                                  over ? &overlayList : nullptr, inputs);
            else
                present(sdl, rasterizer, shrink, world, fit, over ? &overlayList : nullptr, inputs);
        }
        if (std::exchange(firstFrame, false)) {
            // What the first frame does not need waits until it is up.
            sdl.startGamepads();
            host.audio().open();
        }
        host.audio().loadWhenReady();
        pacer.waitForNextFrame();
    }
    fonts->releaseTextures(sdl.renderer);
    if (recorder) {
        recorder->finish(stateJson(*game, recorder->frames(), host.millis())
                             .dump(-1, ' ', false, Json::error_handler_t::replace));
        if (!recordFile) {
            std::fprintf(stderr, "kavindor: the recording %s could not be written in full\n",
                         options.recordPath.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace kav
