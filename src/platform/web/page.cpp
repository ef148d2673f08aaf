#include "platform/web/page.h"

#include <SDL.h>
#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/sdl/frame_pacer.h"
#include "platform/sdl/stretch.h"
#include "platform/sdl/surface_fit.h"
#include "platform/views/json_views.h"

// The page's side of each call is in page.js, on Module.kavPage.
EM_JS(void, kavPagePut, (const void* pixels, int w, int h), { Module.kavPage.put(pixels, w, h); });
// Only the n rectangles (x, y, w, h each) of the frame that changed.
EM_JS(void, kavPagePutParts, (const void* pixels, int w, int h, const int* rects, int n),
      { Module.kavPage.putParts(pixels, w, h, rects, n); });
EM_JS(int, kavPageGestured, (), { return Module.kavPage.gestured ? 1 : 0; });
EM_JS(void, kavPageFullScreen, (), { Module.kavPage.toggleFullScreen(); });
EM_JS(void, kavPageFlush, (), { Module.kavPage.flush(); });
EM_JS(void, kavPageOpen, (const char* address), { Module.kavPage.open(UTF8ToString(address)); });
EM_JS(void, kavPageStarted, (), { Module.kavPage.started(); });
EM_JS(void, kavPageDrawn, (), { Module.kavPage.drawn(); });
EM_JS(void, kavPageFailed, (), { Module.kavPage.failed(); });
EM_JS(char*, kavScriptDirectory, (), {
    if (typeof process === 'undefined' || !process.versions || !process.versions.node) return 0;
    var size = lengthBytesUTF8(__dirname) + 1;
    var p = _malloc(size);
    stringToUTF8(__dirname, p, size);
    return p;
});

namespace kav::web {

namespace {

// The canvas's own size: the page shows it whole, fitted to the viewport.
constexpr DisplaySize kCanvas{800, 1280};

// A display's animation frames come a little early or late; one up to this
// much early still runs the game's frame.
constexpr std::uint64_t kEarlyUs = 4000;

class Page : public WindowEmbedding {
public:
    ~Page() override {
        if (framebuffer_) SDL_FreeSurface(framebuffer_);
    }

    // Whole multiples of the canvas and the canvas itself go straight to the
    // page; other sizes are stretched into a framebuffer of the page canvas's
    // size, black bars around.
    void present(const SDL_Surface& frame, const SurfaceFit& fit,
                 const std::vector<SDL_Rect>* changed) override {
        const int w = fit.windowW(), h = fit.windowH();
        const PixelRect& d = fit.destination();
        if (w == frame.w && h == frame.h && d.x == 0 && d.y == 0 && d.w == w && d.h == h) {
            // The canvas keeps the last frame: a changed frame's browser work
            // (conversion, upload) goes with what it changed.
            if (changed && direct_) {
                static_assert(sizeof(SDL_Rect) == 4 * sizeof(int));
                kavPagePutParts(frame.pixels, w, h, reinterpret_cast<const int*>(changed->data()),
                                static_cast<int>(changed->size()));
            } else {
                kavPagePut(frame.pixels, w, h);
            }
            direct_ = true;
        } else {
            direct_ = false;
            if (!framebuffer_ || framebuffer_->w != w || framebuffer_->h != h) {
                if (framebuffer_) SDL_FreeSurface(framebuffer_);
                framebuffer_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
                if (!framebuffer_) return;
                SDL_FillRect(framebuffer_, nullptr, SDL_MapRGBA(framebuffer_->format, 0, 0, 0, 255));
            }
            stretcher_.stretch(frame, *framebuffer_, SDL_Rect{d.x, d.y, d.w, d.h});
            kavPagePut(framebuffer_->pixels, w, h);
        }
        if (!drawn_) {
            drawn_ = true;
            kavPageDrawn();
        }
    }
    bool audioAllowed() override { return kavPageGestured() != 0; }
    void toggleFullScreen() override { kavPageFullScreen(); }

    // One pass of the loop; `now`: whether or not a frame is due.
    void step(bool now) {
        if (!loop || (!now && !pacer.due(kEarlyUs))) return;
        switch (loop->tick()) {
            case WindowLoop::Tick::Ran: pacer.ran(); break;
            case WindowLoop::Tick::Idle: pacer.restart(); break;
            case WindowLoop::Tick::Quit:
                emscripten_cancel_main_loop();
                loop->finish();
                loop.reset();
                break;
        }
    }

    std::unique_ptr<WindowLoop> loop;
    SteadyClock clock;
    FramePacer pacer{clock};
    std::string answer;  // the last JSON handed to the page

private:
    SDL_Surface* framebuffer_ = nullptr;
    Stretcher stretcher_;
    bool drawn_ = false;
    bool direct_ = false;  // the page's canvas holds the last frame as it was put
};

Page& page() {
    static Page p;
    return p;
}

void animationFrame(void*) { page().step(false); }

}  // namespace

std::string scriptDirectory() {
    char* dir = kavScriptDirectory();
    if (!dir) return {};
    std::string s(dir);
    std::free(dir);
    return s;
}

int runInPage(const WindowOptions& given, const GameMaker& makeGame) {
    Page& p = page();
    WindowOptions options = given;
    // The window is the page's canvas: SDL takes its size from the page's
    // layout, in points, with pixels at the screen's density. The game fits
    // its canvas as the automation's screenshots do, whatever the viewport.
    options.display = kCanvas;
    options.gameDisplay = kCanvas;
    options.highDensity = true;
    options.renderer = RendererChoice::Software;
    options.embedding = &p;
    options.saved = [] { kavPageFlush(); };
    options.openUrl = [](const std::string& address) { kavPageOpen(address.c_str()); };
    // A page has no system user; the browser's runtime names one "web_user".
    options.services.player = "Player";
    // The game's own page advertises nothing over it: its canvas shows what
    // the automation's screenshots show.
    options.services.ad = {};
    p.loop = WindowLoop::open(options, makeGame);
    if (!p.loop) {
        kavPageFailed();
        return 1;
    }
    kavPageStarted();
    p.pacer.restart();
    // Called at the display's rate; the pacer keeps the game at 60 frames a second.
    emscripten_set_main_loop_arg(animationFrame, nullptr, 0, 0);
    return 0;
}

}  // namespace kav::web

// For the page's script: window.kavindor's readings and the loop's wake-ups.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* kav_page_state() {
    kav::web::Page& p = kav::web::page();
    if (!p.loop) return nullptr;
    p.answer = kav::stateJson(p.loop->game(), p.loop->frames(), p.loop->millis())
                   .dump(-1, ' ', false, kav::Json::error_handler_t::replace);
    return p.answer.c_str();
}

// Null for an unknown kind; an empty kind: every entity.
EMSCRIPTEN_KEEPALIVE const char* kav_page_entities(const char* kind) {
    kav::web::Page& p = kav::web::page();
    if (!p.loop) return nullptr;
    kav::Json out;
    if (!kav::entitiesJson(p.loop->game().world(), p.loop->frames(), kind ? kind : "", out).empty())
        return nullptr;
    p.answer = out.dump(-1, ' ', false, kav::Json::error_handler_t::replace);
    return p.answer.c_str();
}

// The page was hidden or shown: while hidden the browser gives no animation
// frames, so the frame in which the game sees its suspension runs now.
EMSCRIPTEN_KEEPALIVE void kav_page_visibility() { kav::web::page().step(true); }

}
