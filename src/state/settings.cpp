#include "state/settings.h"

// Debian's SimpleIni.h ships without ConvertUTF.h and compiles its template
// bodies only on request. The file is plain ASCII and only CSimpleIniA is
// used, so the narrow version without wide-char conversion is all we need,
// and with the bodies in this file there is no library to link.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

namespace kav {
namespace {

namespace fs = std::filesystem;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

enum class Load { Missing, Loaded, Failed };

// *mode receives the file's permission bits so a rewrite can keep them.
Load loadIni(CSimpleIniA& ini, const fs::path& path, std::optional<mode_t>* mode = nullptr) {
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f) return errno == ENOENT ? Load::Missing : Load::Failed;
    // SimpleIni sizes its buffer from the file's end offset, which for a
    // directory is nonsense, so only a regular file is handed to it.
    struct stat st {};
    if (::fstat(::fileno(f.get()), &st) != 0 || !S_ISREG(st.st_mode)) return Load::Failed;
    if (mode) *mode = st.st_mode & 07777;
    return ini.LoadFile(f.get()) < 0 ? Load::Failed : Load::Loaded;
}

// The file is edited by hand too, so only a value that is a number and
// nothing else counts; "12abc" or "1e999" must not sneak into the records.
bool parseFinite(std::string_view text, double& out) {
    constexpr std::string_view kSpace = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return false;
    text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
    // from_chars refuses a leading '+', but a person may well type one.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);

    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// Shortest text that reads back as the same double. Plain digits are easier
// to read in the file than "1e+06", so fixed notation wins unless it gets long.
std::string formatNumber(double value) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (res.ec != std::errc()) res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

bool writeAll(int fd, const std::string& text) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Replaces path with text so that a crash leaves either the old file or the
// new one, never half of each. A new file keeps mkstemp's owner-only mode.
bool replaceAtomically(const fs::path& path, const std::string& text, std::optional<mode_t> mode) {
    std::string name = path.string() + ".tmp-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return false;

    bool ok = (!mode || ::fchmod(fd, *mode) == 0) && writeAll(fd, text) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(name.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(name.c_str());
        return false;
    }

    // Makes the rename itself durable; the data is safe either way, so a
    // directory that cannot be opened or synced is not a failure.
    const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace

SettingsFile::SettingsFile(std::filesystem::path path) : path_(std::move(path)) {}

double SettingsFile::readNumber(const std::string& section, const std::string& key, double def) const {
    CSimpleIniA ini;
    if (loadIni(ini, path_) != Load::Loaded) return def;
    const char* text = ini.GetValue(section.c_str(), key.c_str());
    double value = def;
    return text && parseFinite(text, value) ? value : def;
}

bool SettingsFile::writeNumber(const std::string& section, const std::string& key, double value) {
    const auto store = [&] {
        // A file that would read back as nothing is not worth replacing the
        // old one with.
        if (!std::isfinite(value)) return false;
        CSimpleIniA ini;
        std::optional<mode_t> mode;
        // An unreadable file still holds the player's records; rewriting it
        // from an empty table would lose them.
        if (loadIni(ini, path_, &mode) == Load::Failed) return false;
        if (ini.SetValue(section.c_str(), key.c_str(), formatNumber(value).c_str()) < 0) return false;
        std::string text;
        if (ini.Save(text) < 0) return false;
        return replaceAtomically(path_, text, mode);
    };
    const bool ok = store();
    if (onWrite) onWrite(SettingsWrite{section, key, value});
    return ok;
}

void loadSettings(const SettingsFile& file, GameState& state) {
    state.event1record = file.readNumber("Records", "Event1", kNoRaceRecord);
    state.event2record = file.readNumber("Records", "Event2", kNoFieldRecord);
    state.event3record = file.readNumber("Records", "Event3", kNoFieldRecord);
    state.event4record = file.readNumber("Records", "Event4", kNoRaceRecord);
    state.sound = file.readNumber("Settings", "Sound", 1);
}

void saveRecord(SettingsFile& file, int event, double value) {
    if (event < 1 || event > 4) return;
    file.writeNumber("Records", "Event" + std::to_string(event), value);
}

void saveSoundSwitch(SettingsFile& file, double value) {
    file.writeNumber("Settings", "Sound", value);
}

}  // namespace kav
