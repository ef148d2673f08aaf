// settings.ini: the four records and the sound switch, kept between runs.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "state/game_state.h"

namespace kav {

// One write to the settings file, as the automation log reports it.
struct SettingsWrite {
    std::string section;
    std::string key;
    double value = 0;
};

// The INI file in the application's writable directory. Every operation opens,
// reads or writes, and closes the file again; nothing stays open between uses.
class SettingsFile {
public:
    explicit SettingsFile(std::filesystem::path path);
    const std::filesystem::path& path() const { return path_; }

    // A missing file or key, or a stored value that is not a finite number,
    // gives def.
    double readNumber(const std::string& section, const std::string& key, double def) const;

    // Replaces one key, creating the file and the section when missing, and
    // keeps every other key, section and comment. The file is never torn: the
    // new text goes to a temporary file in the same directory, is flushed to
    // disk and renamed over the old one. Returns false when the write failed;
    // the game does not act on that.
    bool writeNumber(const std::string& section, const std::string& key, double value);

    // Told of every write the game makes, whether or not it reached the disk.
    std::function<void(const SettingsWrite&)> onWrite;

private:
    std::filesystem::path path_;
};

// Reads Event1..Event4 of [Records] and Sound of [Settings] into the state.
void loadSettings(const SettingsFile& file, GameState& state);
// Writes the record of event 1..4 under its key in [Records].
void saveRecord(SettingsFile& file, int event, double value);
// Writes the sound switch under Sound in [Settings].
void saveSoundSwitch(SettingsFile& file, double value);

}  // namespace kav
