// The discus screen: the field picture and every text of the event. All texts
// stand upright: the players take turns on one side of the device.
#include "field/attempts.h"
#include "field/discus.h"
#include "field/results_screen.h"
#include "field/discus_art.h"
#include "platform/gfx/draw_list.h"
#include "platform/runtime/kinds.h"
#include "shell/format.h"
#include "shell/game.h"

namespace kav {

namespace {

class Event2Gui : public GameEntity {
public:
    using GameEntity::GameEntity;

    void create() override { field_ = game().spriteId("spr_DiscusField"); }

    void draw(Canvas& c) override {
        const GameState& s = gs();
        int phase = static_cast<int>(s.eventstate);
        const HeaderWording wording{"Discus Throw", "Power", s.throwpower, s.throwP1, s.throwP2};
        const bool steady = phase >= 0 && phase <= 2;
        std::uint64_t key[4];
        attemptScreenKey(s, wording, key);
        if (steady && c.keep(kept_, key)) return;
        const std::size_t from = c.mark();
        c.sprite(field_, 0, discus::kFieldAt.x, discus::kFieldAt.y);
        drawAttemptHeader(c, s, wording);
        switch (phase) {
            case 0:
                c.text(400, 250, "Slide the yellow bar to change power.", Font::J18, colors::white);
                c.text(400, 300, "Tap the green button to set.", Font::J18, colors::white);
                break;
            case 1:
            case 2:
                c.text(400, 250, "Tap the screen to start rotation.", Font::J18, colors::white);
                c.text(400, 300, "Tap the screen again to throw.", Font::J18, colors::white);
                break;
            case 3:
                result(c, s);
                break;
            case 4:
                drawFinalResults(c, s, {s.event2record, "Your best throw was ", true});
                break;
            default:
                break;
        }
        if (steady) c.kept(kept_, from, key);
    }

private:
    static void result(Canvas& c, const GameState& s) {
        if (s.foulthrow == 0) {
            int player = s.playerturn == 2 ? 2 : 1;
            double d = attemptResult(s, player,
                                     player == 2 ? s.throwP2 : s.throwP1);
            c.text(400, 200, "Distance", Font::J24, colors::green);
            c.text(400, 250, metres(d), Font::J24, colors::green);
            return;
        }
        c.text(400, 250, "Foul !", Font::J24, colors::red);
        const char* why = s.foulthrow == 1   ? "You stepped over the circle!"
                          : s.foulthrow == 2 ? "You hit the cage!"
                                             : "Discus must land within white lines.";
        c.text(400, 320, why, Font::J18, colors::white);
    }

    SpriteId field_ = kNoSprite;
    KeptRuns kept_;
};

}  // namespace

void addDiscusScreenKind(Game* g, Kinds& kinds) {
    // Beneath every other entity of the scene: the field lies under the cage,
    // the thrower and the disc.
    addKind<Event2Gui>(kinds, "obj_Event2GUI", {"", "", -10, {}}, g);
}

}  // namespace kav
