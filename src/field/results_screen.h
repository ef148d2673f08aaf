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

}  // namespace kav
