// What a frame costs, scene by scene, beside the least any frame can cost:
// logic alone, the full frame through the software renderer and the stretch to
// the display, the empty frame with the same surface and renderer, start-up in
// both modes, peak memory, heap allocations per frame and a long run's drift.
// A measurement tool, not a test: it judges nothing.
#include <SDL.h>
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "platform/gfx/rasterizer.h"
#include "platform/sdl/stretch.h"
#include "platform/sdl/window.h"
#include "play/race_driver.h"
#include "play/session.h"
#include "state/player_fields.h"

// ---------------------------------------------------------------- counting allocator

namespace {
std::atomic<unsigned long long> gAllocs{0};
}

void* operator new(std::size_t n) {
    gAllocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    gAllocs.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
// Pairs with the malloc above.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace kav::bench {
namespace {

using Clock = std::chrono::steady_clock;
double since(Clock::time_point t) {
    return std::chrono::duration<double, std::micro>(Clock::now() - t).count();
}

double monotonicUs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

double peakMb(int who = RUSAGE_SELF) {
    rusage u{};
    getrusage(who, &u);
    return u.ru_maxrss / 1024.0;
}

// This process's own peak, from its own address space: a child's ru_maxrss
// also counts the benchmark's pages it was forked with.
double ownPeakMb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return peakMb();
    char line[256];
    double kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1) break;
    std::fclose(f);
    return kb >= 0 ? kb / 1024.0 : peakMb();
}

struct Options {
    bool quick = false;
    std::string only;  // run just the scenes whose name holds this (for profiling)
    // A phone's display, stretched to; --display another (a window smaller
    // than the canvas shrinks the frame).
    int displayW = 1080, displayH = 1920;
    bool startUpOnly = false;  // --start-up: only the fresh processes' figures
};

// ---------------------------------------------------------------- scripted play

// One scene with play that keeps it moving; `input` sets the frame's touches.
struct Scenario {
    std::string name;
    int players = 1;
    int event = 0;  // 0: the menus
    std::function<void(play::Session&, int)> enter;
    std::function<void(play::Session&, int frame)> input;
    std::function<void(play::Session&)> after;  // releases
};

constexpr double kP1Left[2] = {260, 1140}, kP1Right[2] = {540, 1140};
constexpr double kP2Left[2] = {540, 140}, kP2Right[2] = {260, 140};

void releaseAll(play::Session& h) {
    for (int p = 0; p < kTouchPoints; ++p) h.a.release(p);
}

// The discus and the long jump: drag the power slider, press the event's
// button, tap the field to let go, and go on when asked.
void fieldPlay(play::Session& h, int f, int event) {
    const std::string btn = "obj_Event" + std::to_string(event) + "Btn";
    const std::string cont = "obj_E" + std::to_string(event) + "ContinueBtn";
    int k = f % 120;
    // On the results the slider's drag would reach the menu button: restart.
    if (h.world().first(h.world().kinds().find("obj_RankBtn"))) {
        if (k == 60) h.a.tapOn("obj_RestartBtn");
        return;
    }
    if (k < 20) {
        double x = 200 + k * 20;
        if (k == 0)
            h.a.touch(0, x, 1180);
        else
            h.a.drag(0, x, 1180);
    } else if (k == 20) {
        h.a.release(0);
    } else if (k == 30 || k == 90) {
        if (h.a.tapOn(btn) != "") h.a.tapOn(cont);
    } else if (k % 15 == 0) {
        h.a.tap(400, 640);
    }
}

