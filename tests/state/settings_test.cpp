/*
 * Checks how an INI file with four records and a sound switch is read and written, using real
 * files in a temporary directory made anew for each test. A test puts bytes in place, acts through
 * SettingsFile or the load and save functions, and then looks at the state, the exact bytes left
 * and the names in the directory, where a forgotten temporary would show. A new SettingsFile on
 * the same path plays the next run of the game, so that values come from disk. Tests that change
 * permissions, the file size limit or the alarm undo this before their final checks.
 */
#include "state/settings.h"

#include "state/records.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kav {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the unique name over the six X's in place, so it needs this string's own
        // buffer.
        std::string tmpl = (fs::temp_directory_path() / "kav-settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        file_ = dir_ / "settings.ini";
    }
    void TearDown() override {
        // With an error code a failed removal does not throw out of TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Replaces the whole file. Binary mode keeps the bytes as given, and the temporary stream
    // closes at the end of the statement, so the text is there for the next reader.
    void put(const std::string& text) const { std::ofstream(file_, std::ios::binary) << text; }
    // A missing file gives an empty string, so tests that must tell it from an empty file look at
    // entries too.
    std::string contents() const {
        std::ifstream in(file_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Lists dir_ unless another directory is given. Subdirectories appear by name but are not
    // entered. The names are sorted because a directory iterator has no set order.
    std::vector<std::string> entries(const fs::path& in = {}) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(in.empty() ? dir_ : in))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Opens the file anew on each call, so it can be called again after a write to see what
    // reached the disk.
    GameState loaded() const {
        GameState state;
        loadSettings(SettingsFile(file_), state);
        return state;
    }

    fs::path dir_;
    fs::path file_;
};

TEST_F(SettingsTest, NoFileGivesTheNoRecordDefaultsAndCreatesNothing) {
    GameState state;
    // Values that are not the defaults, so the test fails if loading leaves a member alone instead
    // of setting it.
    state.event1record = state.event2record = state.event3record = state.event4record = 7;
    state.sound = 0;

    loadSettings(SettingsFile(file_), state);

    EXPECT_EQ(state.event1record, kNoRaceRecord);
    EXPECT_EQ(state.event2record, kNoFieldRecord);
    EXPECT_EQ(state.event3record, kNoFieldRecord);
    EXPECT_EQ(state.event4record, kNoRaceRecord);
    EXPECT_EQ(state.sound, 1);
    // Loading on its own must not leave a file behind.
    EXPECT_TRUE(entries().empty());
}

TEST_F(SettingsTest, SavedValuesAreLoadedByTheNextRun) {
    {
        // Events 2 and 4 are not saved here, so they must come back as their defaults from a file
        // that exists but lacks their keys.
        SettingsFile file(file_);
        saveRecord(file, 1, 9580);
        saveRecord(file, 3, 8.95);
        saveSoundSwitch(file, 0);
    }

    GameState state;
    loadSettings(SettingsFile(file_), state);

    EXPECT_EQ(state.event1record, 9580);
    EXPECT_EQ(state.event2record, kNoFieldRecord);
    EXPECT_EQ(state.event3record, 8.95);
    EXPECT_EQ(state.event4record, kNoRaceRecord);
    EXPECT_EQ(state.sound, 0);
}

TEST_F(SettingsTest, RecordOfAnUnknownEventIsIgnored) {
    SettingsFile file(file_);
    int writes = 0;
    file.onWrite = [&](const SettingsWrite&) { ++writes; };

    // The numbers just outside 1 to 4, and a negative one. They are dropped before any write is
    // tried: the listener, which hears even failed writes, stays silent.
    for (int event : {0, 5, -1}) saveRecord(file, event, 3);

    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(entries().empty());
}

TEST_F(SettingsTest, WritingOneKeyKeepsEverythingElse) {
    // Besides its own keys the file has comments, a blank line and a [Controls] section the game
    // has no use for. Event2 is missing, so the write has to add a line.
    put("; Kavindor settings\n"
        "[Records]\n"
        "Event1 = 9.58\n"
        "; set at the club meeting\n"
        "Event3 = 71.25\n"
        "\n"
        "[Controls]\n"
        "Jump = 32\n"
        "\n"
        "[Settings]\n"
        "Sound = 0\n");
    SettingsFile file(file_);

    ASSERT_TRUE(file.writeNumber("Records", "Event2", 7.5));

    const std::string text = contents();
    // rfind with position 0 can match only at the very start, so this says that the text begins
    // with the comment.
    EXPECT_EQ(text.rfind("; Kavindor settings\n", 0), 0u) << text;
    const std::string note = "; set at the club meeting\n";
    const auto comment = text.find(note);
    ASSERT_NE(comment, std::string::npos) << text;
    // The comment must stay with the key it describes.
    EXPECT_EQ(text.find_first_not_of('\n', comment + note.size()), text.find("Event3 = 71.25")) << text;

    SettingsFile nextRun(file_);
    // Read through a second object, so these are the values in the file. The default of -1 is none
    // of the expected ones, so a lost key shows.
    EXPECT_EQ(nextRun.readNumber("Records", "Event1", -1), 9.58);
    EXPECT_EQ(nextRun.readNumber("Records", "Event2", -1), 7.5);
    EXPECT_EQ(nextRun.readNumber("Records", "Event3", -1), 71.25);
    EXPECT_EQ(nextRun.readNumber("Controls", "Jump", -1), 32);
    EXPECT_EQ(nextRun.readNumber("Settings", "Sound", -1), 0);

    // Rewriting must not pile up blank lines or otherwise drift.
    ASSERT_TRUE(file.writeNumber("Records", "Event2", 7.5));
    // The second write finds the key that the first one added and replaces its value, so writing
    // the same number again must change no byte.
    EXPECT_EQ(contents(), text);
}

TEST_F(SettingsTest, StoredValueThatIsNotAFiniteNumberReadsAsDefault) {
    // Several of these start with a good number: "12abc" would pass as 12 and "0x10" as 0 if the
    // rest of the text were ignored. The whole value has to be a number, and one that fits a
    // double: 1e999 overflows and counts as unusable.
    for (const char* stored : {"nan", "NaN", "-nan", "inf", "-inf", "infinity", "1e999", "-1e999", "", "abc",
                               "12abc", "1.5.2", "0x10", "1,5", "12 34", "--1", "+-1", "++1", "+"}) {
        SCOPED_TRACE(std::string("stored: \"") + stored + "\"");
        put(std::string("[Records]\nEvent1 = ") + stored + "\n");

        GameState state;
        loadSettings(SettingsFile(file_), state);
        EXPECT_EQ(state.event1record, kNoRaceRecord);
    }
}

TEST_F(SettingsTest, StoredValueWithSpacesOrSignIsANumber) {
    struct Case {
        const char* stored;
        double expected;
    };
    // readNumber only parses and does not judge whether the value suits the key: 42 comes back for
    // Sound here, though loadSettings would turn it into the default. The fallback of 99 is not
    // among the expected values, so a refused text is noticed.
    for (const Case& c : {Case{"  42  ", 42}, Case{"\t-3.5", -3.5}, Case{"+5", 5}, Case{"1e3", 1000},
                          Case{"-0.25", -0.25}}) {
        SCOPED_TRACE(std::string("stored: \"") + c.stored + "\"");
        put(std::string("[Settings]\nSound = ") + c.stored + "\n");
        EXPECT_EQ(SettingsFile(file_).readNumber("Settings", "Sound", 99), c.expected);
    }
}

// Such a value would read back as the default and so wipe out a good record; the write is refused
// and the old line stays.
TEST_F(SettingsTest, NonFiniteValueIsNotWritten) {
    put("[Records]\nEvent1 = 9.58\n");
    const std::string before = contents();
    SettingsFile file(file_);

    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(file.writeNumber("Records", "Event1", bad));
    }
    EXPECT_EQ(contents(), before);
}

