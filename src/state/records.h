// What a record can be: the values the events can produce, shared by the
// events that set records and the settings file that reads them back.
#pragma once

#include <cmath>

#include "state/event_table.h"

namespace kav {

// A race's record is a time above 0, a field event's a distance from 0; none
// beyond the largest its event can produce (see the table).
inline bool isPossibleRecord(const EventInfo& e, double value) {
    if (!std::isfinite(value) || value > e.maxRecord) return false;
    return e.lowestWins ? value > 0 : value >= e.noRecord;
}

// Event 1..4: the 100 m, the discus, the long jump, the 1500 m.
inline bool isPossibleRecord(int event, double value) {
    return event >= 1 && event <= 4 && isPossibleRecord(eventInfo(event), value);
}

inline bool isPossibleSoundSwitch(double value) { return value == 0 || value == 1; }

}  // namespace kav
