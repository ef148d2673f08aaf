#include "state/settings.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/portable/number_text.h"
#include "state/records.h"

namespace kav {
namespace {

namespace fs = std::filesystem;

// ---- Reading the bytes -------------------------------------------------------

enum class Read { Missing, Loaded, Failed };

// O_NONBLOCK so that a FIFO or a device under the name cannot hang the game;
// only a regular file is read. *st receives the file's status.
Read readFile(const fs::path& path, std::string& text, struct stat& st) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? Read::Missing : Read::Failed;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        text.clear();
        text.reserve(static_cast<std::size_t>(st.st_size));
        char buf[1 << 16];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0) {
                text.append(buf, static_cast<std::size_t>(n));
            } else if (n == 0) {
                break;
            } else if (errno != EINTR) {
                ok = false;
                break;
            }
        }
    }
    ::close(fd);
    return ok ? Read::Loaded : Read::Failed;
}

// ---- Scanning the lines ------------------------------------------------------

struct IniLine {
    enum Kind { Blank, Comment, Section, Key, Other };
    Kind kind = Other;
    std::size_t next = 0;        // where the following line begins
    bool hasNewline = false;
    bool crlf = false;
    std::string_view name;       // the section's or the key's name
    std::size_t valueBegin = 0;  // the value's bytes, spaces around it excluded
    std::size_t valueEnd = 0;
};

// NUL counts as space, so that a stray one cannot hide the text beside it.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\0'; }

void trim(std::string_view text, std::size_t& begin, std::size_t& end) {
    while (begin < end && isSpace(text[begin])) ++begin;
    while (end > begin && isSpace(text[end - 1])) --end;
}

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Calls f(line, section) for every line of text, in one pass; section is the
// name of the section the line belongs to. Nothing a line holds stops the scan.
template <class F>
void scanIni(std::string_view text, F&& f) {
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    std::string_view section;
    std::size_t pos = 0;
    while (pos < text.size()) {
        IniLine line;
        const void* nl = std::memchr(text.data() + pos, '\n', text.size() - pos);
        std::size_t end = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - text.data()) : text.size();
        line.hasNewline = nl != nullptr;
        line.next = line.hasNewline ? end + 1 : end;
        if (end > pos && text[end - 1] == '\r') {
            --end;
            line.crlf = line.hasNewline;
        }
        std::size_t begin = pos;
        if (pos == 0 && text.substr(0, kBom.size()) == kBom) begin = kBom.size();
        trim(text, begin, end);

        if (begin == end) {
            line.kind = IniLine::Blank;
        } else if (text[begin] == ';' || text[begin] == '#') {
            line.kind = IniLine::Comment;
        } else if (text[begin] == '[') {
            const std::size_t close = text.find(']', begin);
            if (close < end) {
                std::size_t nb = begin + 1, ne = close;
                trim(text, nb, ne);
                line.kind = IniLine::Section;
                line.name = text.substr(nb, ne - nb);
                section = line.name;
            }
        } else {
            const std::size_t eq = text.find('=', begin);
            if (eq < end) {
                std::size_t kb = begin, ke = eq;
                trim(text, kb, ke);
                if (kb < ke) {
                    line.kind = IniLine::Key;
                    line.name = text.substr(kb, ke - kb);
                    line.valueBegin = eq + 1;
                    line.valueEnd = end;
                    trim(text, line.valueBegin, line.valueEnd);
                }
            }
        }
        f(line, section);
        pos = line.next;
    }
}

// ---- Numbers -----------------------------------------------------------------

