// What both field screens draw: the event's picture, the chosen setting, the
// title, whose turn and which attempt it is, the phase's lines, the attempt's
// result, and the final results with each player's table, the record line and
// the verdict. All texts stand upright: the players take turns on one side of
// the device.
#pragma once

#include <string>

#include "platform/gfx/draw_list.h"
#include "platform/gfx/image.h"
#include "state/game_state.h"

namespace kav {

// A distance as the field screens write it: two places, two decimals, "M".
std::string metres(double v);

struct FieldScreenLook {
    const char* title;             // the event's title
    const char* settingLabel;      // "Power", "Speed"
    double GameState::*setting;    // 0.70 to 1.00
    double GameState::*attempt[2];  // P1's, P2's attempt number
    const char* chooseLines[2];    // while the setting is chosen
    const char* readyLines[3];     // from Set to the result; unused lines null
    double GameState::*record;     // in metres
    const char* bestPhrase;        // "Your best throw was ", "Your best jump was "
    // Whether the attempt labels end in a space: the discus's do, so a
    // distance below 10 m stands two spaces after the colon.
    bool spaceAfterLabel;
    // The attempt's result, as the event words it.
    void (*result)(Canvas& c, const GameState& s, const FieldScreenLook& look);
};

// The whole screen: the picture at `at` beneath everything.
void drawFieldScreen(Canvas& c, const GameState& s, SpriteId picture, Point at,
                     const FieldScreenLook& look);

// The distance of the attempt just made, for an event's result.
void drawAttemptDistance(Canvas& c, const GameState& s, const FieldScreenLook& look);

}  // namespace kav
