// Automation mode as a driving program sees it: command lines in, JSON lines
// out, run against the real game with a data directory of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_root.h"
#include "platform/headless/automation.h"
#include "platform/headless/command_reader.h"
#include "shell/game.h"
#include "support/harness.h"

namespace kav::test {
namespace {

using nlohmann::json;

struct Output {
    int status = 0;
    std::string text;
    std::vector<json> lines;
};

// One game, fed command streams in turn.
class Session {
public:
    explicit Session(int w = 800, int h = 1280, std::uint64_t seed = 1)
        : a(options(dir.path(), w, h, seed),
            [this](Host& host) { return newGame(host, dir.path()); }) {}

    Output feed(const std::string& commands) {
        std::istringstream in(commands);
        std::ostringstream out;
        Output o;
        o.status = runCommands(a, in, out);
        o.text = out.str();
        std::istringstream lines(o.text);
        for (std::string l; std::getline(lines, l);) o.lines.push_back(json::parse(l));
        return o;
    }
    std::filesystem::path file(const std::string& name) const { return dir.path() / name; }

    TempDir dir;
    Automation a;

private:
    static AutomationOptions options(const std::filesystem::path& d, int w, int h,
                                     std::uint64_t seed) {
        AutomationOptions o = optionsFor(d, w, h);
        o.seed = seed;
        return o;
    }
};

Output run(const std::string& commands, int w = 800, int h = 1280, std::uint64_t seed = 1) {
    Session s(w, h, seed);
    return s.feed(commands);
}

const std::string kIntoThe100m =
    "# 1 player, into the 100 m\n"
    "step 125\n"
    "tap-on spr_MainMenuBtn1P\n"
    "step\n"
    "tap-on obj_BtnEvent1\n"
    "step 2\n"
    "state\n"
    "entities obj_RunnerP1\n";

// Onto the mark, then far enough for the randomly delayed gun.
std::string raceCommands() {
    std::string s;
    for (int i = 0; i < 3; ++i)
        s += "tap-on obj_LeftFootP1\nstep\ntap-on obj_RightFootP1\nstep\n";
    return s + "step 120\nstep 200\n";
}

TEST(Commands, EveryErrorNamesItsLineChangesNothingAndTheRunGoesOn) {
    const std::string missingDir =
        (std::filesystem::temp_directory_path() / "kavindor-no-such-dir" / "shot.png").string();
    ASSERT_FALSE(std::filesystem::exists(missingDir));
    // Each would change the game if it were even half carried out.
    const std::string bad[] = {
        "frobnicate",
        "touch 0 400",
        "tap 400 1040 1",
        "step 3 4",
        "quit now",
        "state now",
        "step x",
        "tap 400 y",
        "step 2147483648",
        "frame-us 0",
        "frame-us 1.5",
        "frame-us 86400000001",
        "frame-us 2305843009213693951",
        "tap nan 1040",
        "tap 400 inf",
        "touch 0 -inf 1040",
        "tap 1e400 1040",
        "tap-on obj_SoundBtn\x01",
        "state \xff",
        "step " + std::string(70000, '1'),
        "touch 5 400 1040",
        "touch -1 400 1040",
        "release 5",
        "tap-on obj_NoSuchKind",
        "tap-on obj_SoundBtn 1",
        "tap-on obj_RunnerP1",
        "screenshot " + missingDir,
    };
    // Blank and comment lines count: the line under test is line 6.
    const std::string before = "# main menu\n\nstep 125\n   \n# next\n";
    const std::string after = "\ntouch 1 400 1040\nstep\nstate\nentities\nevents\n";
    const Output clean = run(before + "\n" + after);
    EXPECT_EQ(clean.status, 0);
    ASSERT_EQ(clean.lines.size(), 3u);
    for (const std::string& line : bad) {
        SCOPED_TRACE(line);
        const Output o = run(before + line + after);
        EXPECT_EQ(o.status, 1);
        ASSERT_FALSE(o.lines.empty());
        const json& e = o.lines[0];
        ASSERT_TRUE(e.contains("error"));
        ASSERT_TRUE(e["error"].is_string());
        EXPECT_FALSE(e["error"].get<std::string>().empty());
        EXPECT_EQ(e["line"], 6);
        // Everything after the error is exactly what the clean run printed.
        EXPECT_EQ(o.text.substr(o.text.find('\n') + 1), clean.text);
    }
}

TEST(Commands, QuitStopsReadingAndACleanRunExitsZero) {
    const Output o = run("state\nquit\nstep 5\nstate\nfrobnicate\n");
    EXPECT_EQ(o.status, 0);
    ASSERT_EQ(o.lines.size(), 1u);
    EXPECT_EQ(o.lines[0]["frame"], 0);
}

TEST(Commands, EveryAnswerCarriesTheFrameCount) {
    Session s;
    const std::string printers = "state\nentities\ndraw\nevents\ncameras\nscreenshot " +
                                 s.file("shot.png").string() + "\n";
    const Output o = s.feed(printers + "step 3\n" + printers);
    ASSERT_EQ(o.lines.size(), 12u);
    for (std::size_t i = 0; i < o.lines.size(); ++i) {
        ASSERT_TRUE(o.lines[i].contains("frame")) << o.lines[i];
        EXPECT_EQ(o.lines[i]["frame"], i < 6 ? 0 : 3) << o.lines[i];
    }
}

// Error answers are printed objects too.
TEST(Commands, ErrorAnswersCarryTheFrameCount) {
    const Output o = run("frobnicate\nstep 2\nstep x\n");
    ASSERT_EQ(o.lines.size(), 2u);
    EXPECT_EQ(o.lines[0]["line"], 1);
    EXPECT_EQ(o.lines[1]["line"], 3);
    EXPECT_EQ(o.lines[0].value("frame", json()), 0) << o.lines[0];
    EXPECT_EQ(o.lines[1].value("frame", json()), 2) << o.lines[1];
}

TEST(Commands, ClockIsTheFloorOfAllFrameDurationsInMillis) {
    const struct {
        const char* commands;
        int clock;
    } cases[] = {
        {"", 0},
        {"step 2\n", 33},                       // 2 x 16667 us
        {"frame-us 20000\nstep 3\n", 60},
        {"step\nframe-us 20000\nstep 3\n", 76},  // 16667 + 60000 us
        {"frame-us 1500\nstep 3\n", 4},          // 4500 us
    };
    for (const auto& c : cases) {
        const Output o = run(std::string(c.commands) + "state\n");
        ASSERT_EQ(o.lines.size(), 1u) << c.commands;
        EXPECT_EQ(o.lines[0]["clock"], c.clock) << c.commands;
    }
}

// Durations are bounded so that the clock's total can never wrap: a day per
// frame, 2^53 microseconds in all.
TEST(Commands, TheClockStopsAtItsLimitAndNeverGoesBack) {
    Session s;
    const std::string lines[] = {
        "frame-us 86400000000", "step 104249", "state",
        "step",                  "state",       // would pass the limit
        "frame-us 85654740992", "step",        "state",  // exactly to the limit
        "step",                  "frame-us 1",  "step",   "state",
    };
    std::string commands;
    for (const std::string& l : lines) commands += l + "\n";
    const Output o = s.feed(commands);
    EXPECT_EQ(o.status, 1);
    std::vector<long long> clocks, errorLines;
    for (const json& j : o.lines) {
        if (j.contains("error")) errorLines.push_back(j["line"].get<long long>());
        if (j.contains("clock")) clocks.push_back(j["clock"].get<long long>());
    }
    EXPECT_EQ(errorLines, (std::vector<long long>{4, 9, 11}));
    EXPECT_EQ(clocks, (std::vector<long long>{9007113600000, 9007113600000, 9007199254740,
                                              9007199254740}));
    EXPECT_EQ(o.lines.back()["frame"], 104250);
    EXPECT_EQ(s.a.frames(), 104250u);
}

TEST(Commands, CoordinatesAreAnyFiniteNumber) {
    const struct {
        const char* word;
        double value;
    } cases[] = {
        {"1e-400", 0}, {"-1e308", -1e308}, {"1e10", 1e10}, {"-0.25", -0.25}, {"2147483648", 2147483648.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        Session s;
        const std::string w = c.word;
        ASSERT_EQ(s.feed("touch 3 " + w + " " + w + "\nstep\n").status, 0);
        EXPECT_EQ(s.a.world().touches[3].x, c.value);
        EXPECT_EQ(s.a.world().touches[3].y, c.value);
    }
}

// Whatever a line holds, its answer is short, valid UTF-8 and names the line.
TEST(Commands, LongAndForeignWordsAreEchoedShortAndValid) {
    const std::string words[] = {
        "obj_x" + std::string(30000, 'y'),
        "obj_" + [] { std::string e; for (int i = 0; i < 20000; ++i) e += "\xc3\xa9"; return e; }(),
        "obj_\xc3",
        std::string("obj\0x", 5),
    };
    for (const std::string& w : words) {
        SCOPED_TRACE(w.substr(0, 12));
        const Output o = run("tap-on " + w + "\nstate\n");
        ASSERT_EQ(o.lines.size(), 2u);
        EXPECT_EQ(o.lines[0]["line"], 1);
        EXPECT_LT(o.text.find('\n'), 200u);
        EXPECT_TRUE(o.lines[1].contains("state"));
    }
    // Spaces past the length limit lose nothing: the command runs.
    const Output spaced = run("state" + std::string(200000, ' ') + "\n");
    EXPECT_EQ(spaced.status, 0);
    ASSERT_EQ(spaced.lines.size(), 1u);
    EXPECT_TRUE(spaced.lines[0].contains("state"));
}

TEST(Commands, TheSameStreamPrintsTheSameBytes) {
    const std::string commands =
        kIntoThe100m + raceCommands() + "state\nevents\ndraw\nentities\n";
    const Output first = run(commands);
    ASSERT_EQ(first.status, 0);
    ASSERT_EQ(first.lines.size(), 6u);
    // The gun has fired, so the random start delay shows in the output.
    EXPECT_GE(first.lines[2]["state"]["eventstate"], 4);
    EXPECT_EQ(run(commands).text, first.text);
    // ...and it does depend on the seed.
    EXPECT_NE(run(commands, 800, 1280, 7).text, first.text);
}

TEST(Commands, PrintingCommandsChangeNothing) {
    std::vector<std::string> actions;
    {
        std::istringstream in(kIntoThe100m + raceCommands());
        for (std::string l; std::getline(in, l);)
            if (!l.empty() && l[0] != '#' && l.rfind("state", 0) != 0 &&
                l.rfind("entities", 0) != 0)
                actions.push_back(l);
    }
    Session plain, busy;
    const std::string printers[] = {
        "state",       "draw",   "entities obj_RunnerP1",
        "cameras",     "events", "entities",
        "screenshot " + busy.file("shot.png").string(),
    };
    std::string quiet, loud;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        quiet += actions[i] + "\n";
        loud += actions[i] + "\n" + printers[i % std::size(printers)] + "\n";
    }
    const std::string end = "state\nentities\n";
    const Output a = plain.feed(quiet + end), b = busy.feed(loud + end);
    ASSERT_GE(a.lines.size(), 2u);
    ASSERT_GT(b.lines.size(), a.lines.size());
    EXPECT_EQ(b.lines[b.lines.size() - 2], a.lines[a.lines.size() - 2]);
    EXPECT_EQ(b.lines.back(), a.lines.back());
}

// Every event played for two players, with runs of frames between the taps.
std::vector<std::string> everyEventFor2Players() {
    std::vector<std::string> c = {"step 125", "tap-on obj_MainMenuBtn2P", "step 2",
                                  "tap-on obj_BtnEvent1", "step 2"};
    auto add = [&](std::initializer_list<const char*> lines) {
        for (const char* l : lines) c.emplace_back(l);
    };
    // Both players' feet in turn, in one frame each.
    auto feet = [&](int n) {
        for (int i = 0; i < n; ++i) {
            add({i % 2 ? "touch 0 540 1140" : "touch 0 260 1140",
                 i % 2 ? "touch 1 260 140" : "touch 1 540 140", "step", "release 0",
                 "release 1"});
        }
    };
    // The 100 m: to the marks, a false start and its restart, then a tie.
    feet(5);
    add({"step 40", "tap 540 140", "step 200"});
    feet(5);
    add({"step 300"});
    feet(80);
    add({"step 130", "tap-on obj_MenuBtn", "step 2"});
    // The discus and the long jump, to the final results: player 1 first at
    // full power, the rest at the slider's start.
    for (const char* event : {"2", "3"}) {
        const std::string e = event;
        c.push_back("tap-on obj_BtnEvent" + e);
        add({"step 2"});
        for (int attempt = 0; attempt < 6; ++attempt) {
            if (attempt == 0) {
                add({"touch 0 100 1180", "step"});
                for (int x = 140; x < 440; x += 40) {
                    c.push_back("drag 0 " + std::to_string(std::min(x, 400)) + " 1180");
                    c.emplace_back("step");
                }
                add({"release 0", "step"});
            }
            // The discus: the start, the release; the long jump: the start,
            // the stop short of the board, the jump.
            const bool discus = e == "2";
            c.push_back("tap-on obj_Event" + e + "Btn");
            add({"step 4", "tap 400 640", discus ? "step 17" : "step 50", "tap 400 640",
                 discus ? "step 20" : "step 22", "tap 400 640", "step 300"});
            c.push_back("tap-on obj_E" + e + "ContinueBtn");
            add({"step 3"});
        }
        add({"step 30", "tap-on obj_MenuBtn", "step 2"});
    }
    // The 1500 m: both runners set off, bump the walls and each other.
    add({"tap-on obj_BtnEvent4", "step 2"});
    for (int i = 0; i < 40; ++i) add({"tap 576 1088", "tap-on obj_1500mLeftBtnP2", "step"});
    add({"step 600", "tap 400 1010", "step 200", "tap 576 1088", "step 900"});
    return c;
}

// A run of frames in one `step` builds only its last frame's draw list; the
// game must go on exactly as it does when every frame draws.
TEST(Commands, ARunOfFramesInOneStepPlaysAsTheSameFramesOneByOne) {
    const std::vector<std::string> play = everyEventFor2Players();
    Session batched, oneByOne;
    const std::string look = "state\nentities\ndraw\nevents\n";
    int runs = 0;
    for (const std::string& line : play) {
        batched.feed(line + "\n");
        int n = 0;
        if (std::sscanf(line.c_str(), "step %d", &n) == 1 && n > 1) {
            ++runs;
            for (int i = 0; i < n; ++i) oneByOne.feed("step\n");
        } else {
            oneByOne.feed(line + "\n");
        }
        if (line.rfind("step", 0) != 0) continue;
        const Output a = batched.feed(look), b = oneByOne.feed(look);
        ASSERT_EQ(a.status, 0) << line;
        ASSERT_EQ(a.text, b.text) << "after " << line << ": " << a.lines.at(0)["state"].dump();
    }
    EXPECT_GT(runs, 40);
    const Output end = batched.feed("state\n");
    EXPECT_EQ(end.lines.at(0)["scene"], "rm_Event4");
    // Each event got as far as a record: a tie in the 100 m, a throw and a jump
    // that landed.
    const json& st = end.lines.at(0)["state"];
    EXPECT_LT(st["event1record"], 1000000);
    EXPECT_GT(st["event2record"], 0);
    EXPECT_GT(st["event3record"], 0);
}

TEST(Commands, TouchIsPressedOnlyInTheNextFrameAndHeldUntilReleased) {
    Session s;
    const TouchPoint& p = s.a.world().touches[2];
    // Off the canvas and not whole: any numbers will do.
    s.feed("touch 2 10.5 -20\nstep\n");
    EXPECT_TRUE(p.pressed);
    EXPECT_TRUE(p.down);
    EXPECT_EQ(p.x, 10.5);
    EXPECT_EQ(p.y, -20);
    s.feed("step\n");
    EXPECT_FALSE(p.pressed);
    EXPECT_TRUE(p.down);
    EXPECT_EQ(p.x, 10.5);
    s.feed("drag 2 30 40\nstep\n");
    EXPECT_FALSE(p.pressed);
    EXPECT_TRUE(p.down);
    EXPECT_EQ(p.x, 30);
    EXPECT_EQ(p.y, 40);
    s.feed("release 2\nstep\n");
    EXPECT_FALSE(p.down);
    EXPECT_FALSE(p.pressed);
}

TEST(Commands, TapsReachTheGameOncePerPress) {
    Session s;
    s.feed("step 125\n");
    auto sound = [&] { return s.feed("state\n").lines.at(0)["state"]["sound"]; };
    // Held over the sound switch for three frames: one tap.
    s.feed("touch 0 400 1040\nstep 3\nrelease 0\nstep\n");
    EXPECT_EQ(sound(), 0);
    // Down and up before the same frame still counts.
    s.feed("touch 1 400 1040\nrelease 1\nstep\n");
    EXPECT_EQ(sound(), 1);
    s.feed("tap 400 1040\nstep\n");
    EXPECT_EQ(sound(), 0);
    // A tap is up again after its frame.
    s.feed("step\n");
    EXPECT_FALSE(s.a.world().touches[0].down);
    EXPECT_FALSE(s.a.world().touches[0].pressed);
    EXPECT_EQ(sound(), 0);
}

TEST(Commands, TapOnHitsTheCentreOfTheNthBox) {
    Session s;
    ASSERT_EQ(s.feed(kIntoThe100m).status, 0);
    // Both feet belong to obj_FootParent, left first.
    const json feet = s.feed("entities obj_FootParent\n").lines.at(0)["entities"];
    ASSERT_EQ(feet.size(), 2u);
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(s.feed("tap-on obj_FootParent " + std::to_string(n) + "\nstep\n").status, 0);
        const TouchPoint& t = s.a.world().touches[0];
        const json& box = feet[n]["bbox"];
        EXPECT_TRUE(t.pressed);
        EXPECT_NEAR(t.x, (box[0].get<double>() + box[2].get<double>()) / 2, 0.5);
        EXPECT_NEAR(t.y, (box[1].get<double>() + box[3].get<double>()) / 2, 0.5);
    }
    EXPECT_EQ(s.feed("tap-on obj_FootParent 2\n").status, 1);
}

TEST(Commands, CamerasFitTheDisplayAndPlaceTheInsets) {
    const struct {
        int w, h;
        int vw, vh;
        double xpos;
        bool insets;  // port values known for these widths
        double discus[4], jump[4];
    } cases[] = {
        {800, 1280, 800, 1280, 0, true, {50, 400, 700, 700}, {25, 525, 750, 503}},
        {720, 1280, 800, 1422, 0, false, {}, {}},
        {960, 1280, 960, 1280, -80, true, {130, 400, 700, 700}, {105, 525, 750, 503}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const json menu = run("step 125\ncameras\n", c.w, c.h).lines.at(0);
        EXPECT_EQ(menu["display"], json::array({c.w, c.h}));
        EXPECT_EQ(menu["view"], json::array({c.vw, c.vh}));
        EXPECT_EQ(menu["xpos"], c.xpos);
        if (!c.insets) continue;
        for (int event : {2, 3}) {
            const Output o = run("step 125\ntap-on spr_MainMenuBtn1P\nstep\ntap-on obj_BtnEvent" +
                                     std::to_string(event) + "\nstep\nstate\ncameras\n",
                                 c.w, c.h);
            ASSERT_EQ(o.lines.size(), 2u);
            ASSERT_EQ(o.lines[0]["scene"], "rm_Event" + std::to_string(event));
            const json& cams = o.lines[1]["cameras"];
            ASSERT_EQ(cams.size(), 2u);
            EXPECT_EQ(cams[0]["name"], "main");
            EXPECT_EQ(cams[1]["name"], "inset");
            const double* port = event == 2 ? c.discus : c.jump;
            EXPECT_EQ(cams[1]["port"], json::array({port[0], port[1], port[2], port[3]}));
        }
    }
}

TEST(Commands, EventsReportStartUpBannerAndSettingsWritesOnce) {
    Session s;
    const Output o = s.feed("events\nstep 125\nevents\ntap-on obj_SoundBtn\nstep\nevents\nevents\n");
    ASSERT_EQ(o.lines.size(), 4u);
    const json& boot = o.lines[0]["events"];
    ASSERT_EQ(boot.size(), 2u);
    EXPECT_EQ(boot[0]["op"], "ads_init");
    EXPECT_EQ(boot[1]["op"], "interstitial_load");
    for (const json& e : boot) {
        EXPECT_EQ(e["kind"], "service");
        EXPECT_EQ(e["frame"], 0);
    }
    // The main menu's banner, 320 display pixels wide, centred on 800.
    std::vector<std::string> ops;
    json move;
    for (const json& e : o.lines[1]["events"]) {
        EXPECT_EQ(e["kind"], "service");
        EXPECT_GE(e["frame"], 1);
        EXPECT_LE(e["frame"], 125);
        ops.push_back(e["op"].get<std::string>());
        if (e["op"] == "banner_move") move = e["args"];
    }
    EXPECT_EQ(ops, (std::vector<std::string>{"banner_add", "banner_width", "banner_move"}));
    EXPECT_EQ(move, json::array({240, 1}));
    // The sound switch writes the settings in the frame of the tap.
    EXPECT_EQ(o.lines[2]["events"],
              json::parse(R"([{"frame": 126, "kind": "settings", "op": "write",
                               "section": "Settings", "key": "Sound", "value": 0}])"));
    EXPECT_EQ(o.lines[3]["events"], json::array());
}

TEST(Commands, ScreenshotIsAPngOfTheDisplaySize) {
    Session s(720, 1280);
    const std::string file = s.file("menu.png").string();
    const Output o = s.feed("step 125\nscreenshot " + file + "\n");
    ASSERT_EQ(o.status, 0);
    ASSERT_EQ(o.lines.size(), 1u);
    EXPECT_EQ(o.lines[0]["screenshot"], file);
    EXPECT_EQ(o.lines[0]["width"], 720);
    EXPECT_EQ(o.lines[0]["height"], 1280);
    std::ifstream in(file, std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // The header chunk's width and height, big-endian.
    auto be32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(png[at + i]);
        return v;
    };
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(be32(16), 720u);
    EXPECT_EQ(be32(20), 1280u);
}

}  // namespace
}  // namespace kav::test
