#include "state/settings.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/portable/files.h"
#include "platform/portable/number_text.h"
#include "state/records.h"

namespace kav {
namespace {

namespace fs = std::filesystem;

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

// NUL counts as space, so that a stray one cannot hide the text beside it. So
// does a CR the line end did not take (a lone one before the end of the file):
// a save that adds a line after it must not change how the line reads.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\0' || c == '\r';
}

void trim(std::string_view text, std::size_t& begin, std::size_t& end) {
    while (begin < end && isSpace(text[begin])) ++begin;
    while (end > begin && isSpace(text[end - 1])) --end;
}

// ASCII letters only, as in the C locale, whatever locale the process runs in.
char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowered(a[i]) != lowered(b[i])) return false;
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
// to read in the file than "1e+06", so fixed notation wins unless it runs
// past 32 characters.
std::string formatNumber(double value) {
    std::string fixed = shortestText(value, std::chars_format::fixed);
    return fixed.size() <= 32 ? fixed : shortestText(value);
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

}  // namespace

SettingsFile::SettingsFile(std::filesystem::path path) : path_(std::move(path)) {}

void SettingsFile::readNumbers(std::vector<SettingsRead>& reads) const {
    for (SettingsRead& r : reads) r.value = r.def;
    std::string text;
    if (path_.empty() || files::readRegular(path_, text, nullptr) != files::Read::Loaded) return;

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
        const fs::path target = files::finalTarget(path_);
        if (target.empty()) return false;
        std::string text;
        files::Kept kept;
        const files::Read read = files::readRegular(target, text, &kept);
        // An unreadable file still holds the player's records; rewriting it
        // from nothing would lose them.
        if (read == files::Read::Failed) return false;
        const std::string edited = editText(text, section, key, formatNumber(value));
        files::removeStaleTemporaries(target);
        if (read == files::Read::Loaded && edited == text) return true;
        return files::replace(target, edited, read == files::Read::Loaded ? &kept : nullptr);
    };
    const bool ok = store();
    if (onWrite) onWrite(SettingsWrite{section, key, value});
    return ok;
}

void SettingsFile::removeStaleTemporaries() const {
    if (path_.empty()) return;
    const fs::path target = files::finalTarget(path_);
    if (!target.empty()) files::removeStaleTemporaries(target);
}

void loadSettings(const SettingsFile& file, GameState& state) {
    file.removeStaleTemporaries();
    std::vector<SettingsRead> reads;
    for (const EventInfo& e : kEvents) reads.push_back({"Records", e.recordKey, e.noRecord});
    reads.push_back({"Settings", "Sound", 1});
    file.readNumbers(reads);
    for (const EventInfo& e : kEvents) {
        const SettingsRead& r = reads[static_cast<std::size_t>(e.number - 1)];
        state.*e.record = isPossibleRecord(e, r.value) ? r.value : r.def;
    }
    const SettingsRead& sound = reads.back();
    state.sound = isPossibleSoundSwitch(sound.value) ? sound.value : sound.def;
}

void saveRecord(SettingsFile& file, int event, double value) {
    if (event < 1 || event > 4) return;
    file.writeNumber("Records", eventInfo(event).recordKey, value);
}

void saveSoundSwitch(SettingsFile& file, double value) {
    file.writeNumber("Settings", "Sound", value);
}

}  // namespace kav