// The file is edited by hand too, so only a value that is a number and
// nothing else counts; "12abc" or "1e999" must not sneak into the records.
bool parseFinite(std::string_view text, double& out) {
    constexpr std::string_view kSpace = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return false;
    text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
    // fromChars refuses a leading '+', but a person may well type one.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') text.remove_prefix(1);

    double value = 0;
    const auto [end, ec] = fromChars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// Shortest text that reads back as the same double. Plain digits are easier
// to read in the file than "1e+06", so fixed notation wins unless it gets long.
std::string formatNumber(double value) {
    char buf[32];
    auto res = toChars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (res.ec != std::errc()) res = toChars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

// ---- Editing the text --------------------------------------------------------

// The text with the key's value replaced, or the key added at the end of its
// section, or the section added at the end; every other byte as it was.
std::string editText(const std::string& text, std::string_view section, std::string_view key,
                     const std::string& value) {
    IniLine found, anchor;  // the key's last line; the section's last header or key line
    bool haveKey = false, haveSection = false, lastBlank = true;
    std::string_view firstEol;
    scanIni(text, [&](const IniLine& line, std::string_view current) {
        if (firstEol.empty() && line.hasNewline) firstEol = line.crlf ? "\r\n" : "\n";
        lastBlank = line.kind == IniLine::Blank;
        if (!sameName(current, section)) return;
        if (line.kind == IniLine::Section || line.kind == IniLine::Key) {
            anchor = line;
            haveSection = true;
        }
        if (line.kind == IniLine::Key && sameName(line.name, key)) {
            found = line;
            haveKey = true;
        }
    });
    const std::string eol(firstEol.empty() ? "\n" : firstEol);

    if (haveKey) {
        std::string out;
        out.reserve(text.size() + value.size());
        out.append(text, 0, found.valueBegin);
        out += value;
        out.append(text, found.valueEnd);
        return out;
    }
    const std::string entry = std::string(key) + " = " + value;
    std::string out = text;
    if (haveSection) {
        if (anchor.hasNewline)
            out.insert(anchor.next, entry + (anchor.crlf ? "\r\n" : "\n"));
        else
            out.insert(anchor.next, eol + entry);
        return out;
    }
    if (!out.empty() && out.back() != '\n') out += eol;
    if (!lastBlank) out += eol;
    out += "[" + std::string(section) + "]" + eol + entry + eol;
    return out;
}

// ---- Writing the bytes -------------------------------------------------------

// Where the text goes: a symlink's final target, or the path itself.
fs::path resolveLinks(fs::path p) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        std::error_code ec;
        const fs::path to = fs::read_symlink(p, ec);
        if (ec) return {};
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return {};
}

fs::path directoryOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

constexpr std::string_view kTempMark = ".tmp-";
constexpr std::size_t kTempRandomChars = 6;  // mkstemp's XXXXXX

bool isOwnTemporary(std::string_view name, std::string_view fileName) {
    if (name.size() != fileName.size() + kTempMark.size() + kTempRandomChars) return false;
    if (name.substr(0, fileName.size()) != fileName) return false;
    if (name.substr(fileName.size(), kTempMark.size()) != kTempMark) return false;
    for (char c : name.substr(fileName.size() + kTempMark.size()))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// A save holds an exclusive lock on its temporary until the rename, so a
// temporary that can be locked belongs to a save that was cut off.
void removeStaleTemporariesOf(const fs::path& target) {
    DIR* dir = ::opendir(directoryOf(target).c_str());
    if (!dir) return;
    const std::string fileName = target.filename().string();
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir))
        if (isOwnTemporary(e->d_name, fileName)) names.emplace_back(e->d_name);
    const int dfd = ::dirfd(dir);
    for (const std::string& name : names) {
        int fd = ::openat(dfd, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == EACCES) fd = ::openat(dfd, name.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held {}, now {};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dfd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == held.st_dev &&
            now.st_ino == held.st_ino)
            ::unlinkat(dfd, name.c_str(), 0);
        ::close(fd);
    }
    ::closedir(dir);
}

bool writeAll(int fd, const std::string& text, off_t offset = -1) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t n = offset < 0 ? ::write(fd, p, left) : ::pwrite(fd, p, left, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
        if (offset >= 0) offset += n;
    }
    return true;
}

// For a directory that takes no new file: the file itself, overwritten and cut
// to the new length.
bool rewriteInPlace(const fs::path& target, const std::string& text) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && writeAll(fd, text, 0) &&
              ::ftruncate(fd, static_cast<off_t>(text.size())) == 0 && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    return ok;
}

