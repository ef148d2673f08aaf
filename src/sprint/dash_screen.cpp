// The 100 m screen: the track, the clock and every text of the race. Player 2's
// copies are the half-turn of player 1's about the canvas centre.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gfx/draw_list.h"
#include "platform/runtime/kinds.h"
#include "shell/format.h"
#include "shell/game.h"
#include "sprint/dash_screen.h"

namespace kav {

namespace {

std::string dashTime(double ms) { return secondsText(ms, 3); }

class Event1Gui : public GameEntity {
public:
    using GameEntity::GameEntity;

    void draw(Canvas& c) override {
        GameState& s = gs();
        // In a tie both players see player 1's record line.
        if (s.winP1 == 1 && s.winP2 == 1) s.newrecordP2 = s.newrecordP1;
        bool two = s.twoPlayers();

        // Up to the race's end the screen shows only the phase, the clock and
        // the ready flags: while those stand, last frame's records stand.
        const int phase = static_cast<int>(s.eventstate);
        const bool steady = phase >= 0 && phase <= 5;
        const std::uint64_t key[4] = {
            static_cast<std::uint64_t>(static_cast<std::uint32_t>(phase)) |
                (two ? 1ull << 32 : 0),
            keyBits(s.racetime), keyBits(s.readyP1), keyBits(s.readyP2)};
        if (steady && c.keep(kept_, key)) return;
        const std::size_t from = c.mark();

        c.rect(0, 531, 800, 537, colors::white);
        c.rect(0, 637, 800, 643, colors::white);
        c.rect(0, 743, 800, 749, colors::white);
        c.rect(124, 531, 130, 749, colors::white);
        c.rect(740, 531, 746, 749, colors::white);

        both(c, two, 736, 780, "Time", Font::J24, colors::white);
        c.text(710, 820, dashTime(s.racetime), Font::J24, colors::cyan);
        if (two) p2(c, 90, 460, dashTime(s.racetime), Font::J24, colors::magenta);

        switch (phase) {
            case 0: {
                auto line = [&](double ready) {
                    return two && ready == 1 ? "Waiting For Other Player" : "Move to your mark";
                };
                c.text(400, 880, line(s.readyP1), Font::J24, colors::white);
                if (two) p2(c, 400, 400, line(s.readyP2), Font::J24, colors::white);
                both(c, two, 400, 780, "100M Dash", Font::J24, colors::white);
                both(c, two, 400, 930, "Tap Buttons Alternately to run", Font::J18,
                     colors::white);
                break;
            }
            case 2:
                both(c, two, 400, 880, "Ready", Font::J24, colors::white);
                break;
            case 3:
                both(c, two, 400, 880, "Set", Font::J24, colors::white);
                break;
            case 4:
                both(c, two, 400, 880, "Go!", Font::J24, colors::white);
                break;
            case -1:
                falseStart(c, s.jumpgunP1, s.falsestartsP1, false);
                falseStart(c, s.jumpgunP2, s.falsestartsP2, true);
                break;
            case 6:
                results(c, s, two);
                break;
            default:
                break;
        }
        if (steady) c.kept(kept_, from, key);
    }

private:
    // The half-turned copy of a text placed for player 1 at (x, y).
    static void p2(Canvas& c, double x, double y, std::string_view t, Font f, Color col,
                   HAlign h = HAlign::Center) {
        c.text(x, y, t, f, col, h, VAlign::Top, 180);
    }
    static void both(Canvas& c, bool two, double x, double y, std::string_view t, Font f,
                     Color col) {
        c.text(x, y, t, f, col);
        if (two) p2(c, 800 - x, 1280 - y, t, f, col);
    }

    static void falseStart(Canvas& c, double jumpgun, double falsestarts, bool top) {
        if (jumpgun != 1) return;
        auto put = [&](double y, const char* t, Font f, Color col) {
            if (top)
                p2(c, 400, 1280 - y, t, f, col);
            else
                c.text(400, y, t, f, col);
        };
        put(880, "False Start!", Font::J24, colors::white);
        if (falsestarts == 1) put(930, "Next False Start Will Disqualify", Font::J18, colors::red);
        if (falsestarts == 2) put(930, "You Have Been Disqualified", Font::J18, colors::red);
    }

    static void results(Canvas& c, const GameState& s, bool two) {
        if (s.winP1 == 1 && s.winP2 == 1) {
            both(c, two, 400, 920, "Race Tied !", Font::J24, colors::white);
        } else if (s.winP1 == 1) {
            c.text(400, 920, "Winner!", Font::J24, colors::cyan);
            if (two) p2(c, 400, 360, "Bad Luck", Font::J24, colors::white);
        } else if (s.winP2 == 1) {
            c.text(400, 920, "Bad Luck", Font::J24, colors::white);
            if (two) p2(c, 400, 360, "Winner!", Font::J24, colors::cyan);
        }
        double newRecord = s.winP1 == 1 ? s.newrecordP1 : s.newrecordP2;
        if (newRecord == 1) {
            c.text(790, 860, "New Record!", Font::J24, colors::yellow, HAlign::Right);
            if (two) p2(c, 10, 420, "New Record!", Font::J24, colors::yellow, HAlign::Right);
        } else {
            both(c, two, 500, 860, "Record", Font::J24, colors::yellow);
            both(c, two, 710, 860, dashTime(s.event1record), Font::J24, colors::yellow);
        }
    }

    KeptRun kept_;
};

}  // namespace

void addDashScreenKind(Game* g, Kinds& kinds) {
    addKind<Event1Gui>(kinds, "obj_Event1Gui", {"", "", -10, {}}, g);
}

}  // namespace kav
