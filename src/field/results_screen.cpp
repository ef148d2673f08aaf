/*
 * Writes the attempt tables, record line and verdict of the final results, and the header shown
 * before and during them. The drawing reads GameState and changes nothing in it. A best above zero
 * is a distance and one below zero means no attempt counted, which is what the verdict rests on.
 */
#include "field/results_screen.h"

#include "field/attempts.h"
#include "shell/format.h"

namespace kav {

namespace {

// One player's column, its left edge at x. The rows stand at y 130, 170 and 210 for attempts 1 to
// 3.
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
        // Only a positive result is a distance; zero or less is shown as a dash. The best is
        // picked out by exact equality, so two equal best attempts are both coloured.
        if (a > 0)
            c.text(x, y, line << (spaceAfterLabel ? " " : "") << metres(a), Font::J18,
                   a == best ? col : colors::white, HAlign::Left);
        else
            c.text(x, y, line << " -", Font::J18, colors::white, HAlign::Left);
    }
}

void drawVerdict(Canvas& c, const GameState& s, const char* bestPhrase) {
    const double p1 = s.bestP1, p2 = s.bestP2;
    if (!s.twoPlayers()) {
        // A best of exactly 0 matches neither branch, so no verdict is drawn for it.
        if (p1 < 0)
            c.text(400, 320, "Bad Luck, Try Again", Font::J24, colors::white);
        else if (p1 > 0)
            c.text(400, 320, TextBuilder() << bestPhrase << metres(p1), Font::J24, colors::white);
        return;
    }
    // Must come before the comparisons: two equal negative bests would otherwise read as a tie.
    // With one negative and one positive best, the positive one wins below.
    if (p1 < 0 && p2 < 0)
        c.text(400, 320, "Bad Luck, Try Again", Font::J24, colors::white);
    else if (p1 > p2)
        c.text(400, 320, "Player 1 Wins !", Font::J24, colors::green);
    else if (p2 > p1)
        c.text(400, 320, "Player 2 Wins !", Font::J24, colors::green);
    else
        c.text(400, 320, "Result was tied!", Font::J24, colors::green);
}

}  // namespace

std::string metres(double v) { return formatNumber(v, 2, 2) + "M"; }

void drawFinalResults(Canvas& c, const GameState& s, const ResultsWording& wording) {
    drawTable(c, s, 1, 10, wording.spaceAfterLabel);
    if (s.twoPlayers()) drawTable(c, s, 2, 420, wording.spaceAfterLabel);
    if (s.newrecord == 1)
        c.text(400, 270, "New Record !", Font::J18, colors::yellow);
    else
        c.text(400, 270, TextBuilder() << "Record: " << metres(wording.record), Font::J18,
               colors::yellow);
    drawVerdict(c, s, wording.bestPhrase);
}

// Takes only the attempt of the player whose turn it is, as the header does. The title and label
// are left out, so they must stay fixed for a screen.
void attemptScreenKey(const GameState& s, const HeaderWording& w, std::uint64_t (&key)[4]) {
    key[0] = keyBits(s.eventstate);
    key[1] = keyBits(s.playerturn);
    key[2] = keyBits(w.setting);
    key[3] = keyBits(s.playerturn == 2 ? w.attemptP2 : w.attemptP1);
}

void drawAttemptHeader(Canvas& c, const GameState& s, const HeaderWording& w) {
    // State 4 is the final results: the setting goes there, while the title stays.
    if (s.eventstate != 4) {
        c.text(700, 1130, w.settingLabel, Font::J24, colors::white);
        // The setting is a fraction, so 0.85 reads as 85%.
        c.text(700, 1170, TextBuilder() << formatNumber(w.setting * 100, 3, 0) << "%", Font::J30,
               colors::white);
    }
    c.text(400, 20, w.title, Font::J24, colors::white);
    if (s.eventstate < 4) {
        bool second = s.playerturn == 2;
        Color col = second ? colors::magenta : colors::cyan;
        c.text(400, 100, second ? "Player 2" : "Player 1", Font::J24, col);
        const double attempt = second ? w.attemptP2 : w.attemptP1;
        c.text(400, 150, TextBuilder() << "Attempt " << plainNumber(attempt), Font::J24, col);
    }
}

}  // namespace kav
