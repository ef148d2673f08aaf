// The long-jump screen: the track picture and every text of the event.
#include "field/field_screen.h"
#include "field/longjump.h"
#include "field/longjump_art.h"
#include "platform/gfx/draw_list.h"
#include "platform/runtime/kinds.h"
#include "shell/format.h"
#include "shell/game.h"

namespace kav {

namespace {

// Draws the jump's outcome beneath the shared screen. fouljump is tested before jumperlanded, so a
// foul shows its text whether or not the jumper has landed, and a jump without a foul draws
// nothing until jumperlanded is 1.
void jumpResult(Canvas& c, const GameState& s, const FieldScreenLook& look) {
    if (s.fouljump == 0) {
        if (s.jumperlanded != 1) return;
        drawAttemptDistance(c, s, look);
        c.text(100, 1130, "Angle", Font::J24, colors::white);
        // Two places and no decimals: the angle is shown as a whole number.
        c.text(100, 1170, formatNumber(s.jumpangle, 2, 0), Font::J30, colors::white);
        return;
    }
    c.text(400, 250, "Foul !", Font::J24, colors::red);
    if (s.fouljump == 1) {
        c.text(400, 320, "You stepped over the line!", Font::J18, colors::white);
    } else if (s.fouljump == 2) {
        c.text(400, 320, "That must have hurt!", Font::J18, colors::white);
    } else {
        // Catches every fouljump value other than 0, 1 and 2, so a new foul code shows this text
        // until it gets a branch of its own.
        c.text(400, 320, "Keep trying,", Font::J18, colors::white);
        c.text(400, 370, "you'll get the hang of this.", Font::J18, colors::white);
    }
}

// Holds pointers to GameState members, not values, so one constant can serve every frame. The
// attempt pair is in player order, player 1 first.
const FieldScreenLook kLook{
    .title = eventInfo(3).title,
    .settingLabel = "Speed",
    .setting = &GameState::jumpspeed,
    .attempt = {&GameState::jumpP1, &GameState::jumpP2},
    .chooseLines = {"Slide the yellow bar to change speed.", "Tap the green button to set."},
    .readyLines = {"Tap the screen to start run-up.", "Tap the screen to set jump angle.",
                   "Tap the screen again to jump."},
    .record = eventInfo(3).record,
    .bestPhrase = "Your best jump was ",
    .spaceAfterLabel = false,
    .result = jumpResult,
};

class Event3Gui : public GameEntity {
public:
    using GameEntity::GameEntity;

    // The name is looked up once here, and draw() then uses the stored id each frame.
    void create() override { track_ = game().spriteId("spr_LongJumpTrack"); }

    void draw(Canvas& c) const override {
        drawFieldScreen(c, gs(), track_, longjump::kTrackAt, kLook);
    }

private:
    SpriteId track_ = kNoSprite;
};

}  // namespace

void addLongJumpScreenKind(Game* g, Kinds& kinds) {
    // Beneath every other entity of the scene: the track lies under the jumpers.
    addKind<Event3Gui>(kinds, "obj_Event3GUI", {"", "", -10, {}}, g);
}

}  // namespace kav