std::vector<Scenario> scenarios() {
    std::vector<Scenario> out;
    auto menus = [](const char* name, std::function<void(play::Session&)> go) {
        Scenario s;
        s.name = name;
        s.enter = [go](play::Session& h, int) { go(h); };
        s.input = [](play::Session&, int) {};
        s.after = [](play::Session&) {};
        return s;
    };
    out.push_back(menus("main menu (still)", [](play::Session& h) { h.toMainMenu(); }));
    out.push_back(menus("events menu (still)", [](play::Session& h) { h.toEventsMenu(1); }));
    for (int players : {1, 2}) {
        Scenario s;
        s.players = players;
        s.event = 1;
        s.name = "100 m " + std::to_string(players) + "P";
        s.enter = [](play::Session& h, int p) { h.enterEvent(p, 1); };
        s.input = [players](play::Session& h, int f) {
            if (f % 4) return;
            bool left = (f / 4) % 2 == 0;
            h.a.touch(0, left ? kP1Left[0] : kP1Right[0], left ? kP1Left[1] : kP1Right[1]);
            if (players == 2)
                h.a.touch(1, left ? kP2Left[0] : kP2Right[0], left ? kP2Left[1] : kP2Right[1]);
        };
        s.after = releaseAll;
        out.push_back(s);
    }
    for (int event : {2, 3})
        for (int players : {1, 2}) {
            Scenario s;
            s.players = players;
            s.event = event;
            s.name = std::string(event == 2 ? "discus " : "long jump ") + std::to_string(players) + "P";
            s.enter = [event](play::Session& h, int p) { h.enterEvent(p, event); };
            s.input = [event](play::Session& h, int f) { fieldPlay(h, f, event); };
            s.after = [](play::Session&) {};
            out.push_back(s);
        }
    for (int players : {1, 2}) {
        Scenario s;
        s.players = players;
        s.event = 4;
        s.name = "1500 m " + std::to_string(players) + "P";
        out.push_back(s);
    }
    return out;
}

// The 1500 m's drivers need the session they play in, so its scenario keeps them.
struct RacePlay {
    std::unique_ptr<play::Driver> d1, d2;
    void setUp(play::Session& h, int players) {
        d1 = std::make_unique<play::Driver>(h, 1, players == 2 ? play::kInsideLine : play::kMiddleLine);
        d2 = std::make_unique<play::Driver>(h, 2, play::kOutsideLine);
    }
    void input(play::Session& h, int players) {
        int point = 0;
        for (int player = 1; player <= players; ++player) {
            play::Driver& d = player == 1 ? *d1 : *d2;
            PlayerFields me = playerFields(h.s(), player);
            bool mayStart = (h.s().eventstate == 0 && me.ready == 0) || h.s().eventstate >= 4;
            if (me.stopped == -1 && mayStart)
                d.start(point);
            else if (me.stopped != -1 && d.runner())
                d.touch(point);
            ++point;
        }
    }
    void release() {
        d1->release();
        d2->release();
    }
};

// ---------------------------------------------------------------- the renderer

// The software renderer on a canvas-sized surface, stretched to the display
// as the window stretches it.
class Screen {
public:
    Screen(const SpriteStore& sprites, FontCache& fonts, int sw, int sh, int dw, int dh) {
        canvas_ = SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, SDL_PIXELFORMAT_RGBA32);
        display_ = SDL_CreateRGBSurfaceWithFormat(0, dw, dh, 32, SDL_PIXELFORMAT_RGBA32);
        renderer_ = SDL_CreateSoftwareRenderer(canvas_);
        SDL_SetSurfaceBlendMode(canvas_, SDL_BLENDMODE_NONE);
        raster_ = std::make_unique<Rasterizer>(renderer_, sprites, fonts);
        raster_->setSurfaceFormat(canvas_->format->format);
    }
    ~Screen() {
        raster_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(canvas_);
        SDL_FreeSurface(display_);
    }
    void full(const DrawList& list) {
        raster_->render(list);
        stretch();
    }
    void empty() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        stretch();
    }

private:
    void stretch() {
        SDL_RenderPresent(renderer_);
        stretcher_.stretch(*canvas_, *display_, SDL_Rect{0, 0, display_->w, display_->h});
    }
    Stretcher stretcher_;
    SDL_Surface* canvas_ = nullptr;
    SDL_Surface* display_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<Rasterizer> raster_;
};

// ---------------------------------------------------------------- one scene

