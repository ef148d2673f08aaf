// What both field events' screens draw at the final results: each player's
// table of attempts, the record line and the verdict.
#pragma once

#include <string>

#include "platform/gfx/draw_list.h"
#include "state/game_state.h"

namespace kav {

// A distance as the field screens write it: two places, two decimals, "M".
std::string metres(double v);

struct ResultsWording {
    double record;          // the event's record, in metres
    const char* bestPhrase;  // "Your best throw was " or "Your best jump was "
    // Whether the attempt labels end in a space: the discus's do, so a
    // distance below 10 m stands two spaces after the colon.
    bool spaceAfterLabel;
};

void drawFinalResults(Canvas& c, const GameState& s, const ResultsWording& wording);

// What both field screens draw above the phase's own texts: the chosen
// setting at the bottom right until the final results, the title, and whose
// turn and which attempt it is while the competition runs.
struct HeaderWording {
    const char* title;         // "Discus Throw", "Long Jump"
    const char* settingLabel;  // "Power", "Speed"
    double setting;            // 0.70 to 1.00
    double attemptP1, attemptP2;
};
void drawAttemptHeader(Canvas& c, const GameState& s, const HeaderWording& wording);
// Before the result a field screen shows only the header and fixed lines, so
// this key, of what they depend on, says whether last frame's records stand.
void attemptScreenKey(const GameState& s, const HeaderWording& wording, std::uint64_t (&key)[4]);

}  // namespace kav
