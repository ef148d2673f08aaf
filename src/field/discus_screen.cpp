// The discus screen: the field picture and every text of the event.
#include "field/discus.h"
#include "field/discus_art.h"
#include "field/field_screen.h"
#include "platform/gfx/draw_list.h"
#include "platform/runtime/kinds.h"
#include "shell/game.h"

namespace kav {

namespace {

// A foul shows its reason in place of the distance. The signature matches the look's result
// pointer, through which drawFieldScreen calls this in the result phase.
void throwResult(Canvas& c, const GameState& s, const FieldScreenLook& look) {
    if (s.foulthrow == 0) {
        drawAttemptDistance(c, s, look);
        return;
    }
    c.text(400, 250, "Foul !", Font::J24, colors::red);
    // Only 1 and 2 are tested by number; other non-zero values fall to the white-lines text, so a
    // new foul code needs its own branch here.
    const char* why = s.foulthrow == 1   ? "You stepped over the circle!"
                      : s.foulthrow == 2 ? "You hit the cage!"
                                         : "Discus must land within white lines.";
    c.text(400, 320, why, Font::J18, colors::white);
}

// Attempt members stand player 1 first, because the drawing code picks them by index. The null
// fills the third ready slot, which then stays blank.
const FieldScreenLook kLook{
    .title = eventInfo(2).title,
    .settingLabel = "Power",
    .setting = &GameState::throwpower,
    .attempt = {&GameState::throwP1, &GameState::throwP2},
    .chooseLines = {"Slide the yellow bar to change power.", "Tap the green button to set."},
    .readyLines = {"Tap the screen to start rotation.", "Tap the screen again to throw.",
                   nullptr},
    .record = eventInfo(2).record,
    .bestPhrase = "Your best throw was ",
    .spaceAfterLabel = true,
    .result = throwResult,
};

class Event2Gui : public GameEntity {
public:
    using GameEntity::GameEntity;

    // draw() is const and uses the id stored here; until this has run, field_ is kNoSprite.
    void create() override { field_ = game().spriteId("spr_DiscusField"); }

    void draw(Canvas& c) const override { drawFieldScreen(c, gs(), field_, discus::kFieldAt, kLook); }

private:
    SpriteId field_ = kNoSprite;
};

}  // namespace

void addDiscusScreenKind(Game* g, Kinds& kinds) {
    // Beneath every other entity of the scene: the field lies under the cage,
    // the thrower and the disc.
    addKind<Event2Gui>(kinds, "obj_Event2GUI", {"", "", -10, {}}, g);
}

}  // namespace kav