struct SceneFigures {
    std::string name, endScene;
    // logicUs: the frame's logic stepped alone, as the automation mode runs it;
    // inFrameUs: the same logic timed between rasterised frames, whose 4 MB
    // surface and stretch leave the caches cold for it.
    double logicUs = 0, inFrameUs = 0, fullUs = 0, floorUs = 0;
    double allocsPerFrame = 0;
    // Steady state: whole passes through the event after the first.
    double steadyLogic = 0, steadyDraw = -1, perPass = 0;
    int passes = 0, passFrames = 0;
    double framesAllocating = 0;  // the share of counted frames with any allocation, %
};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Into the scenario's scene: the 1500 m through its race driver, the rest by
// their own entry.
void enter(const Scenario& sc, play::Session& h, RacePlay& race) {
    if (sc.event == 4) {
        h.enterEvent(sc.players, 4);
        race.setUp(h, sc.players);
    } else {
        sc.enter(h, sc.players);
    }
}

SceneFigures measure(const Scenario& sc, const Options& o, FontCache& fonts, bool draw = true) {
    play::TempDir dir;
    play::Session h(dir.path(), o.displayW, o.displayH);
    RacePlay race;
    enter(sc, h, race);
    World& w = h.world();
    Screen screen(w.sprites(), fonts, w.surfaceW(), w.surfaceH(), o.displayW, o.displayH);
    auto play = [&](int f) {
        if (sc.event == 4)
            race.input(h, sc.players);
        else
            sc.input(h, f);
    };
    auto done = [&]() {
        if (sc.event == 4)
            race.release();
        else
            sc.after(h);
    };
    const int warm = o.quick ? 30 : 240, frames = o.quick ? 60 : 1200;
    for (int f = 0; f < warm; ++f) {
        play(f);
        h.a.step();
        if (draw) screen.full(w.drawList());
        done();
    }
    // Logic and full frame in turn, the floor beside each, so that drift in
    // the machine's speed moves all three alike.
    std::vector<double> logic, full, floor;
    logic.reserve(frames);  // the frames' own counts must not see these grow
    full.reserve(frames);
    floor.reserve(frames);
    unsigned long long allocs = 0;
    for (int f = warm; f < warm + frames; ++f) {
        play(f);
        unsigned long long a0 = gAllocs.load();
        auto t0 = Clock::now();
        h.a.step();
        double lu = since(t0);
        logic.push_back(lu);
        if (!draw) {
            done();
            continue;
        }
        screen.full(w.drawList());
        double fu = since(t0);
        allocs += gAllocs.load() - a0;
        done();
        auto t1 = Clock::now();
        screen.empty();
        floor.push_back(since(t1));
        full.push_back(fu);
    }
    SceneFigures r;
    r.name = sc.name;
    r.endScene = w.sceneName();
    r.logicUs = r.inFrameUs = median(logic);
    if (!draw) return r;
    r.fullUs = median(full);
    r.floorUs = median(floor);
    r.allocsPerFrame = static_cast<double>(allocs) / frames;
    return r;
}

