// settings.ini: the four records and the sound switch, kept between runs.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "state/game_state.h"

namespace kav {

// One write to the settings file, as the automation log reports it.
struct SettingsWrite {
    std::string section;
    std::string key;
    double value = 0;
};

// One key to look up, with the value to give when it is missing or not a
// number; value receives the result.
struct SettingsRead {
    std::string section;
    std::string key;
    double def = 0;
    double value = 0;
};

// The INI file in the application's writable directory. Every operation opens,
// reads or writes, and closes the file again; nothing stays open between uses.
// Anything but a regular file there reads as no file and refuses writes.
class SettingsFile {
public:
    // No file at all: every read gives its default and every write fails.
    SettingsFile() = default;
    explicit SettingsFile(std::filesystem::path path);
    const std::filesystem::path& path() const { return path_; }

    // A missing file or key, or a stored value that is not a finite number,
    // gives def. Sections and keys match without regard to case; of repeated
    // keys the last counts. A line that is neither a section, a key nor a
    // comment is passed over.
    double readNumber(const std::string& section, const std::string& key, double def) const;
    // Looks up every key in one pass over the file.
    void readNumbers(std::vector<SettingsRead>& reads) const;

    // Edits the text of the file: the key's line gets the new value, or a line
    // for it is added to its section (the section to the end of the file), and
    // every other byte stays as it was. A symlink is written through to its
    // target. The new text goes to a temporary file beside the target, is
    // flushed to disk and renamed over it, so the file is never torn; when the
    // directory takes no new file, a writable file is rewritten in place.
    // Returns false when the write failed; the game does not act on that.
    bool writeNumber(const std::string& section, const std::string& key, double value);

    // Removes temporaries left beside the file by interrupted saves; one that
    // a save is still writing stays.
    void removeStaleTemporaries() const;

    // Told of every write the game makes, whether or not it reached the disk.
    std::function<void(const SettingsWrite&)> onWrite;

private:
    std::filesystem::path path_;
};

// Reads every event's record (its key in [Records], state/event_table.h) and
// Sound of [Settings] into the state, in one pass; a value no game could have
// written reads as its default. Also clears away the temporaries of saves
// that were cut off.
void loadSettings(const SettingsFile& file, GameState& state);
// Writes the record of event 1..4 under its key in [Records].
void saveRecord(SettingsFile& file, int event, double value);
// Writes the sound switch under Sound in [Settings].
void saveSoundSwitch(SettingsFile& file, double value);

}  // namespace kav