// Replaces target with text so that a crash leaves either the old file or the
// new one, never half of each. *old is the replaced file's status, whose mode
// and owner the new file takes; a new file keeps mkstemp's owner-only mode.
bool replaceFile(const fs::path& target, const std::string& text, const struct stat* old) {
    std::string name = target.string() + std::string(kTempMark) + std::string(kTempRandomChars, 'X');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return old && rewriteInPlace(target, text);
    ::flock(fd, LOCK_EX | LOCK_NB);

    bool ok = true;
    if (old) {
        ok = ::fchmod(fd, old->st_mode & 07777) == 0;
        // Only root can hand the file back to its owner; others already own it.
        if (old->st_uid != ::geteuid() || old->st_gid != ::getegid())
            (void)!::fchown(fd, old->st_uid, old->st_gid);
    }
    ok = ok && writeAll(fd, text) && ::fsync(fd) == 0;
    // Renamed before closing, so the lock guards the temporary until it is gone.
    ok = ok && std::rename(name.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(name.c_str());
    ok = ::close(fd) == 0 && ok;
    if (!ok) return false;

    // Makes the rename itself durable; the data is safe either way, so a
    // directory that cannot be opened or synced is not a failure.
    const int dirFd = ::open(directoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace

SettingsFile::SettingsFile(std::filesystem::path path) : path_(std::move(path)) {}

void SettingsFile::readNumbers(std::vector<SettingsRead>& reads) const {
    for (SettingsRead& r : reads) r.value = r.def;
    std::string text;
    struct stat st {};
    if (path_.empty() || readFile(path_, text, st) != Read::Loaded) return;

    std::vector<std::string_view> found(reads.size());
    std::vector<bool> seen(reads.size(), false);
    scanIni(text, [&](const IniLine& line, std::string_view section) {
        if (line.kind != IniLine::Key) return;
        for (std::size_t i = 0; i < reads.size(); ++i)
            if (sameName(line.name, reads[i].key) && sameName(section, reads[i].section)) {
                found[i] = std::string_view(text).substr(line.valueBegin, line.valueEnd - line.valueBegin);
                seen[i] = true;
            }
    });
    for (std::size_t i = 0; i < reads.size(); ++i)
        if (seen[i]) parseFinite(found[i], reads[i].value);
}

double SettingsFile::readNumber(const std::string& section, const std::string& key, double def) const {
    std::vector<SettingsRead> reads{{section, key, def}};
    readNumbers(reads);
    return reads[0].value;
}

bool SettingsFile::writeNumber(const std::string& section, const std::string& key, double value) {
    const auto store = [&] {
        // A file that would read back as nothing is not worth writing.
        if (path_.empty() || !std::isfinite(value)) return false;
        const fs::path target = resolveLinks(path_);
        if (target.empty()) return false;
        std::string text;
        struct stat st {};
        const Read read = readFile(target, text, st);
        // An unreadable file still holds the player's records; rewriting it
        // from nothing would lose them.
        if (read == Read::Failed) return false;
        const std::string edited = editText(text, section, key, formatNumber(value));
        removeStaleTemporariesOf(target);
        if (read == Read::Loaded && edited == text) return true;
        return replaceFile(target, edited, read == Read::Loaded ? &st : nullptr);
    };
    const bool ok = store();
    if (onWrite) onWrite(SettingsWrite{section, key, value});
    return ok;
}

void SettingsFile::removeStaleTemporaries() const {
    if (path_.empty()) return;
    const fs::path target = resolveLinks(path_);
    if (!target.empty()) removeStaleTemporariesOf(target);
}

void loadSettings(const SettingsFile& file, GameState& state) {
    file.removeStaleTemporaries();
    std::vector<SettingsRead> reads{
        {"Records", "Event1", kNoRaceRecord},  {"Records", "Event2", kNoFieldRecord},
        {"Records", "Event3", kNoFieldRecord}, {"Records", "Event4", kNoRaceRecord},
        {"Settings", "Sound", 1},
    };
    file.readNumbers(reads);
    const auto record = [&](int event) {
        const SettingsRead& r = reads[static_cast<std::size_t>(event - 1)];
        return isPossibleRecord(event, r.value) ? r.value : r.def;
    };
    state.event1record = record(1);
    state.event2record = record(2);
    state.event3record = record(3);
    state.event4record = record(4);
    state.sound = isPossibleSoundSwitch(reads[4].value) ? reads[4].value : reads[4].def;
}

void saveRecord(SettingsFile& file, int event, double value) {
    if (event < 1 || event > 4) return;
    file.writeNumber("Records", "Event" + std::to_string(event), value);
}

void saveSoundSwitch(SettingsFile& file, double value) {
    file.writeNumber("Settings", "Sound", value);
}

}  // namespace kav
