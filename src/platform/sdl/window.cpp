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
#include "platform/portable/background_jobs.h"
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
#include "platform/views/json_views.h"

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
    // Left to itself SDL looks for new pads at every event pump, two system
    // calls a frame on a machine with none. The loop asks each frame while a
    // pad is open, and a few times a second otherwise, to see one plugged in.
    static constexpr std::uint64_t kLookEveryFrames = 15;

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
    // Before the frame's events are read; once the pads are started.
    void update(std::uint64_t frame) const {
        if (pads_[0] || pads_[1] || frame % kLookEveryFrames == 0) SDL_GameControllerUpdate();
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
    WindowEmbedding* embedding;
    // The window's pixels were lost or moved (exposed, resized, restored):
    // the next frame is presented even if it did not change.
    bool windowStale = true;
    // SDL's mouse positions are in window points; the fitting is in pixels,
    // more of them on a high-density screen.
    double mouseScaleX = 1, mouseScaleY = 1;

    // The fitting follows the window's size in pixels.
    void refit() {
        int pw = 0, ph = 0, w = 0, h = 0;
        SDL_GetWindowSizeInPixels(window, &pw, &ph);
        SDL_GetWindowSize(window, &w, &h);
        fit.resize(pw, ph);
        mouseScaleX = w > 0 ? static_cast<double>(fit.windowW()) / w : 1;
        mouseScaleY = h > 0 ? static_cast<double>(fit.windowH()) / h : 1;
    }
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
        case SDL_MOUSEBUTTONDOWN: {
            const double x = ev.button.x * in.mouseScaleX, y = ev.button.y * in.mouseScaleY;
            if (ev.button.button == SDL_BUTTON_LEFT && !overlays.takesMouseDown(x, y))
                touch.mouseDown(x, y);
            break;
        }
        case SDL_MOUSEBUTTONUP:
            if (ev.button.button == SDL_BUTTON_LEFT && !overlays.takesMouseUp()) touch.mouseUp();
            break;
        case SDL_MOUSEMOTION:
            if (!overlays.holdsMouse())
                touch.mouseMove(ev.motion.x * in.mouseScaleX, ev.motion.y * in.mouseScaleY);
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
            if (ev.key.keysym.sym == SDLK_F11) {
                if (in.embedding)
                    in.embedding->toggleFullScreen();
                else
                    toggleFullScreen(in.window);
            } else {
                in.keys.keyDown(ev.key.keysym.sym);
            }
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
                in.refit();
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

// The same for a host that shows the frame itself: the canvas with the
// overlays on it goes to the embedding as it is.
void presentEmbedded(WindowSession& sdl, Rasterizer& rasterizer, WindowEmbedding& embedding,
                     const World& world, const SurfaceFit& fit, const DrawList* overlays,
                     Inputs& in) {
    const bool changed = rasterizer.renderFrame(world.drawList(), overlays);
    if (!changed && !in.windowStale) return;
    SDL_RenderFlush(sdl.renderer);
    // After any of the window's events the page may have lost the canvas.
    const bool whole = in.windowStale || rasterizer.damageWhole();
    in.windowStale = in.framebufferLost = false;
    embedding.present(*sdl.canvas, fit, whole ? nullptr : &rasterizer.damage());
}

}  // namespace

struct WindowLoop::Parts {
    explicit Parts(const WindowOptions& o) : options(o) {}

    WindowOptions options;
    std::ofstream recordFile;
    WindowSession sdl;
    std::unique_ptr<FontCache> fonts;
    SteadyClock clock;
    std::unique_ptr<WindowHost> host;
    std::unique_ptr<SessionRecorder> recorder;
    std::unique_ptr<GameInterface> game;
    std::unique_ptr<Rasterizer> rasterizer;
    Stretcher stretcher;
    RendererShrink shrink;
    std::unique_ptr<SurfaceFit> fit;
    std::unique_ptr<TouchInput> touch;
    OverlayFrame overlayFrame;
    std::unique_ptr<OverlayInput> overlays;
    std::unique_ptr<KeyControls> keys;
    Gamepads pads;
    std::unique_ptr<Inputs> inputs;
    DrawList overlayList;
    bool firstFrame = true;
    bool padsStarted = false;
    std::uint64_t frames = 0;
};

