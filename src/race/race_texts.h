// The texts both race screens write for the race frame: the marks, the
// starter's calls, the false starts and the result. Player 2 plays from the
// top edge, so each of player 2's texts is drawn a second time, half-turned.
#pragma once

#include <string>
#include <string_view>

#include "platform/gfx/draw_list.h"
#include "platform/gfx/image.h"
#include "state/game_state.h"

namespace kav {

// A text for one player: upright for player 1, half-turned about its anchor
// for player 2.
void sayFor(Canvas& c, int player, double x, double y, std::string_view t, Font f, Color col,
            HAlign h = HAlign::Center);
// A text placed for player 1 and, with two players, its half-turn about the
// canvas centre for player 2.
void sayMirrored(Canvas& c, bool two, double x, double y, std::string_view t, Font f,
                 Color col);

// Where a race writes the frame's texts: player 1's place, then player 2's.
struct RaceTextLook {
    Font markFont;  // "Move to your mark", "Waiting For Other Player"
    Point mark[2];
    // The warning after a first false start and the disqualification after a
    // second, each in one or two lines, below "False Start!".
    const char* warning[2];
    const char* disqualified[2];
    double warningY[2][2];  // [line][player]
    Font verdictFont;       // "Winner!", "Bad Luck", "Race Tied !"
    double verdictY[2];
    Font recordFont;  // "New Record!", or "Record" and the record's time
    Point newRecord[2], recordLabel[2], recordTime[2];
    // The 100 m writes both players' labels before their times; the 1500 m
    // each player's line whole.
    bool labelsFirst;
    double GameState::*record;
    std::string (*timeText)(double ms);
};

// To the marks: each player's line, waiting for the other once on the mark.
void drawMarkLines(Canvas& c, const GameState& s, const RaceTextLook& look);
// Ready, Set and Go!, while they stand.
void drawStarterCall(Canvas& c, const GameState& s);
// Only the offender sees the false start.
void drawFalseStarts(Canvas& c, const GameState& s, const RaceTextLook& look);
// The verdict and the record line, the winner's (player 1's in a tie).
void drawRaceResults(Canvas& c, const GameState& s, const RaceTextLook& look);

}  // namespace kav
