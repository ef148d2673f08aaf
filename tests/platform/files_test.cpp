// The file-system layer under the settings file, as each system must keep
// it; the same tests run on Linux and, built for Windows, under wine.
#include "platform/portable/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include "platform/portable/utf8_path.h"
#include "state/settings.h"

namespace kav {
namespace {

namespace fs = std::filesystem;

// A file held open elsewhere, as another program or a save in progress
// holds one: shared for reading, writing and deleting, and locked if asked.
class HeldFile {
public:
    // Check ok() before relying on the hold, since a failed open or lock is only recorded there.
    // Either lock belongs to this one open of the file, so it also conflicts with other opens in
    // the same process, which lets a single test play both sides.
    HeldFile(const fs::path& p, bool locked) {
#ifdef _WIN32
        h_ = CreateFileW(p.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
        OVERLAPPED at{};
        // The zeroed OVERLAPPED starts the lock at byte 0 and the two MAXDWORD halves of the
        // length carry it past any real end. Neither this call nor flock is told to fail at once,
        // so both wait if another holder has the lock.
        ok_ = h_ != INVALID_HANDLE_VALUE && (!locked || LockFileEx(h_, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &at));
#else
        fd_ = ::open(p.c_str(), O_RDONLY);
        ok_ = fd_ >= 0 && (!locked || ::flock(fd_, LOCK_EX) == 0);
#endif
    }
    // Closing the handle or descriptor also gives up the lock, so the hold lasts exactly as long
    // as the object's scope.
    ~HeldFile() {
#ifdef _WIN32
        if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
#else
        if (fd_ >= 0) ::close(fd_);
#endif
    }
    bool ok() const { return ok_; }

private:
#ifdef _WIN32
    HANDLE h_ = INVALID_HANDLE_VALUE;
#else
    int fd_ = -1;
#endif
    bool ok_ = false;
};

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random number keeps test runs that overlap out of each other's folders.
        std::random_device rd;
        // Letters outside any one code page, as a user's name may have them.
        dir_ = fs::temp_directory_path() / pathFromUtf8("kav-files-Zoë-Łukasz-" + std::to_string(rd()));
        fs::create_directories(dir_);
        file_ = dir_ / "settings.ini";
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code form does not throw on a file-system error, so a failed clean-up does not
        // fail the test.
        fs::remove_all(dir_, ec);
    }
    // Binary mode keeps line ends as given on Windows. The stream is a temporary, so the file is
    // written out and closed by the end of the statement.
    void put(const fs::path& p, const std::string& text) const { std::ofstream(p, std::ios::binary) << text; }
    std::string contents(const fs::path& p) const {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(pathToUtf8(e.path().filename()));
        // Directory iteration has no set order, so the names are sorted to compare with fixed
        // lists.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_, file_;
};

TEST_F(FilesTest, ReadsOnlyARegularFileAndEveryByteOfIt) {
    std::string text;
    EXPECT_EQ(files::readRegular(file_, text, nullptr), files::Read::Missing);
    // A missing folder counts as a missing file, while a directory in the file's place is a
    // failure.
    EXPECT_EQ(files::readRegular(dir_ / "no" / "such.ini", text, nullptr), files::Read::Missing);
    fs::create_directory(dir_ / "taken.ini");
    EXPECT_EQ(files::readRegular(dir_ / "taken.ini", text, nullptr), files::Read::Failed);
    // The length is passed because the text contains a zero byte, where a plain C string would
    // end.
    const std::string bytes("[A]\r\nk = 1\n\0\xff\n", 13);
    put(file_, bytes);
    EXPECT_EQ(files::readRegular(file_, text, nullptr), files::Read::Loaded);
    EXPECT_EQ(text, bytes);
    EXPECT_EQ(files::finalTarget(file_), file_);
}

TEST_F(FilesTest, AReplaceLeavesTheNewTextAndNoTemporary) {
    // The file does not exist yet, so there is nothing kept from an earlier read to pass.
    EXPECT_TRUE(files::replace(file_, "first\n", nullptr));
    EXPECT_EQ(contents(file_), "first\n");
    files::Kept kept;
    std::string text;
    ASSERT_EQ(files::readRegular(file_, text, &kept), files::Read::Loaded);
    EXPECT_TRUE(files::replace(file_, "second\n", &kept));
    EXPECT_EQ(contents(file_), "second\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"settings.ini"});
    // The folder is not created for the caller: the replace reports failure.
    EXPECT_FALSE(files::replace(dir_ / "no" / "such.ini", "x", nullptr));
}

TEST_F(FilesTest, AReplaceWhileOthersHoldTheFileLeavesItWholeEitherWay) {
    put(file_, "old\n");
    files::Kept kept;
    std::string text;
    ASSERT_EQ(files::readRegular(file_, text, &kept), files::Read::Loaded);
    bool replaced;
    {
        HeldFile reader(file_, false);
        ASSERT_TRUE(reader.ok());
        std::ifstream plain(file_);  // the C library's own sharing, no deleting on Windows
        replaced = files::replace(file_, "new\n", &kept);
    }
    // Whether the replace succeeds under the plain stream depends on the system, so only agreement
    // is asserted: the content must match the result returned, with no mixture and no temporary
    // left.
    EXPECT_EQ(contents(file_), replaced ? "new\n" : "old\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"settings.ini"});
    // Held by a reader that shares the file fully, as the game's own reads do, it is replaced.
    {
        HeldFile reader(file_, false);
        ASSERT_TRUE(reader.ok());
        EXPECT_TRUE(files::replace(file_, "newer\n", &kept));
    }
    EXPECT_EQ(contents(file_), "newer\n");
}

TEST_F(FilesTest, OnlyUnlockedTemporariesOfTheFileGo) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "no locks in the web's file system, and no second writer";
#endif
    put(file_, "[Settings]\nSound = 1\n");
    // Just the first name qualifies for removal. The second will be locked, the third has five
    // characters after the dash instead of six, the fourth has an extra ending and the last
    // belongs to another file.
    for (const char* name : {"settings.ini.tmp-Ab12Cd", "settings.ini.tmp-Zz99Yy", "settings.ini.tmp-short",
                             "settings.ini.tmp-Ab12Cd.bak", "other.ini.tmp-Ab12Cd"})
        put(dir_ / name, "x");
    // This name has the right form, but it is a directory and so must stay.
    fs::create_directory(dir_ / "settings.ini.tmp-Dir123");
    {
        // The lock marks a save still in progress, and must be held while the removal runs.
        HeldFile saving(dir_ / "settings.ini.tmp-Zz99Yy", true);
        ASSERT_TRUE(saving.ok());
        files::removeStaleTemporaries(file_);
    }
    // The order is by byte value, so capitals come before small letters.
    EXPECT_EQ(entries(), (std::vector<std::string>{"other.ini.tmp-Ab12Cd", "settings.ini", "settings.ini.tmp-Ab12Cd.bak",
                                                    "settings.ini.tmp-Dir123", "settings.ini.tmp-Zz99Yy",
                                                    "settings.ini.tmp-short"}));
}

TEST_F(FilesTest, SettingsLiveInAFolderWithAnyLettersInItsName) {
    const std::string before = "; mine\r\n[Records]\r\nEvent1 = 9580\r\n";
    put(file_, before);
    SettingsFile file(file_);
    EXPECT_TRUE(file.writeNumber("Records", "Event2", 61.25));
    EXPECT_TRUE(file.writeNumber("Settings", "Sound", 0));
    // The comment and the old record stay byte for byte. Event2 joins the end of its existing
    // section, the missing Settings section is added after a blank line, and the new lines take
    // the file's own \r\n ends.
    EXPECT_EQ(contents(file_), "; mine\r\n[Records]\r\nEvent1 = 9580\r\nEvent2 = 61.25\r\n\r\n[Settings]\r\nSound = 0\r\n");
    GameState s;
    // A second SettingsFile reads the values back, so they come from the file and not from the
    // writer's memory.
    loadSettings(SettingsFile(file_), s);
    EXPECT_EQ(s.event1record, 9580);
    EXPECT_EQ(s.event2record, 61.25);
    EXPECT_EQ(s.sound, 0);
    EXPECT_EQ(entries(), std::vector<std::string>{"settings.ini"});
    // The count is in UTF-8 bytes: 10 for the prefix, 4 for Zoë, 1 for the dash and 7 for Łukasz
    // make 22, leaving out the random number.
    EXPECT_EQ(pathToUtf8(dir_.filename()).substr(0, 22), "kav-files-Zoë-Łukasz");
}

}  // namespace
}  // namespace kav