// Allocations in steady state: the scenario's play through the event again and
// again (its results left by the restart button a second after they show),
// counted over whole passes after the first, which has shown every phase: what
// is left is what the event takes every frame or every pass, not what it takes
// once. Logic (the game's side, draw list included) and rasterising apart;
// the quick run rasterises none of it. The menus: frames after a warm-up.
void steady(const Scenario& sc, const Options& o, FontCache& fonts, SceneFigures& r) {
    play::TempDir dir;
    play::Session h(dir.path(), o.displayW, o.displayH);
    RacePlay race;
    enter(sc, h, race);
    World& w = h.world();
    const bool draw = !o.quick;
    std::unique_ptr<Screen> screen;
    if (draw)
        screen = std::make_unique<Screen>(w.sprites(), fonts, w.surfaceW(), w.surfaceH(),
                                          o.displayW, o.displayH);
    // The rank button shows with the results only; restart shows on pause too.
    const KindId results = w.kinds().find("obj_RankBtn");
    const int counted = o.quick ? 2 : 3, limit = 40000;
    int pass = 0, onResults = 0, counting = 0;
    unsigned long long logic = 0, drawn = 0, allocating = 0;
    bool restartNow = false;
    for (int f = 0; f < limit && pass <= counted; ++f) {
        if (sc.event == 0 && f == 120) pass = 1;  // the menus: no passes, a warm-up
        // The 100 m's runners keep still from their marks to the gun, so that
        // every pass runs its race; nobody touches the results but to restart.
        const double phase = h.s().eventstate;
        const bool still = (sc.event == 1 && phase >= 1 && phase <= 3) || onResults > 0;
        if (restartNow)
            h.a.tapOn("obj_RestartBtn");
        else if (sc.event == 4)
            race.input(h, sc.players);
        else if (!still)
            sc.input(h, f);
        unsigned long long a0 = gAllocs.load();
        h.a.step();
        unsigned long long a1 = gAllocs.load();
        if (draw) screen->full(w.drawList());
        unsigned long long a2 = gAllocs.load();
        if (sc.event == 4 && !restartNow)
            race.release();
        else if (!restartNow)
            sc.after(h);
        if (pass >= 1) {
            logic += a1 - a0;
            drawn += a2 - a1;
            allocating += a2 != a0;
            ++counting;
        }
        if (sc.event == 0) {
            if (counting == 600) break;
            continue;
        }
        if (restartNow) {
            restartNow = false;
            ++pass;
            if (sc.event == 4) race.setUp(h, sc.players);
            continue;
        }
        onResults = results != kNoKind && w.first(results) ? onResults + 1 : 0;
        restartNow = onResults == 60;
    }
    int passes = sc.event == 0 ? 0 : pass - 1;
    r.passes = passes;
    r.passFrames = passes > 0 ? counting / passes : 0;
    r.steadyLogic = counting ? static_cast<double>(logic) / counting : 0;
    r.perPass = passes > 0 ? static_cast<double>(logic) / passes : 0;
    if (draw) r.steadyDraw = counting ? static_cast<double>(drawn) / counting : 0;
    r.framesAllocating = counting ? 100.0 * static_cast<double>(allocating) / counting : 0;
}

// Logic alone in long blocks: a flat line says nothing grows.
void longRun(const Options& o) {
    const int total = o.quick ? 5000 : 100000, block = total / 10;
    play::TempDir dir;
    play::Session h(dir.path(), o.displayW, o.displayH);
    h.enterEvent(2, 4);
    RacePlay race;
    race.setUp(h, 2);
    std::printf("\nlong run: the 1500 m 2P (with its results after), %d frames, logic only\n", total);
    std::printf("  %-14s %12s %14s\n", "frames", "us/frame", "allocs/frame");
    for (int b = 0; b < total / block; ++b) {
        double us = 0;
        unsigned long long allocs = 0;
        for (int f = 0; f < block; ++f) {
            race.input(h, 2);
            unsigned long long a0 = gAllocs.load();
            auto t0 = Clock::now();
            h.a.step();
            us += since(t0);
            allocs += gAllocs.load() - a0;
            race.release();
        }
        std::printf("  %6d-%-7d %12.3f %14.3f\n", b * block, (b + 1) * block, us / block,
                    static_cast<double>(allocs) / block);
    }
    std::printf("  ended in %s\n", h.scene().c_str());
}

