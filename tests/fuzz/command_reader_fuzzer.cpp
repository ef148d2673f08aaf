// libFuzzer target: any bytes as the automation's command stream, run
// against the whole game. Screenshots are left out (they would write files
// anywhere) and the frames an input may run are capped, so that each input
// stays quick. Making the game takes most of a second under the sanitizers,
// so one game takes a run of inputs, one after the other, and is made anew
// every kInputsPerGame of them; a fault may need the inputs before it.
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <filesystem>
#include <sstream>
#include <string>

#include "platform/headless/command_reader.h"
#include "app/game_root.h"

namespace {

namespace fs = std::filesystem;

constexpr long long kFrameBudget = 600;
constexpr int kInputsPerGame = 200;

const fs::path& dataDir() {
    static const fs::path path = [] {
        std::string tmpl = (fs::temp_directory_path() / "kav-fuzz-commands-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        return fs::path(tmpl);
    }();
    return path;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

// The input with screenshot lines dropped and step counts cut to the budget.
std::string tamed(const std::string& in) {
    std::string out;
    long long budget = kFrameBudget;
    std::size_t pos = 0;
    while (pos <= in.size()) {
        std::size_t nl = in.find('\n', pos);
        const bool last = nl == std::string::npos;
        if (last) nl = in.size();
        std::string line = in.substr(pos, nl - pos);
        pos = nl + 1;
        std::size_t b = 0;
        while (b < line.size() && isSpace(line[b])) ++b;
        std::size_t e = b;
        while (e < line.size() && !isSpace(line[e])) ++e;
        const std::string word = line.substr(b, e - b);
        if (word == "screenshot") continue;
        if (word == "step") {
            std::size_t nb = e;
            while (nb < line.size() && isSpace(line[nb])) ++nb;
            std::size_t ne = nb;
            while (ne < line.size() && !isSpace(line[ne])) ++ne;
            long long n = nb == ne ? 1 : 0;
            bool digits = nb != ne && ne - nb < 12;
            for (std::size_t i = nb; digits && i < ne; ++i) {
                digits = line[i] >= '0' && line[i] <= '9';
                n = n * 10 + (line[i] - '0');
            }
            if (digits || nb == ne) {
                n = std::min(n, budget);
                budget -= n;
                line = "step " + std::to_string(n) + line.substr(ne);
            }
        }
        out += line;
        if (!last) out += '\n';
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::unique_ptr<kav::Automation> automation;
    static int inputs = 0;
    if (!automation || ++inputs % kInputsPerGame == 0) {
        automation.reset();
        kav::AutomationOptions options;
        options.dataDir = dataDir();
        options.fontPath = KAV_FUZZ_FONT;
        automation = std::make_unique<kav::Automation>(
            options, [](kav::Host& host) { return kav::newGame(host, dataDir()); });
    }
    std::istringstream in(tamed(std::string(reinterpret_cast<const char*>(data), size)));
    std::ostringstream out;
    kav::runCommands(*automation, in, out);
    return 0;
}
