/*
 * Turns the race's state fields into texts on the canvas, at the places and in the fonts a
 * RaceTextLook gives. Each draw function reads the state afresh and changes nothing in it. The
 * starter's call and the false starts decide for themselves whether to show; the mark lines and
 * the results check no phase, so the caller chooses when they are drawn. Everything passes through
 * sayFor, which turns player 2's texts.
 */
#include "race/race_texts.h"

#include "race/race_frame.h"

namespace kav {

void sayFor(Canvas& c, int player, double x, double y, std::string_view t, Font f, Color col,
            HAlign h) {
    c.text(x, y, t, f, col, h, VAlign::Top, player == 2 ? 180 : 0);
}

void sayMirrored(Canvas& c, bool two, double x, double y, std::string_view t, Font f,
                 Color col) {
    // The half-turn takes (400, 880) to (400, 400), the place drawFalseStarts uses for player 2.
    sayFor(c, 1, x, y, t, f, col);
    if (two) sayFor(c, 2, 800 - x, 1280 - y, t, f, col);
}

void drawMarkLines(Canvas& c, const GameState& s, const RaceTextLook& look) {
    const bool two = s.twoPlayers();
    // A lone player is told to move even when ready is 1, as there is nobody to wait for.
    auto line = [&](double ready) {
        return two && ready == 1 ? "Waiting For Other Player" : "Move to your mark";
    };
    sayFor(c, 1, look.mark[0].x, look.mark[0].y, line(s.readyP1), look.markFont, colors::white);
    if (two)
        sayFor(c, 2, look.mark[1].x, look.mark[1].y, line(s.readyP2), look.markFont,
               colors::white);
}

void drawStarterCall(Canvas& c, const GameState& s) {
    const double phase = s.eventstate;
    const char* call = phase == RacePhase::kReady ? "Ready"
                       : phase == RacePhase::kSet ? "Set"
                       : phase == RacePhase::kGo  ? "Go!"
                                                  : nullptr;
    if (call) sayMirrored(c, s.twoPlayers(), 400, 880, call, Font::J24, colors::white);
}

void drawFalseStarts(Canvas& c, const GameState& s, const RaceTextLook& look) {
    const double jumpgun[2] = {s.jumpgunP1, s.jumpgunP2};
    const double falsestarts[2] = {s.falsestartsP1, s.falsestartsP2};
    for (int p = 0; p < 2; ++p) {
        // The restart clears jumpgun but not falsestarts, so this test, not the count, takes the
        // warning off the screen.
        if (jumpgun[p] != 1) continue;
        const int player = p + 1;
        sayFor(c, player, 400, p == 0 ? 880 : 400, "False Start!", Font::J24, colors::white);
        const char* const* lines = falsestarts[p] == 1   ? look.warning
                                   : falsestarts[p] == 2 ? look.disqualified
                                                         : nullptr;
        // A count other than 1 or 2 leaves "False Start!" standing alone. A null entry below makes
        // a one-line message.
        if (!lines) continue;
        for (int i = 0; i < 2; ++i)
            if (lines[i])
                sayFor(c, player, 400, look.warningY[i][p], lines[i], Font::J18, colors::red);
    }
}

void drawRaceResults(Canvas& c, const GameState& s, const RaceTextLook& look) {
    const bool two = s.twoPlayers();
    auto verdict = [&](const char* p1, Color c1, const char* p2, Color c2) {
        sayFor(c, 1, 400, look.verdictY[0], p1, look.verdictFont, c1);
        if (two) sayFor(c, 2, 400, look.verdictY[1], p2, look.verdictFont, c2);
    };
    // The tie must be tested first, or player 1 would be shown as the only winner. With no win set
    // no verdict is written, but the record line below still is.
    if (s.winP1 == 1 && s.winP2 == 1)
        verdict("Race Tied !", colors::white, "Race Tied !", colors::white);
    else if (s.winP1 == 1)
        verdict("Winner!", colors::cyan, "Bad Luck", colors::white);
    else if (s.winP2 == 1)
        verdict("Bad Luck", colors::white, "Winner!", colors::cyan);

    // In a tie this reads player 1's flag, which finishRace has copied to player 2. Both players
    // are shown the winner's result, so the loser sees "New Record!" too.
    const double newRecord = s.winP1 == 1 ? s.newrecordP1 : s.newrecordP2;
    const Font f = look.recordFont;
    if (newRecord == 1) {
        for (int p = 0; p < (two ? 2 : 1); ++p)
            sayFor(c, p + 1, look.newRecord[p].x, look.newRecord[p].y, "New Record!", f,
                   colors::yellow, HAlign::Right);
        // A new record replaces the label and time instead of joining them.
        return;
    }
    const std::string time = look.timeText(s.*(look.record));
    auto label = [&](int p) {
        sayFor(c, p + 1, look.recordLabel[p].x, look.recordLabel[p].y, "Record", f, colors::yellow);
    };
    auto shown = [&](int p) {
        sayFor(c, p + 1, look.recordTime[p].x, look.recordTime[p].y, time, f, colors::yellow);
    };
    // Both branches write the same texts and differ only in the order of the draw calls; with one
    // player even the order is the same.
    if (look.labelsFirst) {
        label(0);
        if (two) label(1);
        shown(0);
        if (two) shown(1);
    } else {
        label(0);
        shown(0);
        if (two) {
            label(1);
            shown(1);
        }
    }
}

}  // namespace kav