// A million-frame soak as the automation mode runs it, no screenshot asked for.
void soak(const Options& o) {
    const std::uint64_t n = o.quick ? 20000 : 1000000;
    std::printf("\nautomation soak (`step %llu` per scene, nothing touched, no draw asked for;"
                " then ten `step %llu`):\n",
                static_cast<unsigned long long>(n), static_cast<unsigned long long>(n / 10));
    struct Where {
        const char* name;
        int players, event;  // event 0: the menu named
    };
    static const Where places[] = {
        {"main menu", 0, 0}, {"events menu", 1, 0}, {"records", 0, 0},
        {"100 m 1P", 1, 1},  {"100 m 2P", 2, 1},    {"discus 1P", 1, 2},
        {"discus 2P", 2, 2}, {"long jump 1P", 1, 3}, {"long jump 2P", 2, 3},
        {"1500 m 1P", 1, 4}, {"1500 m 2P", 2, 4},
    };
    for (const Where& p : places) {
        if (!o.only.empty() && std::string(p.name).find(o.only) == std::string::npos) continue;
        play::TempDir dir;
        play::Session h(dir.path());
        if (p.event) {
            h.enterEvent(p.players, p.event);
        } else if (p.players) {
            h.toEventsMenu(p.players);
        } else {
            h.toMainMenu();
            if (std::strcmp(p.name, "records") == 0) h.tapOn("obj_MainMenuBtnRecords");
        }
        // Past the first frames, which draw the scene's art on its first look.
        h.a.step(10);
        auto t0 = Clock::now();
        h.a.step(n);
        double us = since(t0);
        // The machine is shared and one interruption shows in a run this
        // short: ten more runs of a tenth each, the fastest beside the whole.
        double bestUs = HUGE_VAL;
        for (int b = 0; b < 10; ++b) {
            auto t1 = Clock::now();
            h.a.step(n / 10);
            bestUs = std::min(bestUs, since(t1));
        }
        std::printf("  %-14s %10.0f frames/s  (fastest tenth %10.0f; %s at the end)\n", p.name,
                    n / us * 1e6, n / 10 / bestUs * 1e6, h.scene().c_str());
    }
}

// ---------------------------------------------------------------- start-up, in a child

