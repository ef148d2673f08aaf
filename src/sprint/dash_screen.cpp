// The 100 m screen: the track, the clock and every text of the race. Player 2's
// copies are the half-turn of player 1's about the canvas centre.
#include <string>

#include "platform/gfx/draw_list.h"
#include "platform/runtime/kinds.h"
#include "race/race_frame.h"
#include "race/race_texts.h"
#include "shell/format.h"
#include "shell/game.h"
#include "sprint/dash_screen.h"

namespace kav {

namespace {

std::string dashTime(double ms) { return secondsText(ms, 3); }

// Paired places are player 1's, then player 2's, and add up to 800 across and 1280 down: 790, 860
// turns into 10, 420. Move both together. The second warning line has no text, so its heights are
// 0.
const RaceTextLook kLook{
    .markFont = Font::J24,
    .mark = {{400, 880}, {400, 400}},
    .warning = {"Next False Start Will Disqualify", nullptr},
    .disqualified = {"You Have Been Disqualified", nullptr},
    .warningY = {{930, 350}, {0, 0}},
    .verdictFont = Font::J24,
    .verdictY = {920, 360},
    .recordFont = Font::J24,
    .newRecord = {{790, 860}, {10, 420}},
    .recordLabel = {{500, 860}, {300, 420}},
    .recordTime = {{710, 860}, {90, 420}},
    .labelsFirst = true,
    .record = eventInfo(1).record,
    .timeText = dashTime,
};

// Holds no state of its own: every frame is drawn from the game state, so it needs no freezing in
// a pause.
class Event1Gui : public GameEntity {
public:
    using GameEntity::GameEntity;

    void draw(Canvas& c) const override {
        const GameState& s = gs();
        const bool two = s.twoPlayers();
        c.rect(0, 531, 800, 537, colors::white);
        c.rect(0, 637, 800, 643, colors::white);
        c.rect(0, 743, 800, 749, colors::white);
        // The start and finish lines share their pixels with the touch shapes that createDash
        // places; moving one without the other would make runners react away from the drawn line.
        c.rect(124, 531, 130, 749, colors::white);
        c.rect(740, 531, 746, 749, colors::white);

        sayMirrored(c, two, 736, 780, "Time", Font::J24, colors::white);
        const std::string time = dashTime(s.racetime);
        // The times are placed one by one, not mirrored in one call, because each player has a
        // different colour.
        sayFor(c, 1, 710, 820, time, Font::J24, colors::cyan);
        if (two) sayFor(c, 2, 90, 460, time, Font::J24, colors::magenta);

        switch (static_cast<int>(s.eventstate)) {
            case RacePhase::kToMarks:
                drawMarkLines(c, s, kLook);
                sayMirrored(c, two, 400, 780, eventInfo(1).title, Font::J24, colors::white);
                sayMirrored(c, two, 400, 930, "Tap Buttons Alternately to run", Font::J18,
                            colors::white);
                break;
            case RacePhase::kFalseStart:
                drawFalseStarts(c, s, kLook);
                break;
            case RacePhase::kFinished:
                drawRaceResults(c, s, kLook);
                break;
            // This takes in the go and running phases as well as those before the gun.
            default:
                drawStarterCall(c, s);
                break;
        }
    }
};

}  // namespace

void addDashScreenKind(Game* g, Kinds& kinds) {
    // Layer -10 lies under the feet at 5 and the runners at 10, so the track is painted behind
    // them.
    addKind<Event1Gui>(kinds, "obj_Event1Gui", {"", "", -10, {}}, g);
}

}  // namespace kav
