// The game against settings files it could never have written, and against a
// settings.ini it cannot read or replace: it starts, plays, and loses nothing
// that was readable.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>

#include "state/records.h"
#include "support/harness.h"

namespace kav::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The member defaults are what a game without settings has, so {} in the tables means that nothing
// was usable, and {kNoRaceRecord, 55.5} leaves the last three at their defaults.
struct Stored {
    double event1 = kNoRaceRecord, event2 = kNoFieldRecord, event3 = kNoFieldRecord, event4 = kNoRaceRecord;
    double sound = 1;
};

// Filled by position, so the order here must follow the order of the members in Stored.
Stored storedIn(const GameState& s) { return {s.event1record, s.event2record, s.event3record, s.event4record, s.sound}; }

void expectStored(const Stored& got, const Stored& want) {
    EXPECT_EQ(got.event1, want.event1);
    EXPECT_EQ(got.event2, want.event2);
    EXPECT_EQ(got.event3, want.event3);
    EXPECT_EQ(got.event4, want.event4);
    EXPECT_EQ(got.sound, want.sound);
}

// Reads in binary so that the comparison is byte for byte. A file that cannot be opened gives an
// empty string.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The generator's sequence is fixed by the standard, so a seed gives the same bytes on each run
// and a failure can be repeated. The bytes can include newlines and NULs.
std::string garbage(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

// Works on a copy, so that a case in the table can differ from goodStored in a member or two.
Stored with(Stored s, const std::function<void(Stored&)>& f) {
    f(s);
    return s;
}

// Each file is loaded by the game at start-up; then a new 100 m record is
// saved, and the next run must read that record and everything the file held
// that was readable.
TEST(MalformedSettings, GameStartsWithDefaultsForWhatIsUnusableAndAWriteKeepsTheRest) {
    // Event1 and Event4 are absent, so they stay at the default in goodStored, while Sound is 0
    // and differs from its default of 1. A section that was lost would therefore show.
    const std::string good = "[Records]\nEvent2 = 55.5\nEvent3 = 7.25\n[Settings]\nSound = 0\n";
    const Stored goodStored = {kNoRaceRecord, 55.5, 7.25, kNoRaceRecord, 0};
    const struct {
        const char* what;
        // Texts with a NUL carry the s suffix, without which they would end at it. The value "5\0"
        // "5.5" is in two pieces because \0 followed by a 5 would be one octal escape. The digits
        // case brings its own "[Records]\n", so good.substr(10) drops those ten characters from
        // the rest.
        std::string text;
        Stored expected;
    } cases[] = {
        {"binary garbage and nothing else", garbage(1 << 16, 7), {}},
        {"binary garbage around the lines", garbage(4096, 8) + "\n" + good + garbage(4096, 9), goodStored},
        {"eight megabytes of short lines", std::string(8 << 20, '\n') + good, goodStored},
        {"a NUL byte inside a value", "[Records]\nEvent2 = 5\0" "5.5\nEvent3 = 7.25\n"s,
         with(goodStored, [](Stored& s) { s.event2 = 0; s.sound = 1; })},
        {"every kind of unusable value",
         "[Records]\nEvent1 = nan\nEvent2 = inf\nEvent3 = -7.25\nEvent4 = fast\n[Settings]\nSound = 1e999\n", {}},
        {"unusable values beside usable ones",
         "[Records]\nEvent1 = -9580\nEvent2 = 55.5\nEvent3 = 99\nEvent4 = 0x10\n[Settings]\nSound = 0\n",
         {kNoRaceRecord, 55.5, 0, kNoRaceRecord, 0}},
        {"duplicated keys: the last counts", "[Records]\nEvent2 = 10\nEvent3 = 7.25\nEvent2 = 55.5\n[Settings]\nSound = 0\n",
         goodStored},
        {"duplicated sections: both are read", "[Records]\nEvent2 = 55.5\n[Settings]\nSound = 0\n[Records]\nEvent3 = 7.25\n",
         goodStored},
        {"keys outside any section", "Event1 = 9580\nSound = 0\n[Records]\nEvent2 = 55.5\n", {kNoRaceRecord, 55.5}},
        {"CRLF line ends, the last line without one", "[Records]\r\nEvent2 = 55.5\r\nEvent3 = 7.25\r\n[Settings]\r\nSound = 0",
         goodStored},
        {"a NUL and a lone CR end the last line",
         "[Settings]\r\nSound = 0\r\n[Records]\r\nEvent2 = 55.5\r\nEvent3 = 7.25\0 \r"s, goodStored},
        {"a byte-order mark and CRLF", "\xEF\xBB\xBF[Records]\r\nEvent2 = 55.5\r\nEvent3 = 7.25\r\n[Settings]\r\nSound = 0\r\n",
         goodStored},
        {"a byte-order mark before a key outside any section", "\xEF\xBB\xBF" "Event2 = 1\n" + good, goodStored},
        {"a value of a megabyte of digits", "[Records]\nEvent1 = " + std::string(1 << 20, '9') + "\n" + good.substr(10),
         goodStored},
        {"a megabyte of spaces after a value", "[Records]\nEvent2 = 55.5" + std::string(1 << 20, ' ') + "\nEvent3 = 7.25\n[Settings]\nSound = 0\n",
         goodStored},
        {"a key name of a megabyte", std::string(1 << 20, 'k') + " = 1\n" + good, goodStored},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before the game starts.
        std::ofstream(dir.path() / "settings.ini", std::ios::binary) << c.text;

        Stored after = c.expected;
        {
            // The inner scope ends the first run before the next one starts, so the second can
            // know the record only from the file.
            Harness h(dir.path());
            h.toMainMenu();
            expectStored(storedIn(h.s()), c.expected);
            // Saved directly, without running a race. In several cases the file already has an
            // unusable Event1, and the write must then put a readable value in its place.
            h.game().saveRecord(1, 9580);
            after.event1 = 9580;
        }
        Harness nextRun(dir.path());
        nextRun.toMainMenu();
        expectStored(storedIn(nextRun.s()), after);
    }
}

// One player, the 100 m, run to the finish one tap a frame.
void runRace(Harness& h) {
    h.enterEvent(1, 1);
    // i counts frames, the waiting ones included, and the cap ends the loop if the race does not
    // finish.
    for (int i = 0; h.s().eventstate != 6 && i < 3000; ++i) {
        // On the mark before the gun a tap would be a false start, so these frames pass without
        // one.
        if (h.s().eventstate < 4 && h.s().readyP1 == 1) {
            h.a.step();
            continue;
        }
        h.a.touch(0, i % 2 ? 540 : 260, 1140);
        h.a.step();
        h.a.release(0);
    }
}

// The record set in the run stays for the run, with settings.ini out of reach;
// true when all of that held.
bool recordKeptForTheRun(const fs::path& dataDir) {
    // Everything is gathered into one bool and no EXPECT is used, because this runs in a forked
    // child whose test failures would not reach the parent; the exit status is all that gets back.
    Harness h(dataDir);
    runRace(h);
    const bool finished = h.s().eventstate == 6 && h.s().newrecordP1 == 1;
    const double time = h.s().racetime;
    // Back through the menus, the record still stands.
    for (int i = 0; i < 600 && h.count("obj_MenuBtn") == 0; ++i) h.a.step();
    // An empty result from tapOn is taken as success. The later look at the scene confirms that
    // the tap led to the events menu.
    const bool toMenu = h.a.tapOn("obj_MenuBtn").empty();
    h.a.step(10);
    return finished && toMenu && h.scene() == "rm_EventsMenu" && time > 0 && h.s().event1record == time;
}

// Runs f in a child that is `nobody` when the tests run as root, so that file
// permissions bind. nullopt when that cannot be arranged.
std::optional<bool> asUnprivileged(const std::function<bool()>& f) {
    const pid_t pid = ::fork();
    if (pid < 0) return std::nullopt;
    // The child leaves through _exit on each path, so it does not go on to run the remaining tests
    // or remove the parent's temporary directory in a destructor.
    if (pid == 0) {
        if (::geteuid() == 0) {
            const gid_t nobody = 65534;
            // The order matters: after setuid the process is no longer root and could not change
            // its groups. Status 77 stands for a failed switch and is told apart from f's own 0
            // and 1.
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(77);
        }
        ::_exit(f() ? 0 : 1);
    }
    int status = 0;
    // A child ended by a signal also gives nullopt, so a crash in f fails the test at its
    // has_value check.
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 77) return std::nullopt;
    return WEXITSTATUS(status) == 0;
}

