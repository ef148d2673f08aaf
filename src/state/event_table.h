// The four events, in the game's order, and all that the menus, the records
// screen, the settings file, the leaderboards, the cameras and the events
// themselves need to know of each: one row for each event, read by all of them.
#pragma once

#include <limits>
#include <optional>

#include "platform/gfx/draw_list.h"
#include "state/game_state.h"

namespace kav {

// What a record counts, and so how it is written and posted.
enum class RecordUnit {
    Seconds,    // real milliseconds, shown as seconds
    RaceClock,  // race-clock milliseconds, shown as minutes:seconds
    Metres,     // metres, posted to the leaderboards in centimetres
};

// A second view of the scene, from the first frame on.
struct InsetCamera {
    Rect source;      // on the canvas
    Rect canvasPort;  // where it shows, in canvas coordinates
};

struct EventInfo {
    int number;              // 1 to 4, as in rm_EventN, obj_BtnEventN, EventN, eventNrecord
    const char* scene;
    const char* menuButton;  // the events menu's button for it
    const char* label;       // that button's text, and the house advert's line for it
    const char* title;       // its name on the records screen and its leaderboard's
    const char* recordKey;   // its record's key in [Records] of settings.ini
    double GameState::*record;
    RecordUnit unit;
    bool lowestWins;    // a race: the fastest time is the best
    double noRecord;    // the record's value while there is none
    double maxRecord;   // the largest record the event can produce
    std::optional<InsetCamera> inset;
};

// Beyond what a throw or a jump can measure on its field, in metres: the
// discus sector's far corners measure 76.65 m (the best throw about 62 m), the
// long-jump pit ends at 9.55 m (the best jump about 8.6 m).
inline constexpr double kMaxDiscusDistance = 80;
inline constexpr double kMaxLongJumpDistance = 10;

inline constexpr EventInfo kEvents[4] = {
    {.number = 1,
     .scene = "rm_Event1",
     .menuButton = "obj_BtnEvent1",
     .label = "100m Dash",
     .title = "100M Dash",
     .recordKey = "Event1",
     .record = &GameState::event1record,
     .unit = RecordUnit::Seconds,
     .lowestWins = true,
     .noRecord = kNoRaceRecord,
     // Shown in seconds: a time beyond the no-record value could only draw a
     // runaway text.
     .maxRecord = kNoRaceRecord,
     .inset = std::nullopt},
    {.number = 2,
     .scene = "rm_Event2",
     .menuButton = "obj_BtnEvent2",
     .label = "Discus Throw",
     .title = "Discus Throw",
     .recordKey = "Event2",
     .record = &GameState::event2record,
     .unit = RecordUnit::Metres,
     .lowestWins = false,
     .noRecord = kNoFieldRecord,
     .maxRecord = kMaxDiscusDistance,
     .inset = InsetCamera{{300, 900, 200, 200}, {50, 400, 700, 700}}},
    {.number = 3,
     .scene = "rm_Event3",
     .menuButton = "obj_BtnEvent3",
     .label = "Long Jump",
     .title = "Long Jump",
     .recordKey = "Event3",
     .record = &GameState::event3record,
     .unit = RecordUnit::Metres,
     .lowestWins = false,
     .noRecord = kNoFieldRecord,
     .maxRecord = kMaxLongJumpDistance,
     .inset = InsetCamera{{25, 665, 480, 360}, {25, 525, 750, 503}}},
    {.number = 4,
     .scene = "rm_Event4",
     .menuButton = "obj_BtnEvent4",
     .label = "1500m Race",
     .title = "1500M Race",
     .recordKey = "Event4",
     .record = &GameState::event4record,
     .unit = RecordUnit::RaceClock,
     .lowestWins = true,
     .noRecord = kNoRaceRecord,
     // Minutes with the hours split off: any time reads back as shown.
     .maxRecord = std::numeric_limits<double>::infinity(),
     .inset = std::nullopt},
};

// Event 1 to 4.
constexpr const EventInfo& eventInfo(int number) { return kEvents[number - 1]; }
static_assert(
    [] {
        for (int n = 1; n <= 4; ++n)
            if (eventInfo(n).number != n) return false;
        return true;
    }(),
    "each event's row stands at its number");

// A record as its leaderboard keeps it: milliseconds, or centimetres.
inline double leaderboardScore(const EventInfo& e, double record) {
    return e.unit == RecordUnit::Metres ? record * 100 : record;
}

}  // namespace kav
