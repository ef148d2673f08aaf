// Every text of every screen in the gallery stands out from the art behind it:
// a contrast ratio of at least 3:1 by relative luminance. The gallery's own
// command stream, as tools/screenshots.sh sends it (KAV_GALLERY_COMMANDS), is
// played again in-process; at each screenshot (the same frame to the byte)
// the frame is drawn without its texts, and each text's colour is held against
// every pixel of that art inside its box, leaving out what calls drawn after
// the text cover (it is hidden there).
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gfx/fonts.h"
#include "platform/gfx/screenshot.h"
#include "platform/headless/command_reader.h"
#include "support/harness.h"

namespace kav::test {
namespace {

namespace fs = std::filesystem;

std::string quoted(const std::string& s) { return "'" + s + "'"; }

double channel(int c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double luminance(int r, int g, int b) {
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}

double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// A frame's pixels as RGBA bytes.
struct Frame {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    const std::uint8_t* at(int x, int y) const { return &px[(static_cast<std::size_t>(y) * w + x) * 4]; }
};

class Artist {
public:
    explicit Artist(const World& world) : fonts_(KAV_TEST_FONT), offscreen_(world.sprites(), fonts_) {}

    // The list's calls before `end` that are not texts.
    Frame art(const DrawList& list, std::size_t end) {
        scratch_.clear();
        scratch_.surfaceW = list.surfaceW;
        scratch_.surfaceH = list.surfaceH;
        scratch_.cameras[0] = list.cameras[0];
        scratch_.cameras[1] = list.cameras[1];
        for (std::size_t i = 0; i < end; ++i)
            if (list[i].op != DrawOp::Text) scratch_.pushUnset() = list[i];
        std::string error;
        EXPECT_TRUE(offscreen_.render(scratch_, &error)) << error;
        const SDL_Surface* s = offscreen_.surface();
        Frame f{s->w, s->h, std::vector<std::uint8_t>(static_cast<std::size_t>(s->w) * s->h * 4)};
        for (int y = 0; y < s->h; ++y)
            std::memcpy(&f.px[static_cast<std::size_t>(y) * s->w * 4],
                        static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch,
                        static_cast<std::size_t>(s->w) * 4);
        return f;
    }

private:
    FontCache fonts_;
    OffscreenRenderer offscreen_;
    DrawList scratch_;
};

// Each text of the frame whose contrast with the art behind it is below 3:1
// somewhere in its box, as a line for the report.
std::vector<std::string> lowContrast(Automation& a, Artist& artist, const std::string& screen) {
    std::vector<std::string> found;
    const DrawList& list = a.world().drawList();
    const Json calls = a.draw()["draw"];
    EXPECT_EQ(calls.size(), list.size());
    const Frame all = artist.art(list, list.size());
    std::map<std::size_t, Frame> behind;  // by the number of art calls before the text
    std::size_t artBefore = 0;
    for (std::size_t i = 0; i < list.size() && i < calls.size(); ++i) {
        const DrawCall& c = list[i];
        if (c.op != DrawOp::Text) {
            ++artBefore;
            continue;
        }
        const Json& j = calls[i];
        if (c.text.find_first_not_of(' ') == std::string::npos) continue;
        auto it = behind.find(artBefore);
        if (it == behind.end()) it = behind.emplace(artBefore, artist.art(list, i)).first;
        const Frame& under = it->second;
        // The box as the rasteriser places it: through the text's camera,
        // aligned, turned half round about its anchor for player 2.
        const CameraView& cam = list.cameras[static_cast<int>(c.camera)];
        const double kx = cam.port.width / cam.source.width, ky = cam.port.height / cam.source.height;
        const double ax = cam.port.left + (c.v[0] - cam.source.left) * kx;
        const double ay = cam.port.top + (c.v[1] - cam.source.top) * ky;
        const double w = j["w"].get<double>() * kx, h = j["h"].get<double>() * ky;
        double l = ax - (c.halign == HAlign::Center ? w / 2 : c.halign == HAlign::Right ? w : 0);
        double t = ay - (c.valign == VAlign::Middle ? h / 2 : c.valign == VAlign::Bottom ? h : 0);
        double r = l + w, b = t + h;
        if (std::fabs(std::fmod(c.angle + 360, 360) - 180) < 1e-6) {
            const double nl = 2 * ax - r, nt = 2 * ay - b;
            r = 2 * ax - l, b = 2 * ay - t, l = nl, t = nt;
        }
        auto snap = [](double v) { return static_cast<int>(std::floor(v + 0.5)); };
        const int x0 = std::max({snap(l), snap(cam.port.left), 0});
        const int x1 = std::min({snap(r), snap(cam.port.left + cam.port.width), all.w});
        const int y0 = std::max({snap(t), snap(cam.port.top), 0});
        const int y1 = std::min({snap(b), snap(cam.port.top + cam.port.height), all.h});
        // A text drawn see-through shows its colour blended over the art.
        const double alpha = std::clamp(c.alpha, 0.0, 1.0);
        auto over = [&](int text, int art) { return static_cast<int>(std::lround(alpha * text + (1 - alpha) * art)); };
        double worst = 1e9;
        int low = 0, seen = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::uint8_t* p = under.at(x, y);
                if (std::memcmp(p, all.at(x, y), 4) != 0) continue;  // covered by a later call
                ++seen;
                const double k = contrast(
                    luminance(over(c.color.r, p[0]), over(c.color.g, p[1]), over(c.color.b, p[2])),
                    luminance(p[0], p[1], p[2]));
                worst = std::min(worst, k);
                low += k < 3;
            }
        if (low > 0) {
            std::ostringstream line;
            line << screen << ": \"" << c.text << "\" (" << int(c.color.r) << "," << int(c.color.g)
                 << "," << int(c.color.b) << ") at " << c.v[0] << "," << c.v[1] << ": " << low << " of "
                 << seen << " pixels below 3:1, the lowest " << std::round(worst * 100) / 100;
            found.push_back(line.str());
        }
    }
    return found;
}

std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The gallery written into dir/shots; the commands it sent, for each of its
// two runs of the game on one data directory, and the settings file the
// first began with.
struct Gallery {
    std::string settings;
    std::vector<std::string> runs;
};

Gallery recordGallery(const TempDir& dir) {
    const fs::path commands = dir.path() / "commands", shots = dir.path() / "shots";
    fs::create_directories(shots);
    const std::string cmd = "SDL_AUDIODRIVER=dummy KAV_GALLERY_COMMANDS=" + quoted(commands.string()) +
                            " " + quoted(KAV_SCREENSHOTS) + " " + quoted(KAV_BINARY) + " " +
                            quoted(shots.string()) + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return {fileText(commands / "settings.ini"),
            {fileText(commands / "part1.txt"), fileText(commands / "part2.txt")}};
}

TEST(GalleryContrast, EveryTextStandsOutFromTheArtBehindIt) {
    TempDir dir;
    const Gallery gallery = recordGallery(dir);
    ASSERT_FALSE(gallery.runs[0].empty());
    ASSERT_FALSE(gallery.runs[1].empty());
    std::vector<std::string> found;
    int screens = 0;
    // Both runs on one data directory, as the gallery's: the second sees the
    // records the first set.
    TempDir data;
    data.write("settings.ini", gallery.settings);
    for (const std::string& run : gallery.runs) {
        Harness h(data.path());
        Artist artist(h.world());
        std::istringstream in(run);
        std::string pending;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("screenshot ", 0) != 0) {
                pending += line + "\n";
                continue;
            }
            std::istringstream commands(pending);
            std::ostringstream answers;
            runCommands(h.a, commands, answers);
            pending.clear();
            ++screens;
            // The very frame the gallery shows, to the byte.
            const fs::path shot = line.substr(11);
            const fs::path again = dir.path() / "again.png";
            Json answer;
            ASSERT_EQ(h.a.screenshot(again.string(), answer), "");
            ASSERT_EQ(fileText(again), fileText(shot)) << shot << " played again differs";
            const std::string screen = shot.stem().string();
            for (std::string& f : lowContrast(h.a, artist, screen)) found.push_back(std::move(f));
        }
        std::istringstream rest(pending);
        std::ostringstream answers;
        runCommands(h.a, rest, answers);  // to its end, so that what it writes is written
    }
    EXPECT_GE(screens, 60);
    std::string report;
    for (const std::string& f : found) report += "  " + f + "\n";
    EXPECT_TRUE(found.empty()) << found.size() << " texts with too little contrast:\n" << report;
}

}  // namespace
}  // namespace kav::test
