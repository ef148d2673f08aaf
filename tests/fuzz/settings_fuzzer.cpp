// libFuzzer target: any bytes as settings.ini. Loading must give only values
// a game could have written, and a later save must read back while keeping
// everything that was readable.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "state/records.h"
#include "state/settings.h"

namespace {

namespace fs = std::filesystem;

// The directory is made once per process, on the first call, and each later input reuses the same
// path. mkdtemp fills in the X's in place, so the template has to be a writable string.
const fs::path& file() {
    static const fs::path path = [] {
        std::string tmpl = (fs::temp_directory_path() / "kav-fuzz-settings-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        return fs::path(tmpl) / "settings.ini";
    }();
    return path;
}

// Aborting is what makes libFuzzer report the input as a crash and keep it.
void require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "settings fuzzer: %s\n", what);
        std::abort();
    }
}

// Events 1 and 4 are races and take the race sentinel; 2 and 3 take the field one. So event 3
// passes with kNoFieldRecord.
bool possibleOrNone(int event, double v) {
    return v == (event == 1 || event == 4 ? kav::kNoRaceRecord : kav::kNoFieldRecord) || kav::isPossibleRecord(event, v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Mode "wb" truncates, so nothing the previous input wrote or saved carries over.
    std::FILE* out = std::fopen(file().c_str(), "wb");
    if (!out) std::abort();
    if (size) std::fwrite(data, 1, size, out);
    std::fclose(out);

    kav::SettingsFile settings(file());
    kav::GameState before;
    kav::loadSettings(settings, before);
    require(possibleOrNone(1, before.event1record) && possibleOrNone(2, before.event2record) &&
                possibleOrNone(3, before.event3record) && possibleOrNone(4, before.event4record),
            "a record no game could have set was loaded");
    require(kav::isPossibleSoundSwitch(before.sound), "an impossible sound switch was loaded");

    kav::saveRecord(settings, 2, 61.25);
    // A fresh state, so the values compared come from the second load.
    kav::GameState after;
    kav::loadSettings(settings, after);
    require(after.event2record == 61.25, "the saved record did not read back");
    // Event 2 is left out because the save replaced it.
    require(after.event1record == before.event1record && after.event3record == before.event3record &&
                after.event4record == before.event4record && after.sound == before.sound,
            "a save changed another value");
    return 0;
}
