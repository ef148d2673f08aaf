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
#include "race/race_frame.h"
#include "race/race_texts.h"
#include "shell/format.h"
#include "shell/game.h"

namespace kav {

namespace {

// Gives the line both players read, each for their own count, so the two copies differ in number,
// place and colour but not in wording.
std::string lapsText(double laps) { return "Laps To Go: " + formatNumber(laps, 1, 0); }

// Where a place is given as a pair, player 1's comes first and player 2's second, as with the y
// values 870 and 390. The warning is two lines of text, so its heights are a pair for each line:
// 660 and 620 for the first, 690 and 590 for the second.
const RaceTextLook kLook{
    .markFont = Font::J18,
    .mark = {{400, 870}, {400, 390}},
    .warning = {"Next False Start", "Will Disqualify"},
    .disqualified = {"You Have Been", "Disqualified"},
    .warningY = {{660, 620}, {690, 590}},
    .verdictFont = Font::J24,
    .verdictY = {880, 400},
    .recordFont = Font::J18,
    .newRecord = {{790, 950}, {10, 310}},
    .recordLabel = {{540, 950}, {260, 310}},
    .recordTime = {{710, 950}, {90, 310}},
    .labelsFirst = false,
    .record = eventInfo(4).record,
    .timeText = raceTimeText,
};

// Draws from the game state afresh on each call and changes none of it; what it keeps between
// calls is the surface's id and the cached clock text.
class Event4Gui : public GameEntity {
public:
    using GameEntity::GameEntity;

    // Looks the sprite up once, so that draw() need not search by name. The name has to match the
    // one addTrackArt registers.
    void create() override { surface_ = game().spriteId("spr_1500mTrackSurface"); }

    // The surface goes down first, since the lines, gauges and texts lie on top of it.
    void draw(Canvas& c) const override {
        const GameState& s = gs();
        const bool two = s.twoPlayers();
        c.sprite(surface_, world().sprites().wrapFrame(surface_, frame), track::kAt.x,
                 track::kAt.y);
        // The start line, and below it the finish line, span exactly the lane's rows: 639.5 -
        // 179.5 gives 460 at the top, 639.5 + 115.5 gives 755 at the bottom. The numbers are
        // written out here, so a change to the track's geometry has to be repeated in them.
        c.rect(530, 460, 536, 523, colors::white);
        c.rect(530, 755, 536, 818, colors::white);
        fixedItems(c, s, 1);
        if (two) fixedItems(c, s, 2);

        const double phase = s.eventstate;
        if (phase == RacePhase::kToMarks) {
            sayFor(c, 1, 400, 660, "1500m Race", Font::J18, colors::white);
            if (two) sayFor(c, 2, 400, 620, "1500M Race", Font::J18, colors::white);
        } else if (phase > RacePhase::kToMarks) {
            sayFor(c, 1, 400, 660, lapsText(s.currentlaptogoP1), Font::J18, colors::cyan);
            if (two) sayFor(c, 2, 400, 620, lapsText(s.currentlaptogoP2), Font::J18, colors::magenta);
        }

        // The cast drops any fraction, while the tests above compare the value as it stands.
        // Phases without a case of their own, those before kToMarks included, go to the starter's
        // call.
        switch (static_cast<int>(phase)) {
            case RacePhase::kToMarks:
                drawMarkLines(c, s, kLook);
                break;
            case RacePhase::kFalseStart:
                drawFalseStarts(c, s, kLook);
                break;
            case RacePhase::kFinished:
                drawRaceResults(c, s, kLook);
                break;
            default:
                drawStarterCall(c, s);
                break;
        }
    }

private:
    // The clock's text, made again only when the time it shows changes (to
    // the bit: a negative zero reads differently).
    std::string_view timeText(double ms) const {
        // Both players' clocks pass the same race time, so the second call in a frame finds the
        // text ready. The view returned points into timeText_ and holds until a call with another
        // time rewrites it.
        const auto bits = bitCast<std::uint64_t>(ms);
        if (!timeValid_ || bits != timeBits_) {
            timeText_ = raceTimeText(ms);
            timeBits_ = bits;
            timeValid_ = true;
        }
        return timeText_;
    }

    void fixedItems(Canvas& c, const GameState& s, int player) const {
        const bool top = player == 2;
        const double speed = top ? s.currentspeedP2 : s.currentspeedP1;
        // Turns the speed into a percentage: 7.5 fills 75, and 10 or more fills the bar.
        const double fill = std::clamp(speed * 10, 0.0, 100.0);
        sayFor(c, player, 520, top ? 450 : 535, "Start", Font::J12, colors::white);
        sayFor(c, player, 520, top ? 745 : 828, "Finish", Font::J12, colors::white);
        sayFor(c, player, top ? 70 : 730, top ? 390 : 870, "Time", Font::J18, colors::white);
        sayFor(c, player, top ? 720 : 80, top ? 390 : 870, "Speed", Font::J18, colors::white);
        // A gauge takes no angle, so player 2's bar is turned by filling it from the opposite end.
        if (top)
            c.gauge(650, 335, 780, 355, fill, FillFrom::Right, colors::blue, colors::red);
        else
            c.gauge(20, 905, 150, 925, fill, FillFrom::Left, colors::blue, colors::red);
        sayFor(c, player, top ? 90 : 710, top ? 350 : 910, timeText(s.racetime), Font::J18,
               top ? colors::magenta : colors::cyan);
    }

    SpriteId surface_ = kNoSprite;
    // A cache of what the clock's time reads, not state: drawing it again
    // from scratch gives the same text.
    mutable std::string timeText_;
    mutable std::uint64_t timeBits_ = 0;
    // Needed because zero bits are also the time 0.0: without it a first call at 0.0 would match
    // and return the empty text.
    mutable bool timeValid_ = false;
};

}  // namespace

void addMiddleScreenKind(Game* g, Kinds& kinds) {
    addKind<Event4Gui>(kinds, "obj_Event4GUI", {"", "", -10, {}}, g);
}

}  // namespace kav