std::unique_ptr<WindowLoop> WindowLoop::open(const WindowOptions& options,
                                             const GameMaker& makeGame) {
    auto p = std::make_unique<Parts>(options);
    if (!options.recordPath.empty()) {
        p->recordFile.open(pathFromUtf8(options.recordPath), std::ios::binary | std::ios::trunc);
        if (!p->recordFile) {
            std::fprintf(stderr, "kavindor: cannot write the recording %s\n",
                         options.recordPath.c_str());
            return nullptr;
        }
    }
    WindowSession& sdl = p->sdl;
    // The fonts need no display: they load on a worker while the window
    // opens (in turn where there are no threads).
    std::unique_ptr<FontCache> fonts;
    BackgroundJobs fontLoad({[&] { fonts = loadFonts(options.fontPath); }});
    if (!sdl.startVideo() ||
        !sdl.openWindow(options.display ? *options.display : defaultWindowSize(),
                        options.renderer == RendererChoice::Gpu, options.highDensity,
                        options.embedding != nullptr))
        return nullptr;
    fontLoad.wait(0);
    p->fonts = std::move(fonts);
    if (!p->fonts) return nullptr;

    DesktopServiceSettings services = options.services;
    services.saved = options.saved;
    p->host = std::make_unique<WindowHost>(options.gameDisplay ? *options.gameDisplay
                                                               : sdl.windowSize(),
                                           p->clock, std::move(services), options.openUrl);
    WindowHost& host = *p->host;
    host.onSettingsWritten(options.saved);
    if (p->recordFile.is_open()) {
        // Kept within 2^53 so that it reads back the same anywhere.
        const std::uint64_t seed =
            options.seed ? *options.seed : (host.entropy() & ((1ull << 53) - 1));
        host.useSeed(seed);
        p->recorder = std::make_unique<SessionRecorder>(p->recordFile, seed, host.display().w,
                                                        host.display().h);
    }
    p->game = makeGame(host);
    p->game->start();
    World& world = p->game->world();
    if (!sdl.makeSurface(world.surfaceW(), world.surfaceH())) return nullptr;
    p->rasterizer = std::make_unique<Rasterizer>(sdl.renderer, world.sprites(), *p->fonts);
    // A host that shows the frame itself (the page) takes only what changed:
    // the canvas keeps its still layers, as the automation's screenshots do,
    // and each frame is drawn again only where it changed.
    if (options.embedding && sdl.canvas) {
        p->rasterizer->setSurfaceFormat(sdl.canvas->format->format);
        p->rasterizer->trackDamage(true);
    }

    const DisplaySize pixels = sdl.pixelSize();
    p->fit = std::make_unique<SurfaceFit>(world.fit, pixels.w, pixels.h);
    p->touch = std::make_unique<TouchInput>(*p->fit);
    p->overlayFrame = OverlayFrame{world.fit, host.display()};
    p->overlays = std::make_unique<OverlayInput>(host.desktopServices(), *p->fit, p->overlayFrame);
    p->keys = std::make_unique<KeyControls>(world, *p->touch, &host.desktopServices());
    p->inputs = std::make_unique<Inputs>(Inputs{sdl.window, host.suspension(), *p->touch, *p->keys,
                                                p->pads, *p->fit, *p->overlays, options.embedding});
    p->inputs->refit();
    return std::unique_ptr<WindowLoop>(new WindowLoop(std::move(p)));
}

WindowLoop::WindowLoop(std::unique_ptr<Parts> parts) : p_(std::move(parts)) {}