TEST_F(SettingsTest, NumbersReadBackExactlyAndReadably) {
    struct Case {
        double value;
        // Set where the written form is fixed as well. Without it the value just has to come back
        // exactly.
        std::optional<std::string> text;
    };
    // 1e-7 must be written as 0.0000001, without an exponent. A third has no finite decimal form,
    // and 5e-324 and the maximum are the ends of the range of double; they test that enough digits
    // are written.
    const Case cases[] = {
        {1000000, "1000000"}, {12.34, "12.34"}, {0.1, "0.1"},  {12.345, "12.345"}, {1e-7, "0.0000001"},
        {99999.99, "99999.99"}, {-4.5, "-4.5"}, {1.0 / 3, {}}, {1e300, {}},        {5e-324, {}},
        {std::numeric_limits<double>::max(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(SettingsFile(file_).writeNumber("Records", "Event4", c.value));

        // An exact comparison on purpose: a record that changed by the last bit between runs would
        // no longer equal the same result.
        EXPECT_EQ(SettingsFile(file_).readNumber("Records", "Event4", -1), c.value);
        if (c.text) {
            EXPECT_NE(contents().find("Event4 = " + *c.text + "\n"), std::string::npos) << contents();
        }
    }
}

TEST_F(SettingsTest, WriteLeavesNoTemporaryFile) {
    SettingsFile file(file_);
    ASSERT_TRUE(file.writeNumber("Records", "Event1", 10.5));
    ASSERT_TRUE(file.writeNumber("Settings", "Sound", 0));

    // Looked at after two writes, the first of which creates the file while the second replaces a
    // value in an existing one.
    EXPECT_EQ(entries(), std::vector<std::string>{"settings.ini"});
}

TEST_F(SettingsTest, FailedWriteReturnsFalseAndLeavesNothing) {
    fs::create_directory(dir_ / "taken.ini");
    // Two ways to fail: the directory of the target does not exist, or the target's name belongs
    // to a directory. The entries show that neither the missing directory nor a temporary was
    // created.
    for (const fs::path& target : {dir_ / "missing" / "settings.ini", dir_ / "taken.ini"}) {
        SCOPED_TRACE(target.string());
        EXPECT_FALSE(SettingsFile(target).writeNumber("Records", "Event1", 10.5));
        EXPECT_EQ(entries(), std::vector<std::string>{"taken.ini"});
        EXPECT_TRUE(fs::is_empty(dir_ / "taken.ini"));
    }
}

TEST_F(SettingsTest, WriteThatFailsHalfwayKeepsTheOldFile) {
    put("[Records]\nEvent1 = 9.58\n");
    const std::string before = contents();

    // A file size limit makes the new text too big to write, as a full disk would.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write fail with an error that the code under test can handle.
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    // Only the soft limit goes down, since an unprivileged process could not raise the hard one
    // again. Eight bytes are fewer than even the old text's 24, so no complete new text fits.
    tiny.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    // The result is kept and checked after the limit and the handler are back, as both apply to
    // the whole process, the test framework's own output included.
    const bool ok = SettingsFile(file_).writeNumber("Records", "Event2", 7.5);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    // A file cut short at 8 bytes would show here, and so would one emptied before the write
    // failed.
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(entries(), std::vector<std::string>{"settings.ini"});
}

TEST_F(SettingsTest, OnWriteHearsOfEveryWriteEvenAFailedOne) {
    std::vector<SettingsWrite> heard;
    const auto listen = [&](const SettingsWrite& w) { heard.push_back(w); };
    SettingsFile file(file_);
    SettingsFile nowhere(dir_ / "missing" / "settings.ini");
    // Both files share one listener, so the list also shows the order of the calls across them.
    file.onWrite = nowhere.onWrite = listen;

    saveRecord(file, 2, 55.5);
    saveSoundSwitch(file, 0);
    // The directory is missing and the write fails, yet it is reported: onWrite tells of the
    // attempt, not of its success.
    saveRecord(nowhere, 4, 12.75);

    ASSERT_EQ(heard.size(), 3u);
    const SettingsWrite expected[] = {{"Records", "Event2", 55.5}, {"Settings", "Sound", 0}, {"Records", "Event4", 12.75}};
    for (std::size_t i = 0; i < heard.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(heard[i].section, expected[i].section);
        EXPECT_EQ(heard[i].key, expected[i].key);
        EXPECT_EQ(heard[i].value, expected[i].value);
    }
}

using namespace std::string_literals;

// What the player put in the file survives a write byte for byte; only the
// written key's value changes, or its line is added where it belongs.
TEST_F(SettingsTest, WriteChangesOnlyItsOwnLine) {
    // A new key goes after the last key of its section, before the blank line that follows, and a
    // new section goes to the end behind a blank line. Added lines take the file's own line ends.
    // A file without a final newline stays so when a key is added, but an added section ends with
    // one.
    const struct {
        const char* what;
        std::string before;
        const char* section;
        const char* key;
        double value;
        // The complete text expected. Strings with a NUL carry the s suffix, as they would
        // otherwise stop at it and the case would test less than it shows.
        std::string after;
    } cases[] = {
        {"comment after the last key", "[Records]\nEvent1 = 9580\n; my best, at the club\n", "Records",
         "Event1", 9000, "[Records]\nEvent1 = 9000\n; my best, at the club\n"},
        {"foreign lines and own spacing", "[Records]\nnot a key at all\nEvent1=9580  \n!!\n", "Records",
         "Event1", 9000, "[Records]\nnot a key at all\nEvent1=9000  \n!!\n"},
        {"NUL line before the section", "\0\n[Records]\nEvent1 = 5000\n"s, "Settings", "Sound", 0,
         "\0\n[Records]\nEvent1 = 5000\n\n[Settings]\nSound = 0\n"s},
        {"NUL and garbage inside the section", "[Records]\nx\0y\n\xff\xfe\nEvent1 = 5000\n"s, "Records",
         "Event2", 50.5, "[Records]\nx\0y\n\xff\xfe\nEvent1 = 5000\nEvent2 = 50.5\n"s},
        {"CRLF, key added", "[Records]\r\nEvent1 = 5000\r\n[Settings]\r\nSound = 1\r\n", "Records", "Event2",
         50.5, "[Records]\r\nEvent1 = 5000\r\nEvent2 = 50.5\r\n[Settings]\r\nSound = 1\r\n"},
        {"CRLF, section added", "[Records]\r\nEvent1 = 5000\r\n", "Settings", "Sound", 0,
         "[Records]\r\nEvent1 = 5000\r\n\r\n[Settings]\r\nSound = 0\r\n"},
        {"CRLF, value changed", "[Settings]\r\nSound = 1\r\n", "Settings", "Sound", 0,
         "[Settings]\r\nSound = 0\r\n"},
        {"BOM", "\xEF\xBB\xBF[Records]\nEvent1 = 5000\n", "Records", "Event1", 4000,
         "\xEF\xBB\xBF[Records]\nEvent1 = 4000\n"},
        {"no newline at the end, value changed", "[Settings]\nSound = 1", "Settings", "Sound", 0,
         "[Settings]\nSound = 0"},
        {"no newline at the end, key added", "[Settings]\nSound = 1", "Settings", "Volume", 3,
         "[Settings]\nSound = 1\nVolume = 3"},
        {"no newline at the end, section added", "[Settings]\nSound = 1", "Records", "Event1", 4000,
         "[Settings]\nSound = 1\n\n[Records]\nEvent1 = 4000\n"},
        {"key added to its section, not at the end",
         "[Records]\nEvent1 = 5000\n\n; sound\n[Settings]\nSound = 1\n", "Records", "Event3", 7.5,
         "[Records]\nEvent1 = 5000\nEvent3 = 7.5\n\n; sound\n[Settings]\nSound = 1\n"},
        {"names in another case", "[records]\nevent1=5000\n", "Records", "Event1", 4000,
         "[records]\nevent1=4000\n"},
        {"repeated key: the one that counts", "[Records]\nEvent1 = 1\nEvent1 = 5000\n", "Records", "Event1",
         4000, "[Records]\nEvent1 = 1\nEvent1 = 4000\n"},
        {"unreadable value", "[Records]\nEvent1 = 12abc\n", "Records", "Event1", 4000,
         "[Records]\nEvent1 = 4000\n"},
        {"empty file", "", "Records", "Event1", 4000, "[Records]\nEvent1 = 4000\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put(c.before);
        SettingsFile file(file_);

        EXPECT_TRUE(file.writeNumber(c.section, c.key, c.value));

        EXPECT_EQ(contents(), c.after);
        // Reading has to pick the same line that the write changed. With a repeated key that is
        // the last one: writing 4000 to the first would still read as 5000.
        EXPECT_EQ(SettingsFile(file_).readNumber(c.section, c.key, -1), c.value);
        EXPECT_EQ(entries(), std::vector<std::string>{"settings.ini"});
    }
}

// Whatever comes before them, the lines of the records are read.
TEST_F(SettingsTest, NothingUnreadableHidesTheLinesAfterIt) {
    // Each value differs from its key's default, so a line that was skipped cannot pass unnoticed.
    const std::string records = "[Records]\nEvent1 = 5000\nEvent3 = 7.25\n[Settings]\nSound = 0\n";
    const struct {
        const char* what;
        // The trouble stands before the records or, in the NUL case, at the end of names and
        // values, where it must not spoil them: "5000\0" still reads as 5000. An unclosed
        // "[Records" must not keep the proper section after it from being found.
        std::string text;
    } cases[] = {
        {"NUL line", "\0\n"s + records},
        {"NUL before the section", "\0"s + records},
        {"NULs inside the lines", "[Records\0]\nEvent1 = 5000\0\nEvent3\0 = 7.25\n[Settings]\nSound = 0\0\0\n"s},
        {"bytes that are not text", "\xff\xfe\x01\x7f garbage \x80\n" + records},
        {"unclosed section", "[Records\n" + records},
        {"key without a name", "= 5\n" + records},
        {"line of a megabyte", std::string(1 << 20, '\xAA') + "\n" + records},
        {"BOM", "\xEF\xBB\xBF" + records},
        {"CRLF", "[Records]\r\nEvent1 = 5000\r\nEvent3 = 7.25\r\n[Settings]\r\nSound = 0\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        put(c.text);

        const GameState state = loaded();
        EXPECT_EQ(state.event1record, 5000);
        EXPECT_EQ(state.event3record, 7.25);
        EXPECT_EQ(state.sound, 0);

        // A flip of the sound switch keeps the records.
        SettingsFile file(file_);
        // The write has to go through the same unreadable bytes; a writer that gave up on them
        // could drop the records.
        saveSoundSwitch(file, 1);
        EXPECT_EQ(loaded().event1record, 5000);
        EXPECT_EQ(loaded().event3record, 7.25);
        EXPECT_EQ(loaded().sound, 1);
    }
}

// A value outside what the game can produce reads as that key's default.
TEST_F(SettingsTest, ValueNoGameCouldHaveWrittenReadsAsDefault) {
    // The cases mark the limits: Sound is 0 or 1, Event2 runs from 0 to 80, Event3 from 0 to 10,
    // all ends included. Event1 must be above 0 and at most 1000000, while Event4 takes 3723004.6,
    // well above its default. A value outside is not pulled to the nearest limit: 80.01 reads as
    // 0, not 80.
    const struct {
        const char* key;
        const char* stored;
        double expected;
    } cases[] = {
        {"Sound", "0", 0},          {"Sound", "1", 1},          {"Sound", "1.0", 1},
        {"Sound", "2", 1},          {"Sound", "-1", 1},         {"Sound", "0.5", 1},
        {"Event1", "9580", 9580},   {"Event1", "0.5", 0.5},     {"Event1", "1000000", 1000000},
        {"Event1", "0", 1000000},   {"Event1", "-5", 1000000},  {"Event1", "1000000.5", 1000000},
        {"Event1", "1e300", 1000000}, {"Event1", "nan", 1000000}, {"Event4", "243117", 243117},
        {"Event4", "-0", 1000000},  {"Event4", "3723004.6", 3723004.6}, {"Event4", "-inf", 1000000},
        {"Event2", "0", 0},         {"Event2", "65.5", 65.5},   {"Event2", "80", 80},
        {"Event2", "-0.01", 0},     {"Event2", "80.01", 0},    {"Event2", "1e300", 0},
        {"Event2", "inf", 0},       {"Event3", "8.95", 8.95},   {"Event3", "10", 10},
        {"Event3", "10.01", 0},     {"Event3", "-1", 0},        {"Event3", "65.5", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
        const std::string section = std::string(c.key) == "Sound" ? "Settings" : "Records";
        put("[" + section + "]\n" + c.key + " = " + c.stored + "\n");

        const GameState s = loaded();
        // The two arrays run in parallel and must keep the same order. Only the key of the case is
        // compared.
        const double read[] = {s.event1record, s.event2record, s.event3record, s.event4record, s.sound};
        const char* keys[] = {"Event1", "Event2", "Event3", "Event4", "Sound"};
        for (int i = 0; i < 5; ++i)
            if (std::string(keys[i]) == c.key) {
                EXPECT_EQ(read[i], c.expected);
            }
    }
}

// Anything but a regular file reads as no file, at once, and refuses writes
// without being touched.
TEST_F(SettingsTest, FileThatIsNotARegularFileIsNoFile) {
    // Opening a FIFO to read can block until a writer comes, and /dev/zero has no end, so the kind
    // of file must be known before any plain read.
    const struct {
        const char* what;
        void (*make)(const fs::path&);
    } cases[] = {
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"directory", [](const fs::path& p) { fs::create_directory(p); }},
        {"symlink to a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what the last case made. For a symlink this takes the link itself, not the
        // device it points to.
        fs::remove_all(file_);
        c.make(file_);
        // A blocking open or an endless read ends the test run here.
        ::alarm(20);

        const GameState state = loaded();
        // The result is checked after the alarm is off, so that the 20 seconds cover just the load
        // and the write.
        const bool wrote = SettingsFile(file_).writeNumber("Records", "Event1", 4000);

        ::alarm(0);
        EXPECT_EQ(state.event1record, kNoRaceRecord);
        EXPECT_EQ(state.sound, 1);
        EXPECT_FALSE(wrote);
        EXPECT_EQ(entries(), std::vector<std::string>{"settings.ini"});
        // Shows that the refused write did not put a regular file in place of the FIFO, the
        // directory or the link. This check follows the link to the device.
        EXPECT_FALSE(fs::is_regular_file(file_));
    }
}

// Moving a finished file over the name would replace the link and leave its target with the old
// values. The write has to resolve the link first, even when the target is yet to be made.
TEST_F(SettingsTest, SymlinkIsWrittenThroughToItsTarget) {
    const struct {
        const char* what;
        std::optional<std::string> before;  // the target's text, none for a dangling link
        std::string after;
    } cases[] = {
        {"target exists", "; mine\n[Records]\nEvent1 = 9580\n", "; mine\n[Records]\nEvent1 = 9000\n"},
        {"target not yet made", std::nullopt, "[Records]\nEvent1 = 9000\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path elsewhere = dir_ / "elsewhere";
        // Both go before the next case: the target's directory with its content, then the link
        // from the round before. In the first round neither exists, which is no error.
        fs::remove_all(elsewhere);
        fs::remove(file_);
        fs::create_directory(elsewhere);
        if (c.before) std::ofstream(elsewhere / "real.ini", std::ios::binary) << *c.before;
        // A relative link is resolved from the directory that holds it, dir_, and not from the
        // working directory.
        fs::create_symlink("elsewhere/real.ini", file_);

        EXPECT_TRUE(SettingsFile(file_).writeNumber("Records", "Event1", 9000));

        EXPECT_TRUE(fs::is_symlink(file_));
        EXPECT_EQ(contents(), c.after);
        // The target's directory is checked as well, as a temporary made beside the real file
        // would be left there.
        EXPECT_EQ(entries(elsewhere), std::vector<std::string>{"real.ini"});
        EXPECT_EQ(entries(), (std::vector<std::string>{"elsewhere", "settings.ini"}));
    }
}

// Runs f as an unprivileged user when the tests run as root, where file
// permissions would not bind. Returns f's result, or nullopt when f cannot
// tell (also when no such user can be taken on).
std::optional<bool> withoutPrivileges(const std::function<std::optional<bool>()>& f) {
    // An ordinary user is already bound by permissions, so f runs in this process and no child is
    // needed.
    if (::geteuid() != 0) return f();
    const pid_t pid = ::fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        const gid_t nobody = 65534;
        // Groups first, user last: once setuid has given up root, the other two calls would be
        // refused.
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(77);
        const std::optional<bool> r = f();
        ::_exit(!r ? 77 : *r ? 0 : 1);
    }
    int status = 0;
    // Status 77 carries f's nullopt as well as a failed switch. A child that was killed also lands
    // here, so it counts as no answer and not as false.
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 77)
        return std::nullopt;
    return WEXITSTATUS(status) == 0;
}

TEST_F(SettingsTest, ReadOnlyDirectoryStillTakesTheValueInAWritableFile) {
    const std::string before = "; mine\n[Records]\nEvent1 = 9580\n[Settings]\nSound = 1\n";
    put(before);
    // Read and write for everybody, because the user who does the writing may not be the owner.
    fs::permissions(file_, fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec & ~fs::perms::others_exec);
    // Nothing can be created or renamed in the directory now, so a temporary file cannot be used
    // and the value has to be written into the existing file.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

    const std::optional<bool> saved = withoutPrivileges([&]() -> std::optional<bool> {
        // Only meaningful if this directory really refuses a new file.
        const int probe = ::open((dir_ / "probe").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (probe >= 0) {
            ::close(probe);
            // The directory took the new file, so permissions mean nothing here and a success
            // would prove nothing; the test is skipped.
            return std::nullopt;
        }
        return SettingsFile(file_).writeNumber("Settings", "Sound", 0);
    });
    // Before the skip and the checks, so that TearDown can remove the directory on both paths.
    fs::permissions(dir_, fs::perms::owner_all);
    if (!saved) GTEST_SKIP() << "permissions do not bind here, or no unprivileged user to run as";

    EXPECT_TRUE(*saved);
    // Writing in place must also leave the comment and the record as they were.
    EXPECT_EQ(contents(), "; mine\n[Records]\nEvent1 = 9580\n[Settings]\nSound = 0\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"settings.ini"});
}

// A leftover is a regular file next to settings.ini, named after it with ".tmp-" and six more
// characters, that nobody holds locked. Two of the files made here fit, those ending in Ab12Cd and
// zzzzzz; the others each miss one condition and must stay.
TEST_F(SettingsTest, StaleTemporariesGoAtStartAndAtEachSave) {
    const struct {
        const char* when;
        void (*act)(const fs::path&);
    } cases[] = {
        {"start", [](const fs::path& f) { GameState s; loadSettings(SettingsFile(f), s); }},
        {"save", [](const fs::path& f) { SettingsFile(f).writeNumber("Settings", "Sound", 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        // Both cases start from the same set of files, since the first one has already cleaned up.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "sub");
        put("[Settings]\nSound = 1\n");
        for (const char* name : {"settings.ini.tmp-Ab12Cd", "settings.ini.tmp-zzzzzz", "settings.ini.tmp-Zz99Yy",
                                 "settings.ini.tmp-short", "settings.ini.tmp-Ab12Cd.bak", "other.ini.tmp-Ab12Cd",
                                 "sub/settings.ini.tmp-Ab12Cd"})
            std::ofstream(dir_ / name) << "[Settings]\nSound = 0\n";
        // Its name fits the pattern in full; being a directory is what must keep it.
        fs::create_directory(dir_ / "settings.ini.tmp-Dir123");
        // A save in progress elsewhere holds its temporary locked.
        const int held = ::open((dir_ / "settings.ini.tmp-Zz99Yy").c_str(), O_RDONLY);
        ASSERT_GE(held, 0);
        // A flock lock belongs to this one opening of the file, so another opening is refused it
        // even within the same process. No second process is needed to play the other save.
        ASSERT_EQ(::flock(held, LOCK_EX), 0);

        c.act(file_);
        ::close(held);

        // Ab12Cd and zzzzzz are gone, and the save has left no temporary of its own.
        EXPECT_EQ(entries(), (std::vector<std::string>{"other.ini.tmp-Ab12Cd", "settings.ini",
                                                        "settings.ini.tmp-Ab12Cd.bak", "settings.ini.tmp-Dir123",
                                                        "settings.ini.tmp-Zz99Yy", "settings.ini.tmp-short", "sub"}));
        EXPECT_EQ(entries(dir_ / "sub"), std::vector<std::string>{"settings.ini.tmp-Ab12Cd"});
    }
}

TEST_F(SettingsTest, NoFileAtAllGivesDefaultsAndStillTellsOfWrites) {
    // Made without a path: reads give the defaults and writes return false, but the listener is
    // still called.
    SettingsFile none;
    int heard = 0;
    none.onWrite = [&](const SettingsWrite&) { ++heard; };
    GameState state;
    state.event1record = 7;

    loadSettings(none, state);
    saveRecord(none, 1, 9000);

    EXPECT_EQ(state.event1record, kNoRaceRecord);
    // Counted before the direct writeNumber below, so the one call heard is the one from
    // saveRecord.
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(none.writeNumber("Settings", "Sound", 0));
    // A relative name, so this looks in the working directory: having no path must not turn into a
    // file there.
    EXPECT_FALSE(fs::exists("settings.ini"));
}

}  // namespace
}  // namespace kav
