// A game killed in the middle of saving: settings.ini must still hold, for
// every key, either the value it had or the one being written.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "state/settings.h"

namespace kav {
namespace {

namespace fs = std::filesystem;

std::vector<SettingsRead> keys() {
    return {{"Records", "Event1", -1}, {"Records", "Event2", -1}, {"Records", "Event3", -1},
            {"Records", "Event4", -1}, {"Settings", "Sound", -1}};
}

// Saves round after round, forever: every key in turn gets the round's number.
// It starts with the round the file's first key holds, which may be half done.
[[noreturn]] void saveForever(const fs::path& file) {
    SettingsFile settings(file);
    std::vector<SettingsRead> now = keys();
    settings.readNumbers(now);
    for (double round = now[0].value;; ++round)
        for (const SettingsRead& k : now) settings.writeNumber(k.section, k.key, round);
}

std::size_t occurrences(const std::string& text, const std::string& word) {
    std::size_t n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

TEST(SettingsCrash, KilledSavesLeaveEveryKeyOldOrNew) {
    std::string tmpl = (fs::temp_directory_path() / "kav-crash-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    const fs::path dir = tmpl, file = dir / "settings.ini";
    std::ofstream(file) << "; kept by hand\n[Records]\nEvent1 = 0\nEvent2 = 0\nEvent3 = 0\nEvent4 = 0\n"
                           "[Settings]\nSound = 0\n";

    std::mt19937 rng(20240611);
    std::uniform_int_distribution<long> delayNs(0, 15'000'000);
    double lastRound = 0;
    for (int kill = 0; kill < 200; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) saveForever(file);
        const timespec wait{0, delayNs(rng)};
        ::nanosleep(&wait, nullptr);
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));

        // The keys are written in order, so the first ones may hold the new
        // round and the rest the one before: nothing missing, nothing else.
        std::vector<SettingsRead> read = keys();
        SettingsFile(file).readNumbers(read);
        const double round = read[0].value;
        ASSERT_GE(round, lastRound);
        for (std::size_t i = 1; i < read.size(); ++i) {
            SCOPED_TRACE(read[i].key);
            EXPECT_LE(read[i].value, read[i - 1].value);
            EXPECT_GE(read[i].value, round - 1);
        }
        std::ifstream in(file, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(text.rfind("; kept by hand\n[Records]\n", 0), 0u) << text;
        for (const char* name : {"Event1", "Event2", "Event3", "Event4", "Sound", "[Records]", "[Settings]"})
            EXPECT_EQ(occurrences(text, name), 1u) << name << " in\n" << text;
        if (HasFailure()) break;
        lastRound = round;
    }
    // The kills fell while saves were going on, not before the first one.
    EXPECT_GT(lastRound, 20);

    // What the cut-off saves left behind goes at the next start.
    GameState state;
    loadSettings(SettingsFile(file), state);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"settings.ini"});
    fs::remove_all(dir);
}

}  // namespace
}  // namespace kav
