/*
 * Paints a field event's screen from the game state and a FieldScreenLook, changing neither.
 * drawFieldScreen lays down the picture, then the header, then the text of the current phase. The
 * look's member pointers select which state fields are read, so the same code serves different
 * events. In the result phase control passes to the look's callback, which can come back through
 * drawAttemptDistance for the figure.
 */
#include "field/field_screen.h"

#include "field/attempts.h"
#include "shell/format.h"

namespace kav {

namespace {

// Results of zero or below show a dash. The best is matched by exact equality, so two attempts
// equal to it are both coloured.
void drawTable(Canvas& c, const GameState& s, int player, double x, bool spaceAfterLabel) {
    Color col = player == 1 ? colors::cyan : colors::magenta;
    double best = player == 1 ? s.bestP1 : s.bestP2;
    c.text(x, 80, player == 1 ? "Player 1" : "Player 2", Font::J24, col, HAlign::Left);
    const char* labels[3] = {"1st attempt:", "2nd attempt:", "3rd attempt:"};
    for (int n = 1; n <= 3; ++n) {
        double a = attemptResult(s, player, n);
        double y = 90 + 40 * n;
        TextBuilder line;
        line << labels[n - 1];
        if (a > 0)
            c.text(x, y, line << (spaceAfterLabel ? " " : "") << metres(a), Font::J18,
                   a == best ? col : colors::white, HAlign::Left);
        else
            c.text(x, y, line << " -", Font::J18, colors::white, HAlign::Left);
    }
}

// A negative best reads as bad luck. Alone, a best of exactly 0 draws nothing. With two players it
// takes two negatives: bests of -1 and 6.2 give player 2 the win, while 0 and 0 is a tie.
void drawVerdict(Canvas& c, const GameState& s, const char* bestPhrase) {
    const double p1 = s.bestP1, p2 = s.bestP2;
    if (!s.twoPlayers()) {
        if (p1 < 0)
            c.text(400, 320, "Bad Luck, Try Again", Font::J24, colors::white);
        else if (p1 > 0)
            c.text(400, 320, TextBuilder() << bestPhrase << metres(p1), Font::J24, colors::white);
        return;
    }
    if (p1 < 0 && p2 < 0)
        c.text(400, 320, "Bad Luck, Try Again", Font::J24, colors::white);
    else if (p1 > p2)
        c.text(400, 320, "Player 1 Wins !", Font::J24, colors::green);
    else if (p2 > p1)
        c.text(400, 320, "Player 2 Wins !", Font::J24, colors::green);
    else
        c.text(400, 320, "Result was tied!", Font::J24, colors::green);
}

void drawFinalResults(Canvas& c, const GameState& s, const FieldScreenLook& look) {
    drawTable(c, s, 1, 10, look.spaceAfterLabel);
    if (s.twoPlayers()) drawTable(c, s, 2, 420, look.spaceAfterLabel);
    if (s.newrecord == 1)
        c.text(400, 270, "New Record !", Font::J18, colors::yellow);
    else
        c.text(400, 270, TextBuilder() << "Record: " << metres(s.*(look.record)), Font::J18,
               colors::yellow);
    drawVerdict(c, s, look.bestPhrase);
}

// The chosen setting at the bottom right until the final results, the title,
// and whose turn and which attempt it is while the competition runs.
void drawHeader(Canvas& c, const GameState& s, const FieldScreenLook& look) {
    const double setting = s.*(look.setting);
    if (s.eventstate != AttemptPhase::kFinalResults) {
        c.text(700, 1130, look.settingLabel, Font::J24, colors::white);
        c.text(700, 1170, TextBuilder() << formatNumber(setting * 100, 3, 0) << "%", Font::J30,
               colors::white);
    }
    c.text(400, 20, look.title, Font::J24, colors::white);
    // Relies on the phases' numeric order: those before the final results name a player and an
    // attempt.
    if (s.eventstate < AttemptPhase::kFinalResults) {
        bool second = s.playerturn == 2;
        Color col = second ? colors::magenta : colors::cyan;
        c.text(400, 100, second ? "Player 2" : "Player 1", Font::J24, col);
        const double attempt = s.*(look.attempt[second ? 1 : 0]);
        c.text(400, 150, TextBuilder() << "Attempt " << plainNumber(attempt), Font::J24, col);
    }
}

// N comes from the array, so the two choose lines and the three ready lines share this. A null
// entry keeps its slot: the third line stands at y = 350 even if the second is null.
template <std::size_t N>
void drawLines(Canvas& c, const char* const (&lines)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        if (lines[i])
            c.text(400, 250 + 50 * static_cast<double>(i), lines[i], Font::J18, colors::white);
}

}  // namespace

std::string metres(double v) { return formatNumber(v, 2, 2) + "M"; }

void drawFieldScreen(Canvas& c, const GameState& s, SpriteId picture, Point at,
                     const FieldScreenLook& look) {
    c.sprite(picture, 0, at.x, at.y);
    drawHeader(c, s, look);
    // A phase without a case leaves just the picture and the header.
    switch (static_cast<int>(s.eventstate)) {
        case AttemptPhase::kChoose:
            drawLines(c, look.chooseLines);
            break;
        case AttemptPhase::kReady:
        case AttemptPhase::kRotating:
            drawLines(c, look.readyLines);
            break;
        case AttemptPhase::kResult:
            look.result(c, s, look);
            break;
        case AttemptPhase::kFinalResults:
            drawFinalResults(c, s, look);
            break;
        default:
            break;
    }
}

void drawAttemptDistance(Canvas& c, const GameState& s, const FieldScreenLook& look) {
    const int player = s.playerturn == 2 ? 2 : 1;
    // Looks the result up by the player's current attempt number, so that number and playerturn
    // must not move on while the result is still showing.
    const double d = attemptResult(s, player, s.*(look.attempt[player - 1]));
    c.text(400, 200, "Distance", Font::J24, colors::green);
    c.text(400, 250, metres(d), Font::J24, colors::green);
}

}  // namespace kav
