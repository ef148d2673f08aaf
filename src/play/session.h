// Scripted play, for the tests and the benchmark: the real game in the
// in-process automation backend with a private data directory, and the few
// moves every scenario needs. A move that cannot be made throws, naming it.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/game_root.h"
#include "platform/headless/automation.h"

namespace kav::play {

class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("kavindor-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path_ / name) << text;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path_ / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::filesystem::path path_;
};

// KAV_TEST_FONT: the font in the build tree, set by the build.
inline AutomationOptions optionsFor(const std::filesystem::path& dataDir, int w = 800,
                                    int h = 1280) {
    AutomationOptions o;
    o.displayW = w;
    o.displayH = h;
    o.dataDir = dataDir;
    o.fontPath = KAV_TEST_FONT;
    return o;
}

class Session {
public:
    explicit Session(const std::filesystem::path& dataDir, int w = 800, int h = 1280)
        : a(optionsFor(dataDir, w, h),
            [dataDir](Host& host) { return newGame(host, dataDir); }) {}

    Game& game() { return static_cast<Game&>(a.game()); }
    GameState& s() { return game().state; }
    World& world() { return a.world(); }
    std::string scene() { return world().sceneName(); }

    void tapOn(const std::string& kind, int n = 0) {
        std::string e = a.tapOn(kind, n);
        if (!e.empty()) throw std::runtime_error("tap-on " + kind + ": " + e);
        a.step();
    }
    // Drags a field event's slider knob from where it stands to x, a knob's
    // half-width a frame, as a finger would.
    void dragKnob(const std::string& slider, double to) {
        Entity* knob = first(slider);
        if (!knob) throw std::runtime_error("no " + slider + " to drag");
        double x = knob->x;
        a.touch(0, x, 1180);
        a.step();
        while (x != to) {
            x = to > x ? std::min(to, x + 40) : std::max(to, x - 40);
            a.drag(0, x, 1180);
            a.step();
        }
        a.release(0);
        a.step();
    }
    void toMainMenu() {
        a.step(125);
        expectScene("rm_MainMenu");
    }
    void toEventsMenu(int players) {
        toMainMenu();
        tapOn(players == 1 ? "spr_MainMenuBtn1P" : "obj_MainMenuBtn2P");
    }
    void enterEvent(int players, int event) {
        toEventsMenu(players);
        tapOn(eventInfo(event).menuButton);
        expectScene(eventInfo(event).scene);
    }
    int count(const std::string& kind) { return world().count(game().kind(kind)); }
    Entity* first(const std::string& kind) { return world().first(game().kind(kind)); }

    Automation a;

private:
    void expectScene(const std::string& want) {
        if (scene() != want) throw std::runtime_error("in " + scene() + ", not in " + want);
    }
};

}  // namespace kav::play
