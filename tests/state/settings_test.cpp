#include "state/settings.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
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
        std::string tmpl = (fs::temp_directory_path() / "kav-settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        file_ = dir_ / "settings.ini";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    void put(const std::string& text) const { std::ofstream(file_, std::ios::binary) << text; }
    std::string contents() const {
        std::ifstream in(file_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        return names;
    }

    fs::path dir_;
    fs::path file_;
};

TEST_F(SettingsTest, NoFileGivesTheNoRecordDefaultsAndCreatesNothing) {
    GameState state;
    state.event1record = state.event2record = state.event3record = state.event4record = 7;
    state.sound = 0;

    loadSettings(SettingsFile(file_), state);

    EXPECT_EQ(state.event1record, kNoRaceRecord);
    EXPECT_EQ(state.event2record, kNoFieldRecord);
    EXPECT_EQ(state.event3record, kNoFieldRecord);
    EXPECT_EQ(state.event4record, kNoRaceRecord);
    EXPECT_EQ(state.sound, 1);
    EXPECT_TRUE(entries().empty());
}

TEST_F(SettingsTest, SavedValuesAreLoadedByTheNextRun) {
    {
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

    for (int event : {0, 5, -1}) saveRecord(file, event, 3);

    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(entries().empty());
}

TEST_F(SettingsTest, WritingOneKeyKeepsEverythingElse) {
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
    EXPECT_EQ(text.rfind("; Kavindor settings\n", 0), 0u) << text;
    const std::string note = "; set at the club meeting\n";
    const auto comment = text.find(note);
    ASSERT_NE(comment, std::string::npos) << text;
    // The comment must stay with the key it describes.
    EXPECT_EQ(text.find_first_not_of('\n', comment + note.size()), text.find("Event3 = 71.25")) << text;

    SettingsFile nextRun(file_);
    EXPECT_EQ(nextRun.readNumber("Records", "Event1", -1), 9.58);
    EXPECT_EQ(nextRun.readNumber("Records", "Event2", -1), 7.5);
    EXPECT_EQ(nextRun.readNumber("Records", "Event3", -1), 71.25);
    EXPECT_EQ(nextRun.readNumber("Controls", "Jump", -1), 32);
    EXPECT_EQ(nextRun.readNumber("Settings", "Sound", -1), 0);

    // Rewriting must not pile up blank lines or otherwise drift.
    ASSERT_TRUE(file.writeNumber("Records", "Event2", 7.5));
    EXPECT_EQ(contents(), text);
}

TEST_F(SettingsTest, StoredValueThatIsNotAFiniteNumberReadsAsDefault) {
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
    for (const Case& c : {Case{"  42  ", 42}, Case{"\t-3.5", -3.5}, Case{"+5", 5}, Case{"1e3", 1000},
                          Case{"-0.25", -0.25}}) {
        SCOPED_TRACE(std::string("stored: \"") + c.stored + "\"");
        put(std::string("[Settings]\nSound = ") + c.stored + "\n");
        EXPECT_EQ(SettingsFile(file_).readNumber("Settings", "Sound", 99), c.expected);
    }
}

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
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {1000000, "1000000"}, {12.34, "12.34"}, {0.1, "0.1"},  {12.345, "12.345"}, {1e-7, "0.0000001"},
        {99999.99, "99999.99"}, {-4.5, "-4.5"}, {1.0 / 3, {}}, {1e300, {}},        {5e-324, {}},
        {std::numeric_limits<double>::max(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(SettingsFile(file_).writeNumber("Records", "Event4", c.value));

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

    EXPECT_EQ(entries(), std::vector<std::string>{"settings.ini"});
}

TEST_F(SettingsTest, FailedWriteReturnsFalseAndLeavesNothing) {
    fs::create_directory(dir_ / "taken.ini");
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
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    tiny.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const bool ok = SettingsFile(file_).writeNumber("Records", "Event2", 7.5);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(entries(), std::vector<std::string>{"settings.ini"});
}

TEST_F(SettingsTest, OnWriteHearsOfEveryWriteEvenAFailedOne) {
    std::vector<SettingsWrite> heard;
    const auto listen = [&](const SettingsWrite& w) { heard.push_back(w); };
    SettingsFile file(file_);
    SettingsFile nowhere(dir_ / "missing" / "settings.ini");
    file.onWrite = nowhere.onWrite = listen;

    saveRecord(file, 2, 55.5);
    saveSoundSwitch(file, 0);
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

}  // namespace
}  // namespace kav
