// The long-jump screen: the track picture and every text of the event. All
// texts stand upright: the players take turns on one side of the device.
#include "field/attempts.h"
#include "field/results_screen.h"
#include "field/longjump.h"
#include "field/longjump_art.h"
#include "platform/gfx/draw_list.h"
#include "platform/runtime/kinds.h"
#include "shell/format.h"
#include "shell/game.h"

namespace kav {

namespace {

class Event3Gui : public GameEntity {
public:
    using GameEntity::GameEntity;

    void create() override { track_ = game().spriteId("spr_LongJumpTrack"); }

    void draw(Canvas& c) override {
        const GameState& s = gs();
        int phase = static_cast<int>(s.eventstate);
        const HeaderWording wording{"Long Jump", "Speed", s.jumpspeed, s.jumpP1, s.jumpP2};
        const bool steady = phase >= 0 && phase <= 2;
        std::uint64_t key[4];
        attemptScreenKey(s, wording, key);
        if (steady && c.keep(kept_, key)) return;
        const std::size_t from = c.mark();
        c.sprite(track_, 0, longjump::kTrackAt.x, longjump::kTrackAt.y);
        drawAttemptHeader(c, s, wording);
        switch (phase) {
            case 0:
                c.text(400, 250, "Slide the yellow bar to change speed.", Font::J18, colors::white);
                c.text(400, 300, "Tap the green button to set.", Font::J18, colors::white);
                break;
            case 1:
                c.text(400, 250, "Tap the screen to start run-up.", Font::J18, colors::white);
                c.text(400, 300, "Tap the screen to set jump angle.", Font::J18, colors::white);
                c.text(400, 350, "Tap the screen again to jump.", Font::J18, colors::white);
                break;
            case 3:
                result(c, s);
                break;
            case 4:
                drawFinalResults(c, s, {s.event3record, "Your best jump was ", false});
                break;
            default:
                break;
        }
        if (steady) c.kept(kept_, from, key);
    }

private:
    static void result(Canvas& c, const GameState& s) {
        if (s.fouljump == 0) {
            if (s.jumperlanded != 1) return;
            int player = s.playerturn == 2 ? 2 : 1;
            double d = attemptResult(s, player, player == 2 ? s.jumpP2 : s.jumpP1);
            c.text(400, 200, "Distance", Font::J24, colors::green);
            c.text(400, 250, metres(d), Font::J24, colors::green);
            c.text(100, 1130, "Angle", Font::J24, colors::white);
            c.text(100, 1170, formatNumber(s.jumpangle, 2, 0), Font::J30, colors::white);
            return;
        }
        c.text(400, 250, "Foul !", Font::J24, colors::red);
        if (s.fouljump == 1) {
            c.text(400, 320, "You stepped over the line!", Font::J18, colors::white);
        } else if (s.fouljump == 2) {
            c.text(400, 320, "That must have hurt!", Font::J18, colors::white);
        } else {
            c.text(400, 320, "Keep trying,", Font::J18, colors::white);
            c.text(400, 370, "you'll get the hang of this.", Font::J18, colors::white);
        }
    }

    SpriteId track_ = kNoSprite;
    KeptRuns kept_;
};

}  // namespace

void addLongJumpScreenKind(Game* g, Kinds& kinds) {
    // Beneath every other entity of the scene: the track lies under the jumpers.
    addKind<Event3Gui>(kinds, "obj_Event3GUI", {"", "", -10, {}}, g);
}

}  // namespace kav