TEST(MalformedSettings, SettingsOutOfReachStillPlaysAndKeepsTheRecordForTheRun) {
    // Just below the 1000000 of no record, so the race beats it easily and sets a new record
    // whether or not the game could read this file.
    const std::string held = "[Records]\nEvent1 = 999999\n";
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;  // given the data directory
        bool fileStays;                             // held is still there, byte for byte
        bool nameStays;                             // settings.ini is still in the directory
    } cases[] = {
        {"settings.ini is a directory", [](const fs::path& d) { fs::create_directory(d / "settings.ini"); }, false, true},
        {"settings.ini is unreadable",
         [&](const fs::path& d) {
             std::ofstream(d / "settings.ini") << held;
             // The directory stays writable in this case, so a new file could take this one's
             // place. fileStays demands that it does not, since the values in it could not be read
             // and would be lost.
             fs::permissions(d / "settings.ini", fs::perms::none);
         },
         true, true},
        {"settings.ini in a read-only directory",
         [&](const fs::path& d) {
             std::ofstream(d / "settings.ini") << held;
             fs::permissions(d / "settings.ini", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
         },
         true, true},
        {"no settings.ini in a read-only directory",
         [](const fs::path& d) {
             fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
         },
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir top;
        const fs::path data = top.path() / "data";
        fs::create_directory(data);
        // The unprivileged child must be able to pass through the top directory to reach data,
        // which a private temporary directory would not allow.
        fs::permissions(top.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        // Opened to all before make runs, so that the restrictions of the case are the ones that
        // decide.
        fs::permissions(data, fs::perms::all);
        c.make(data);

        const std::optional<bool> kept = asUnprivileged([&] { return recordKeptForTheRun(data); });
        // Permissions are given back before the first ASSERT, so that the checks can read the file
        // and the directory can be removed even when the test stops early.
        fs::permissions(data, fs::perms::owner_all);
        if (fs::exists(data / "settings.ini") && !fs::is_directory(data / "settings.ini"))
            fs::permissions(data / "settings.ini", fs::perms::owner_read | fs::perms::owner_write);
        ASSERT_TRUE(kept.has_value()) << "no unprivileged user to run as";

        EXPECT_TRUE(*kept);
        if (c.fileStays) {
            EXPECT_EQ(slurp(data / "settings.ini"), held);
        }
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(data)) names.push_back(e.path().filename().string());
        // One copy of the name or none. The list is compared whole, so a temporary left by a
        // failed save would fail here.
        EXPECT_EQ(names, std::vector<std::string>(c.nameStays ? 1 : 0, "settings.ini"));
    }
}

}  // namespace
}  // namespace kav::test
