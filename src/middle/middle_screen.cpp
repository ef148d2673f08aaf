// Player 2's copies are half-turned about their own anchors; their places are
// the top edge's own, not exact mirrors of player 1's.
#include "middle/middle_screen.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "middle/track_art.h"
#include "platform/gfx/draw_list.h"
#include "platform/portable/bits.h"
#include "platform/runtime/kinds.h"
#include "shell/format.h"
#include "shell/game.h"

namespace kav {

namespace {

// A text for one player: upright for player 1, half-turned for player 2.
void say(Canvas& c, bool top, double x, double y, std::string_view t, Font f, Color col,
         HAlign h = HAlign::Center) {
    c.text(x, y, t, f, col, h, VAlign::Top, top ? 180 : 0);
}

std::string lapsText(double laps) { return "Laps To Go: " + formatNumber(laps, 1, 0); }

class Event4Gui : public GameEntity {
public:
    using GameEntity::GameEntity;

    void create() override { surface_ = game().spriteId("spr_1500mTrackSurface"); }

    void draw(Canvas& c) override {
        GameState& s = gs();
        const bool two = s.twoPlayers();
        // In a tie both players see player 1's record line.
        if (s.winP1 == 1 && s.winP2 == 1) s.newrecordP2 = s.newrecordP1;

        // The track, its marks, the gauges and the clocks change only with
        // what they show: while that stands, last frame's records stand.
        const int surfaceFrame = world().sprites().wrapFrame(surface_, frame);
        const std::uint64_t key[4] = {
            static_cast<std::uint64_t>(static_cast<std::uint32_t>(surfaceFrame)) |
                (two ? 1ull << 32 : 0),
            bitCast<std::uint64_t>(s.currentspeedP1),
            bitCast<std::uint64_t>(s.currentspeedP2),
            bitCast<std::uint64_t>(s.racetime)};
        if (!c.keep(fixed_, key)) {
            const std::size_t from = c.mark();
            c.sprite(surface_, surfaceFrame, track::kAt.x, track::kAt.y);
            c.rect(530, 460, 536, 523, colors::white);
            c.rect(530, 755, 536, 818, colors::white);
            fixedItems(c, s, false);
            if (two) fixedItems(c, s, true);
            c.kept(fixed_, from, key);
        }

        const int phase = static_cast<int>(s.eventstate);
        // Up to the race's end the lines show only the phase, the ready
        // flags and the laps to go: while those stand, so do their records.
        const bool steady = phase >= 0 && phase <= 5;
        const std::uint64_t lineKey[4] = {
            static_cast<std::uint64_t>(static_cast<std::uint32_t>(phase)) |
                (two ? 1ull << 32 : 0),
            phase == 0 ? keyBits(s.readyP1) : keyBits(s.currentlaptogoP1),
            phase == 0 ? keyBits(s.readyP2) : keyBits(s.currentlaptogoP2), 0};
        if (steady && c.keep(lines_, lineKey)) return;
        const std::size_t linesFrom = c.mark();
        if (phase == 0) {
            say(c, false, 400, 660, "1500m Race", Font::J18, colors::white);
            if (two) say(c, true, 400, 620, "1500M Race", Font::J18, colors::white);
        } else if (phase > 0) {
            say(c, false, 400, 660, lapsText(s.currentlaptogoP1), Font::J18, colors::cyan);
            if (two) say(c, true, 400, 620, lapsText(s.currentlaptogoP2), Font::J18, colors::magenta);
        }

        switch (phase) {
            case 0: {
                auto line = [&](double ready) {
                    return two && ready == 1 ? "Waiting For Other Player" : "Move to your mark";
                };
                say(c, false, 400, 870, line(s.readyP1), Font::J18, colors::white);
                if (two) say(c, true, 400, 390, line(s.readyP2), Font::J18, colors::white);
                break;
            }
            case 2:
            case 3:
            case 4: {
                const char* call = phase == 2 ? "Ready" : phase == 3 ? "Set" : "Go!";
                say(c, false, 400, 880, call, Font::J24, colors::white);
                if (two) say(c, true, 400, 400, call, Font::J24, colors::white);
                break;
            }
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
        if (steady) c.kept(lines_, linesFrom, lineKey);
    }

private:
    // The clock's text, made again only when the time it shows changes (to
    // the bit: a negative zero reads differently).
    std::string_view timeText(double ms) {
        const auto bits = bitCast<std::uint64_t>(ms);
        if (!timeValid_ || bits != timeBits_) {
            timeText_ = raceTimeText(ms);
            timeBits_ = bits;
            timeValid_ = true;
        }
        return timeText_;
    }

    void fixedItems(Canvas& c, const GameState& s, bool top) {
        const double speed = top ? s.currentspeedP2 : s.currentspeedP1;
        const double fill = std::clamp(speed * 10, 0.0, 100.0);
        say(c, top, 520, top ? 450 : 535, "Start", Font::J12, colors::white);
        say(c, top, 520, top ? 745 : 828, "Finish", Font::J12, colors::white);
        say(c, top, top ? 70 : 730, top ? 390 : 870, "Time", Font::J18, colors::white);
        say(c, top, top ? 720 : 80, top ? 390 : 870, "Speed", Font::J18, colors::white);
        if (top)
            c.gauge(650, 335, 780, 355, fill, FillFrom::Right, colors::blue, colors::red);
        else
            c.gauge(20, 905, 150, 925, fill, FillFrom::Left, colors::blue, colors::red);
        say(c, top, top ? 90 : 710, top ? 350 : 910, timeText(s.racetime), Font::J18,
            top ? colors::magenta : colors::cyan);
    }

    // Only the offender sees the false start, each warning on two lines.
    static void falseStart(Canvas& c, double jumpgun, double falsestarts, bool top) {
        if (jumpgun != 1) return;
        say(c, top, 400, top ? 400 : 880, "False Start!", Font::J24, colors::white);
        if (falsestarts != 1 && falsestarts != 2) return;
        const char* first = falsestarts == 1 ? "Next False Start" : "You Have Been";
        const char* second = falsestarts == 1 ? "Will Disqualify" : "Disqualified";
        say(c, top, 400, top ? 620 : 660, first, Font::J18, colors::red);
        say(c, top, 400, top ? 590 : 690, second, Font::J18, colors::red);
    }

    static void results(Canvas& c, const GameState& s, bool two) {
        if (s.winP1 == 1 && s.winP2 == 1) {
            say(c, false, 400, 880, "Race Tied !", Font::J24, colors::white);
            if (two) say(c, true, 400, 400, "Race Tied !", Font::J24, colors::white);
        } else if (s.winP1 == 1) {
            say(c, false, 400, 880, "Winner!", Font::J24, colors::cyan);
            if (two) say(c, true, 400, 400, "Bad Luck", Font::J24, colors::white);
        } else if (s.winP2 == 1) {
            say(c, false, 400, 880, "Bad Luck", Font::J24, colors::white);
            if (two) say(c, true, 400, 400, "Winner!", Font::J24, colors::cyan);
        }
        const double newRecord = s.winP1 == 1 ? s.newrecordP1 : s.newrecordP2;
        if (newRecord == 1) {
            say(c, false, 790, 950, "New Record!", Font::J18, colors::yellow, HAlign::Right);
            if (two) say(c, true, 10, 310, "New Record!", Font::J18, colors::yellow, HAlign::Right);
        } else {
            const std::string record = raceTimeText(s.event4record);
            say(c, false, 540, 950, "Record", Font::J18, colors::yellow);
            say(c, false, 710, 950, record, Font::J18, colors::yellow);
            if (two) {
                say(c, true, 260, 310, "Record", Font::J18, colors::yellow);
                say(c, true, 90, 310, record, Font::J18, colors::yellow);
            }
        }
    }

    SpriteId surface_ = kNoSprite;
    KeptRun fixed_;
    KeptRun lines_;
    std::string timeText_;
    std::uint64_t timeBits_ = 0;
    bool timeValid_ = false;
};

}  // namespace

void addMiddleScreenKind(Game* g, Kinds& kinds) {
    addKind<Event4Gui>(kinds, "obj_Event4GUI", {"", "", -10, {}}, g);
}

}  // namespace kav
