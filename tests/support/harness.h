// The real game in the in-process automation backend, with a private data
// directory, and the few moves every scenario needs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "app/game_root.h"
#include "platform/headless/automation.h"
#include "shell/game.h"

namespace kav::test {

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

inline AutomationOptions optionsFor(const std::filesystem::path& dataDir, int w = 800,
                                    int h = 1280) {
    AutomationOptions o;
    o.displayW = w;
    o.displayH = h;
    o.dataDir = dataDir;
    o.fontPath = KAV_TEST_FONT;
    return o;
}

class Harness {
public:
    explicit Harness(const std::filesystem::path& dataDir, int w = 800, int h = 1280)
        : a(optionsFor(dataDir, w, h),
            [dataDir](Host& host) { return newGame(host, dataDir); }) {}

    Game& game() { return static_cast<Game&>(a.game()); }
    GameState& s() { return game().state; }
    World& world() { return a.world(); }
    std::string scene() { return world().sceneName(); }

    void tapOn(const std::string& kind, int n = 0) {
        std::string e = a.tapOn(kind, n);
        ASSERT_EQ(e, "") << "tap-on " << kind;
        a.step();
    }
    // Drags a field event's slider knob from where it stands to x, a knob's
    // half-width a frame, as a finger would.
    void dragKnob(const std::string& slider, double to) {
        Entity* knob = first(slider);
        ASSERT_NE(knob, nullptr) << slider;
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
        ASSERT_EQ(scene(), "rm_MainMenu");
    }
    void toEventsMenu(int players) {
        toMainMenu();
        tapOn(players == 1 ? "spr_MainMenuBtn1P" : "obj_MainMenuBtn2P");
    }
    void enterEvent(int players, int event) {
        toEventsMenu(players);
        tapOn("obj_BtnEvent" + std::to_string(event));
        ASSERT_EQ(scene(), "rm_Event" + std::to_string(event));
    }
    int count(const std::string& kind) { return world().count(game().kind(kind)); }
    Entity* first(const std::string& kind) { return world().first(game().kind(kind)); }

    // The texts of the last frame's draw calls.
    std::vector<Json> texts() {
        std::vector<Json> out;
        Json all = a.draw();
        for (const Json& d : all["draw"])
            if (d["op"] == "text") out.push_back(d);
        return out;
    }
    bool shows(const std::string& text) {
        for (const Json& t : texts())
            if (t["text"] == text) return true;
        return false;
    }
    // The events of a kind since the last look, as "op name" strings.
    std::vector<std::string> sounds() {
        std::vector<std::string> out;
        Json all = a.events();
        for (const Json& e : all["events"])
            if (e["kind"] == "sound") out.push_back(e["op"].get<std::string>() + " " + e["name"].get<std::string>());
        return out;
    }

    Automation a;
};

}  // namespace kav::test