// The window's game: counts frames, stops the run when it has seen enough,
// and can play the 100 m by setting the frame's touches itself.
class TimedGame : public GameInterface {
public:
    TimedGame(std::unique_ptr<GameInterface> g, double launchUs, int mode)
        : g_(std::move(g)), launch_(launchUs), mode_(mode) {}
    void start() override { g_->start(); }
    World& world() override { return g_->world(); }
    void forEachStateField(const std::function<void(const StateField&)>& f) const override {
        g_->forEachStateField(f);
    }
    void frame(FrameDraw draw) override {
        ++frames_;
        if (frames_ == 2) {
            // The first frame has been presented, and the pacing's wait for
            // the second is over (the older of the two figures).
            std::printf("second-frame-us %.0f\n", monotonicUs() - launch_);
            if (mode_ == 0) quit();
        }
        if (mode_ != 0) script();
        g_->frame(draw);
    }

private:
    void quit() {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
    void cpuMark() {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        double cpu = u.ru_utime.tv_sec * 1e6 + u.ru_utime.tv_usec + u.ru_stime.tv_sec * 1e6 +
                     u.ru_stime.tv_usec;
        double now = monotonicUs();
        if (markWall_ > 0)
            std::printf("core-share %.2f\n", (cpu - markCpu_) / (now - markWall_) * 100);
        markCpu_ = cpu;
        markWall_ = now;
    }
    // Mode 1: the still main menu; mode 2: a 100 m for one player, measured
    // from the gun, when every frame changes.
    void script() {
        World& w = g_->world();
        constexpr int kMenu = 140, kSpan = 300;
        if (mode_ == 1) {
            const int at = frames_ - kMenu;
            if (at == 60) cpuMark();
            if (at == 60 + kSpan) finish();
            return;
        }
        if (frames_ >= kMenu && frames_ < kMenu + 40) {
            // Into the 100 m: the one-player button, then the first event.
            const char* kind = frames_ < kMenu + 20 ? "spr_MainMenuBtn1P" : "obj_BtnEvent1";
            KindId k = w.kinds().find(kind);
            Entity* e = k == kNoKind ? nullptr : w.first(k);
            if (e && (frames_ - kMenu) % 20 == 1)
                if (auto b = w.box(*e)) tapAt((b->left + b->right) / 2, (b->top + b->bottom) / 2);
        } else if (frames_ >= kMenu + 40 && frames_ % 4 == 0) {
            // To the mark, then still until the gun, then run.
            double phase = 0, ready = 0;
            g_->forEachStateField([&](const StateField& f) {
                if (std::strcmp(f.name, "eventstate") == 0) phase = f.number;
                if (std::strcmp(f.name, "readyP1") == 0) ready = f.number;
            });
            if (phase >= 4 && gun_ < 0) {
                gun_ = frames_;
                cpuMark();
            }
            if (ready == 0 || phase == 4 || phase == 5) {
                bool left = (frames_ / 4) % 2 == 0;
                tapAt(left ? kP1Left[0] : kP1Right[0], left ? kP1Left[1] : kP1Right[1]);
            }
        }
        if (gun_ >= 0 && frames_ == gun_ + kSpan) finish();
        if (frames_ == kMenu + 3000) finish();  // no gun: the script lost its way
    }
    void finish() {
        cpuMark();
        std::printf("scene %s\n", g_->world().sceneName().c_str());
        quit();
    }
    void tapAt(double x, double y) {
        TouchPoint& t = g_->world().touches[0];
        t = {true, true, x, y};
    }

    std::unique_ptr<GameInterface> g_;
    double launch_;
    int mode_;
    int frames_ = 0;
    int gun_ = -1;  // the frame the gun was seen at
    double markCpu_ = 0, markWall_ = 0;
};

int childHeadless(double launch) {
    play::TempDir dir;
    play::Session h(dir.path());
    h.a.step();
    std::printf("first-frame-us %.0f\n", monotonicUs() - launch);
    std::printf("peak-mb %.1f\n", ownPeakMb());
    return 0;
}

int childWindow(double launch, int mode) {
    play::TempDir dir;
    WindowOptions wo;
    wo.display = DisplaySize{450, 720};
    // KAV_BENCH_WINDOW=WxH: another size, to see the stretch's share.
    if (const char* size = std::getenv("KAV_BENCH_WINDOW"))
        std::sscanf(size, "%dx%d", &wo.display->w, &wo.display->h);
    wo.fontPath = KAV_TEST_FONT;
    wo.firstFrameShown = [launch] {
        std::printf("first-frame-us %.0f\n", monotonicUs() - launch);
    };
    if (const char* r = std::getenv("KAV_BENCH_RENDERER"); r && std::strcmp(r, "gpu") == 0)
        wo.renderer = RendererChoice::Gpu;
    std::filesystem::path data = dir.path();
    int rc = runWindow(wo, [&](Host& host) -> std::unique_ptr<GameInterface> {
        return std::make_unique<TimedGame>(newGame(host, data), launch, mode);
    });
    std::printf("peak-mb %.1f\n", ownPeakMb());
    return rc;
}

struct ChildResult {
    bool ok = false;
    double firstFrameMs = 0, secondFrameMs = 0, peak = 0, coreShare = -1;
    std::string scene, error;
};

// Runs this binary again with `what`, from fork to its first frame.
ChildResult child(const char* self, const std::string& what, const char* renderDriver) {
    ChildResult r;
    int fd[2];
    if (pipe(fd) != 0) return r;
    double launch = monotonicUs();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fd[1], 1);
        close(fd[0]);
        if (renderDriver && std::strcmp(renderDriver, "gpu") == 0)
            setenv("KAV_BENCH_RENDERER", "gpu", 1);
        else if (renderDriver)
            setenv("SDL_RENDER_DRIVER", renderDriver, 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string at = std::to_string(launch);
        execl(self, self, "--child", what.c_str(), at.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fd[1]);
    std::string out;
    char buf[512];
    for (ssize_t n; (n = read(fd[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    close(fd[0]);
    int status = 0;
    rusage u{};
    wait4(pid, &status, 0, &u);
    r.peak = u.ru_maxrss / 1024.0;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    for (std::size_t p = 0; p < out.size();) {
        std::size_t e = out.find('\n', p);
        std::string line = out.substr(p, e == std::string::npos ? std::string::npos : e - p);
        p = e == std::string::npos ? out.size() : e + 1;
        if (line.rfind("first-frame-us ", 0) == 0) r.firstFrameMs = std::stod(line.substr(15)) / 1000;
        if (line.rfind("second-frame-us ", 0) == 0) r.secondFrameMs = std::stod(line.substr(16)) / 1000;
        if (line.rfind("core-share ", 0) == 0) r.coreShare = std::stod(line.substr(11));
        if (line.rfind("scene ", 0) == 0) r.scene = line.substr(6);
        if (line.rfind("peak-mb ", 0) == 0) r.peak = std::stod(line.substr(8));
    }
    if (!r.ok) r.error = out.empty() ? "failed" : out;
    return r;
}

// An X server with no client left resets itself, and compiles its keymap
// again (about 0.1 s under Xvfb) while the next launch is connecting. A
// desktop always has clients (its window manager, its panel), so the
// benchmark holds a connection of its own through the window rows, as they
// would. Loaded at run time: nothing else of the benchmark needs Xlib.
class DisplayHold {
public:
    DisplayHold() {
        lib_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!lib_) return;
        auto open = reinterpret_cast<void* (*)(const char*)>(dlsym(lib_, "XOpenDisplay"));
        close_ = reinterpret_cast<int (*)(void*)>(dlsym(lib_, "XCloseDisplay"));
        if (open && close_) display_ = open(nullptr);
    }
    ~DisplayHold() {
        if (display_) close_(display_);
        if (lib_) dlclose(lib_);
    }
    DisplayHold(const DisplayHold&) = delete;
    DisplayHold& operator=(const DisplayHold&) = delete;
    bool held() const { return display_ != nullptr; }

private:
    void* lib_ = nullptr;
    void* display_ = nullptr;
    int (*close_)(void*) = nullptr;
};

void startUp(const char* self, const Options& o) {
    std::printf("\nstart-up (launch of a fresh process to its first frame presented; in brackets\n"
                "  the start of the second frame, after the pacing's wait, as read before) and peak memory:\n");
    const int runs = o.quick ? 1 : 5;
    auto report = [&](const char* label, const std::string& what, const char* driver) {
        std::vector<double> ms, second, mb, share;
        std::string scene;
        for (int i = 0; i < runs; ++i) {
            ChildResult c = child(self, what, driver);
            if (!c.ok) {
                std::printf("  %-36s could not run: %s\n", label, c.error.c_str());
                return;
            }
            ms.push_back(c.firstFrameMs);
            if (c.secondFrameMs > 0) second.push_back(c.secondFrameMs);
            mb.push_back(c.peak);
            if (c.coreShare >= 0) share.push_back(c.coreShare);
            scene = c.scene;
        }
        std::printf("  %-36s first frame %7.1f ms", label, median(ms));
        if (!second.empty()) std::printf(" (second begins %5.1f)", median(second));
        std::printf("   peak %6.1f MB", median(mb));
        if (!share.empty()) std::printf("   %5.1f %% of a core (%s)", median(share), scene.c_str());
        std::printf("\n");
    };
    report("headless", "headless", nullptr);
    if (!std::getenv("DISPLAY")) {
        std::printf("  window: no DISPLAY (run under xvfb-run for the window's figures)\n");
        return;
    }
    const DisplayHold hold;
    if (!hold.held())
        std::printf("  (no connection of the benchmark's own to the display: the server may reset\n"
                    "   between launches, and its keymap's compiling then lands in the figures)\n");
    // The default is the software renderer on a plain window framebuffer.
    report("window, default renderer", "window", nullptr);
    report("window, --renderer gpu", "window", "gpu");
    if (o.quick) return;
    report("window, still main menu, default", "window-menu", nullptr);
    report("window, still main menu, gpu", "window-menu", "gpu");
    report("window, 100 m running, default", "window-race", nullptr);
    report("window, 100 m running, gpu", "window-race", "gpu");
}

}  // namespace
}  // namespace kav::bench

int main(int argc, char** argv) {
    using namespace kav::bench;
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) {
        double launch = std::atof(argv[3]);
        std::string what = argv[2];
        if (what == "headless") return childHeadless(launch);
        if (what == "window") return childWindow(launch, 0);
        if (what == "window-menu") return childWindow(launch, 1);
        if (what == "window-race") return childWindow(launch, 2);
        return 2;
    }
    Options o;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            o.quick = true;
        } else if (std::strcmp(argv[i], "--start-up") == 0) {
            o.startUpOnly = true;
        } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            o.only = argv[++i];
        } else if (std::strcmp(argv[i], "--display") == 0 && i + 1 < argc &&
                   std::sscanf(argv[i + 1], "%dx%d", &o.displayW, &o.displayH) == 2 &&
                   o.displayW > 0 && o.displayH > 0) {
            ++i;
        } else {
            std::fprintf(stderr, "usage: kav_bench [--quick] [--only SCENE | --start-up] [--display WxH]\n");
            return 2;
        }
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(0) != 0) return 1;

    char host[256] = "?";
    gethostname(host, sizeof host);
    std::printf("kav_bench%s: %ld cores online, display %dx%d\n", o.quick ? " --quick" : "",
                sysconf(_SC_NPROCESSORS_ONLN), o.displayW, o.displayH);
    if (o.startUpOnly) {
        startUp(argv[0], o);
        return 0;
    }

    kav::FontCache fonts(KAV_TEST_FONT);
    std::printf("\nper frame, medians (us); logic = the frame's logic stepped alone; in frame ="
                " the same logic between\n  rasterised frames; full = logic + drawing both cameras"
                " + stretch; floor = clear + stretch, same surface\n  and renderer; allocs/frame"
                " over the window measured; steady = over whole passes through the event (below)\n");
    std::printf("  %-22s %9s %9s %9s %9s %11s %13s %8s  %s\n", "scene", "logic", "in frame", "full",
                "floor", "full/floor", "allocs/frame", "steady", "scene at the end");
    std::vector<SceneFigures> all;
    for (const Scenario& sc : scenarios()) {
        if (!o.only.empty() && sc.name.find(o.only) == std::string::npos) continue;
        SceneFigures f = measure(sc, o, fonts);
        f.logicUs = measure(sc, o, fonts, false).logicUs;
        steady(sc, o, fonts, f);
        std::printf("  %-22s %9.2f %9.2f %9.1f %9.1f %11.2f %13.2f %8.3f  %s\n", f.name.c_str(),
                    f.logicUs, f.inFrameUs, f.fullUs, f.floorUs, f.fullUs / f.floorUs, f.allocsPerFrame,
                    f.steadyLogic + std::max(f.steadyDraw, 0.0), f.endScene.c_str());
        std::fflush(stdout);
        all.push_back(f);
    }
    std::printf("\nallocations in steady state, per frame over whole passes through the event"
                " (results to restart) after the first;\n  logic = the game's side with its"
                " draw list; drawing = rasterising (%s);\n  allocating = the share of those frames"
                " that take anything from the heap\n",
                o.quick ? "not run in the quick run" : "new texts' textures and the like");
    std::printf("  %-22s %13s %13s %11s %12s %8s %12s\n", "scene", "logic/frame",
                "drawing/frame", "allocating", "logic/pass", "passes", "frames/pass");
    for (const SceneFigures& f : all) {
        std::printf("  %-22s %13.3f ", f.name.c_str(), f.steadyLogic);
        if (f.steadyDraw < 0)
            std::printf("%13s ", "-");
        else
            std::printf("%13.3f ", f.steadyDraw);
        std::printf("%10.1f%% ", f.framesAllocating);
        if (f.passes > 0)
            std::printf("%12.1f %8d %12d\n", f.perPass, f.passes, f.passFrames);
        else
            std::printf("%12s %8s %12s\n", "-", "-", "-");
    }
    soak(o);
    if (!o.only.empty()) return 0;
    longRun(o);
    std::printf("\npeak resident memory of this run: %.1f MB\n", peakMb());
    std::fflush(stdout);
    startUp(argv[0], o);
    return 0;
}
