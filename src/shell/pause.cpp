/*
 * Stops and restarts an event through two buttons that read one shared set-up. A tap on the pause
 * button, or a suspended host, sets `gamepaused`, clears `input`, puts up the menu and resume
 * buttons and deactivates the frozen kinds. A tap on the resume button moves the race clock's
 * start, clears those buttons, puts a new pause button in place and wakes the frozen kinds. Input
 * comes back a few frames later, through a timer on the event's controller.
 */
#include "shell/pause.h"

#include <memory>
#include <utility>

#include "platform/gfx/draw_list.h"
#include "platform/runtime/kinds.h"
#include "shell/adverts.h"
#include "shell/buttons.h"
#include "shell/game.h"

namespace kav {

namespace {

constexpr Point kResumeAt{638, 1180};
constexpr int kInputFrames = 3;

// An event's pause set-up, its kinds taken at registration; one for both of
// its buttons, so that creating one copies nothing.
struct PauseSetup {
    PauseSetup(Kinds& k, const PauseNames& n)
        : pauseButton(k.ref(n.pauseButton)),
          resumeButton(k.ref(n.resumeButton)),
          controller(k.ref(n.controller)),
          guiButtons(k.ref("obj_GuiBtnParent")),
          inputTimer(n.inputTimer),
          clockRate(n.clockRate),
          deltaBackToOne(n.deltaBackToOne) {
        for (const std::string& name : n.frozen) frozen.push_back(k.ref(name));
    }
    KindRef pauseButton, resumeButton, controller, guiButtons;
    std::vector<KindRef> frozen;
    int inputTimer;
    double clockRate;
    bool deltaBackToOne;
};

// Keep this kind out of the frozen list: it has to go on drawing the overlay during the pause.
class PauseButton : public GameEntity {
public:
    PauseButton(Game* g, std::shared_ptr<const PauseSetup> setup)
        : GameEntity(g), p_(std::move(setup)) {}
    void create() override { icon_ = game().spriteId("spr_PauseBtn"); }
    // A pause needs no input: it is possible in every phase the button exists.
    void tapped(double, double) override {
        // Without the test a second tap would put another resume button and menu on top of the
        // first.
        if (gs().gamepaused == 0) pause();
    }
    void update() override {
        if (gs().gamepaused == 0 && game().host().suspended()) pause();
    }
    // While the game is paused it draws the overlay instead of itself.
    void draw(Canvas& c) const override {
        if (gs().gamepaused == 0) {
            c.rect(x - 40, y - 40, x + 39, y + 39, colors::brown);
            c.sprite(icon_, 0, x, y);
            return;
        }
        // The black runs 200 past each edge of the 800 x 1280 canvas.
        c.rect(-200, -200, 1000, 1480, colors::black);
        c.text(400, 250, "Kavindor", Font::J36, colors::white, HAlign::Center, VAlign::Top);
        c.text(400, 350, "Game Paused", Font::J24, colors::white, HAlign::Center, VAlign::Top);
    }

private:
    // The button stays, drawing the overlay; the resume replaces it.
    void pause() {
        GameState& s = gs();
        s.gamepaused = 1;
        s.input = 0;
        createMenuAndRestart(game());
        world().create(p_->resumeButton, kResumeAt.x, kResumeAt.y);
        for (KindId k : p_->frozen) world().deactivate(k);
        showBanner(game());
    }
    std::shared_ptr<const PauseSetup> p_;
    SpriteId icon_ = kNoSprite;
};

class ResumeButton : public GameEntity {
public:
    ResumeButton(Game* g, std::shared_ptr<const PauseSetup> setup)
        : GameEntity(g), p_(std::move(setup)) {}
    void create() override { icon_ = game().spriteId("spr_ResumeBtn"); }
    void tapped(double, double) override {
        GameState& s = gs();
        // With rate 1, `racetime` 4200 and the host at 90000, `starttime` becomes 85800, so an
        // update 16 ms later shows 4216. Rate 12 turns a shown 6000 into 500 real milliseconds.
        // The test also keeps a rate of 0 out of the division.
        if (p_->clockRate > 0)
            s.starttime = static_cast<double>(game().host().millis()) - s.racetime / p_->clockRate;
        s.gamepaused = 0;
        world().destroyAll(p_->guiButtons);
        if (p_->deltaBackToOne) s.delta = 1;
        // Pausing left the old button standing: one pause button, whatever the
        // number of pauses.
        world().destroyAll(p_->pauseButton);
        world().create(p_->pauseButton, kPauseButtonAt.x, kPauseButtonAt.y);
        for (KindId k : p_->frozen) world().activate(k);
        // The timer is set after the kinds wake, as the controller is one of them. Until it fires
        // `input` stays 0.
        if (Entity* c = world().first(p_->controller)) c->setTimer(p_->inputTimer, kInputFrames);
        removeBanner(game());
        destroy();
    }
    void draw(Canvas& c) const override { drawSquareButton(c, x, y, icon_); }

private:
    std::shared_ptr<const PauseSetup> p_;
    SpriteId icon_ = kNoSprite;
};

}  // namespace

void addPauseShapes(SpriteStore& sprites) {
    // Origin 40, 40 makes the shape cover x - 40 to x + 39, the same square as the drawn one.
    sprites.add(kPauseShape, {solidImage(80, 80)}, 40, 40, MaskMode::FullImage);
}

void addPauseKinds(Game* g, Kinds& kinds, const PauseNames& names) {
    const auto setup = std::make_shared<const PauseSetup>(kinds, names);
    addKind<PauseButton>(kinds, names.pauseButton, {"", kPauseShape, kPauseLayer, {}}, g, setup);
    addKind<ResumeButton>(kinds, names.resumeButton,
                          {"obj_GuiBtnParent", "msk_Square150", kButtonLayer, {}}, g, setup);
}

}  // namespace kav
