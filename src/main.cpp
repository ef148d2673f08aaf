// Picks the backend from the command line.

// This main is SDL's to call: on Windows SDL's own entry point hands over the
// wide command line as UTF-8. (The build keeps SDL from renaming any other.)
#undef SDL_MAIN_HANDLED
#include <SDL.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>

#include "app/desktop_setup.h"
#include "app/game_root.h"
#include "build_settings.h"
#include "platform/headless/command_reader.h"
#include "platform/portable/std_streams.h"
#include "platform/portable/utf8_path.h"
#include "platform/sdl/window.h"
#include "shell/game.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/page.h"
#endif

namespace fs = std::filesystem;

namespace {

constexpr const char* kFontFile = "PressStart2P-Regular.ttf";

// The font travels with the executable: beside it in a build tree, under
// share/ once installed. SDL's paths are UTF-8, as are the command line's
// (SDL's main makes them so on Windows), whatever the system's code page.
fs::path findFont() {
    fs::path base;
    if (char* p = SDL_GetBasePath()) {
        base = kav::pathFromUtf8(p);
        SDL_free(p);
    }
#ifdef __EMSCRIPTEN__
    if (const std::string dir = kav::web::scriptDirectory(); !dir.empty()) base = kav::pathFromUtf8(dir);
#endif
    for (const fs::path& candidate :
         {base / "fonts" / kFontFile, base / ".." / "share" / "kavindor" / "fonts" / kFontFile})
        if (fs::exists(candidate)) return candidate;
    return {};
}

fs::path defaultDataDir() {
    fs::path dir;
    if (char* p = SDL_GetPrefPath("Kavindor", "Kavindor")) {
        dir = kav::pathFromUtf8(p);
        SDL_free(p);
    }
    return dir;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "kavindor: %s\n", message.c_str());
    return 2;
}

// --help and --version where they can be read: on standard output, or in a
// message box for a Windows game started without a console.
int answer(const CLI::App& app, const CLI::Error& e, const kav::StandardStreams& streams) {
    if (streams.outputShown()) return app.exit(e);
    std::ostringstream out;
    const int status = app.exit(e, out, out);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Kavindor", out.str().c_str(), nullptr);
    return status;
}

int run(int argc, char** argv, const kav::StandardStreams& streams) {
    CLI::App app{"Kavindor: the 100 m, the discus, the long jump and the 1500 m, for one or two players."};
    app.set_version_flag("--version", std::string("kavindor ") + kav::build::kVersion);
    bool headless = false;
    std::string display, dataDir, script, record, renderer = "software";
    std::uint64_t seed = 1;
    app.add_flag("--headless", headless, "automation mode: commands in, JSON lines out");
    app.add_option("--display", display,
                   "the display's size in pixels, WxH (the window's size in windowed mode)");
    app.add_option("--data-dir", dataDir, "where settings.ini lives (created if missing)");
    auto* seedOption =
        app.add_option("--seed", seed,
                       "seed of every random draw (automation mode; a window's recording)")
            ->default_val(1);
    app.add_option("--script", script, "automation mode: read commands from FILE")
        ->type_name("FILE");
    app.add_option("--record", record,
                   "window: write the session to FILE as an automation script that replays it")
        ->type_name("FILE");
    app.add_option("--renderer", renderer,
                   "window: software (the least memory, the soonest start) or gpu")
        ->type_name("gpu|software")
        ->default_str("software");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return answer(app, e, streams);
    } catch (const CLI::CallForVersion& e) {
        return answer(app, e, streams);
    } catch (const CLI::ParseError& e) {
        return fail(std::string(e.what()) + " (see --help)");
    }

    std::optional<kav::DisplaySize> size;
    if (!display.empty()) {
        std::smatch m;
        if (!std::regex_match(display, m, std::regex(R"(([1-9][0-9]{0,4})x([1-9][0-9]{0,4}))")))
            return fail("--display must be WxH with whole positive numbers, got '" + display + "'");
        size = kav::DisplaySize{std::stoi(m[1]), std::stoi(m[2])};
    }

    const std::optional<kav::RendererChoice> rendererChoice = kav::parseRenderer(renderer);
    if (!rendererChoice)
        return fail("--renderer must be gpu or software, got '" + renderer + "'");

    // A directory asked for must exist; without a per-user one the game still
    // plays, its records kept for this run only.
    fs::path data;
    if (!dataDir.empty()) {
        data = kav::pathFromUtf8(dataDir);
        std::error_code ec;
        fs::create_directories(data, ec);
        if (!fs::is_directory(data, ec)) return fail("cannot create the data directory " + dataDir);
    } else {
        data = defaultDataDir();
        if (data.empty())
            std::fprintf(stderr, "kavindor: no per-user data directory (%s); records last for this run only\n",
                         SDL_GetError());
    }

    fs::path font = findFont();
    if (font.empty()) {
        std::fprintf(stderr, "kavindor: the game's font %s is missing beside the executable\n",
                     kFontFile);
        return 1;
    }

    kav::GameMaker makeGame = [&data](kav::Host& host) {
        return kav::newGame(host, data);
    };

    if (!headless) {
        kav::WindowOptions window;
        window.display = size;
        window.fontPath = kav::pathToUtf8(font);
        window.services = kav::desktopServiceSettings(kav::defaultBuildSettings(), data);
        window.recordPath = record;
        window.renderer = *rendererChoice;
        if (seedOption->count()) window.seed = seed;
#ifdef __EMSCRIPTEN__
        // The page runs the loop: this returns at once.
        return kav::web::runInPage(window, makeGame);
#else
        return kav::runWindow(window, makeGame);
#endif
    }
    if (!record.empty()) return fail("--record is for the window; automation scripts are their own record");

    kav::AutomationOptions options;
    if (size) options.displayW = size->w, options.displayH = size->h;
    options.seed = seed;
    options.dataDir = data;
    options.fontPath = font;
    std::ifstream file;
    if (!script.empty()) {
        // Bytes as they are, as on standard input: the same script gives the
        // same answers on every system.
        file.open(kav::pathFromUtf8(script), std::ios::binary);
        if (!file) return fail("cannot read the script " + script);
    }
    kav::Automation automation(options, makeGame);
    return kav::runCommands(automation, script.empty() ? std::cin : file, std::cout);
}

}  // namespace

int main(int argc, char** argv) {
    const kav::StandardStreams streams;
    const int status = run(argc, argv, streams);
    // A game started without a console says why it could not go on.
    if (status != 0)
        if (const std::string why = streams.keptErrors(); !why.empty())
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Kavindor", why.c_str(), nullptr);
    return status;
}
