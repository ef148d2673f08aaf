// What a record can be: the values the events can produce, shared by the
// events that set records and the settings file that reads them back.
#pragma once

#include <cmath>

#include "state/game_state.h"

namespace kav {

// Beyond what a throw or a jump can measure on its field, in metres: the
// discus sector's far corners measure 76.65 m (the best throw about 62 m), the
// long-jump pit ends at 9.55 m (the best jump about 8.6 m).
inline constexpr double kMaxDiscusDistance = 80;
inline constexpr double kMaxLongJumpDistance = 10;

// A race record is a time above 0. The 100 m's is shown in seconds, so one
// beyond the no-record value could only draw a runaway text; the 1500 m's
// shows minutes with the hours split off, so any time reads back as shown.
inline bool isPossibleRaceRecord(int event, double ms) {
    if (!std::isfinite(ms) || ms <= 0) return false;
    return event == 4 || ms <= kNoRaceRecord;
}

inline bool isPossibleFieldRecord(double metres, double maxDistance) {
    return std::isfinite(metres) && metres >= kNoFieldRecord && metres <= maxDistance;
}

// Event 1..4: the 100 m, the discus, the long jump, the 1500 m.
inline bool isPossibleRecord(int event, double value) {
    switch (event) {
        case 1:
        case 4: return isPossibleRaceRecord(event, value);
        case 2: return isPossibleFieldRecord(value, kMaxDiscusDistance);
        case 3: return isPossibleFieldRecord(value, kMaxLongJumpDistance);
        default: return false;
    }
}

inline bool isPossibleSoundSwitch(double value) { return value == 0 || value == 1; }

}  // namespace kav
