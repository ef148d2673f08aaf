// The executable's screenshots at a display smaller than the canvas: what a
// player sees in a window of that size.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/box_average.h"
#include "support/harness.h"
#include "support/png_read.h"

namespace kav::test {
namespace {

namespace fs = std::filesystem;

std::string quoted(const std::string& s) { return "'" + s + "'"; }

// The screen after `commands`, as `screenshot` writes it at that display.
Rgba shotAt(const TempDir& dir, const std::string& display, const std::string& commands) {
    const fs::path script = dir.path() / ("script-" + display + ".txt");
    const fs::path shot = dir.path() / ("shot-" + display + ".png");
    dir.write(script.filename().string(), commands + "\nscreenshot " + shot.string() + "\n");
    const std::string cmd = "SDL_AUDIODRIVER=dummy " + quoted(KAV_BINARY) + " --headless --display " +
                            display + " --script " + quoted(script.string()) + " --data-dir " +
                            quoted((dir.path() / ("data-" + display)).string()) + " >/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    Rgba out;
    SDL_Surface* loaded = loadPng(shot.c_str());
    EXPECT_NE(loaded, nullptr) << SDL_GetError();
    if (!loaded) return out;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    out = Rgba(rgba->w, rgba->h);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&out.px[static_cast<std::size_t>(y) * rgba->w * 4],
                    static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return out;
}

// Shrunk by picking pixels, the pixel font lost whole rows and columns; the
// display now shows the area average of the canvas pixels each of its pixels
// covers: the canvas-sized shot, averaged the plain way, within a step.
// The main menu (with the 12-point footer) and the records screen, at the
// default window of a 1080-line screen and at a little over half the canvas.
TEST(DisplayScale, ASmallerDisplayShowsTheAreaAverageOfTheCanvas) {
    const std::string mainMenu = "step 130";
    const std::string records = "step 130\ntap-on obj_MainMenuBtnRecords\nstep 2";
    struct Case {
        const char* screen;
        const std::string& commands;
        int w, h;
    } const cases[] = {
        {"main menu", mainMenu, 645, 1032},
        {"records", records, 645, 1032},
        {"records", records, 450, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen << " at " << c.w << "x" << c.h);
        TempDir dir;
        const Rgba canvas = shotAt(dir, "800x1280", c.commands);
        const Rgba shown = shotAt(dir, std::to_string(c.w) + "x" + std::to_string(c.h), c.commands);
        ASSERT_EQ(canvas.w, 800);
        ASSERT_EQ(shown.w, c.w);
        ASSERT_EQ(shown.h, c.h);
        EXPECT_LE(worstDifference(shown, referenceScale(canvas, c.w, c.h)), 1);
    }
}

}  // namespace
}  // namespace kav::test