WindowLoop::~WindowLoop() {
    if (p_->fonts) p_->fonts->releaseTextures(p_->sdl.renderer);
}

std::uint64_t WindowLoop::frames() const { return p_->frames; }
std::uint64_t WindowLoop::millis() const { return p_->host->millis(); }
GameInterface& WindowLoop::game() { return *p_->game; }

WindowLoop::Tick WindowLoop::tick() {
    Parts& p = *p_;
    WindowHost& host = *p.host;
    if (p.padsStarted) p.pads.update(p.frames);
    if (!handlePendingEvents(*p.inputs)) return Tick::Quit;
    // Nothing runs and nothing is drawn until the window is back; that time
    // is no game time.
    if (host.suspension().idle()) {
        host.stopClock();
        return Tick::Idle;
    }
    host.startClock();
    runFrame(host, *p.touch, *p.keys, *p.game, p.recorder.get());
    ++p.frames;
    if (!host.suspended()) {
        DesktopServices& services = host.desktopServices();
        const std::optional<Box> focus = p.keys->focusBox();
        const bool over = services.drawsAnything() || focus;
        if (over) {
            drawOverlays(services, p.overlayFrame, focus, p.overlayList);
            services.frameShown();
        }
        const DrawList* overlays = over ? &p.overlayList : nullptr;
        const World& world = p.game->world();
        if (p.options.embedding)
            presentEmbedded(p.sdl, *p.rasterizer, *p.options.embedding, world, *p.fit, overlays,
                            *p.inputs);
        else if (p.sdl.canvas)
            presentInSoftware(p.sdl, *p.rasterizer, p.stretcher, world, *p.fit, overlays,
                              *p.inputs);
        else
            present(p.sdl, *p.rasterizer, p.shrink, world, *p.fit, overlays, *p.inputs);
    }
    if (std::exchange(p.firstFrame, false)) {
        if (p.options.firstFrameShown) p.options.firstFrameShown();
        // What the first frame does not need waits until it is up.
        p.padsStarted = p.sdl.startGamepads();
    }
    // The device is open only while the scene may play sounds (the menus play
    // none), so a still menu has no audio thread waking every buffer.
    if (!p.options.embedding || p.options.embedding->audioAllowed())
        host.audio().keepFor(!p.game->world().sceneSilent());
    host.audio().loadWhenReady();
    return Tick::Ran;
}

bool WindowLoop::waitWhileSuspended() {
    Parts& p = *p_;
    bool running = true;
    SDL_Event ev;
    while (running && p.host->suspension().idle() && SDL_WaitEvent(&ev))
        running = handleEvent(ev, *p.inputs);
    return running;
}

int WindowLoop::finish() {
    Parts& p = *p_;
    if (p.recorder) {
        p.recorder->finish(stateJson(*p.game, p.recorder->frames(), p.host->millis())
                               .dump(-1, ' ', false, Json::error_handler_t::replace));
        if (!p.recordFile) {
            std::fprintf(stderr, "kavindor: the recording %s could not be written in full\n",
                         p.options.recordPath.c_str());
            return 1;
        }
    }
    return 0;
}

int runWindow(const WindowOptions& options, const GameMaker& makeGame) {
    std::unique_ptr<WindowLoop> loop = WindowLoop::open(options, makeGame);
    if (!loop) return 1;
    // The game counts its delays in frames, so the loop keeps 60 per second
    // itself: a display's refresh may be another rate, and a virtual display's
    // claimed vsync is none at all. Vsync, where real, only spares tearing.
    SteadyClock clock;
    FramePacer pacer(clock);
    for (;;) {
        const WindowLoop::Tick t = loop->tick();
        if (t == WindowLoop::Tick::Quit) break;
        if (t == WindowLoop::Tick::Idle) {
            if (!loop->waitWhileSuspended()) break;
            pacer.restart();
            continue;
        }
        pacer.waitForNextFrame();
    }
    return loop->finish();
}

}  // namespace kav
