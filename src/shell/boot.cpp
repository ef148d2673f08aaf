// The boot scene and the loading scene.
#include "platform/gfx/draw_list.h"
#include "platform/runtime/kinds.h"
#include "shell/adverts.h"
#include "shell/boot.h"
#include "shell/display_fit.h"
#include "shell/game.h"
#include "state/event_table.h"

namespace kav {

namespace {

class LoadingGUI : public GameEntity {
public:
    using GameEntity::GameEntity;
    // The scene lasts until timer 0 runs out, and timer() then moves on. Nothing here waits for
    // the advert that loadingScene() asked for.
    void sceneStart() override { setTimer(0, 120); }
    void timer(int n) override {
        if (n == 0) world().gotoNext();
    }
    void draw(Canvas& c) const override {
        c.text(400, 400, "Kavindor", Font::J36, colors::white, HAlign::Center, VAlign::Middle);
        c.text(400, 640, "Loading...", Font::J36, colors::white, HAlign::Center, VAlign::Middle);
    }
};

// The canvas is fitted to the display once, for every scene after the boot scene.
void fitCanvas(Game& g) {
    World& w = g.world();
    DisplaySize d = g.host().display();
    w.fit = fitDisplay(d.w, d.h);
    w.setSurface(w.fit.vw, w.fit.vh);
    // Starts at 1 to leave out the boot scene, which is first in the list and is the one running
    // this code.
    for (int s = 1; s < w.sceneCount(); ++s) {
        SceneCameras& cams = w.sceneCameras(s);
        cams.enabled = true;
        // On a wide display xpos is negative, so the source starts left of the canvas. At 1280 x
        // 1280 the view is 1280 wide and starts at -240, which leaves 240 on either side of the
        // 800.
        cams.main.source = {w.fit.xpos, 0, static_cast<double>(w.fit.vw),
                            static_cast<double>(w.fit.vh)};
        cams.main.port = {0, 0, static_cast<double>(d.w), static_cast<double>(d.h)};
        cams.main.visible = true;
    }
}

void setInsetCameras(Game& g) {
    World& w = g.world();
    DisplaySize d = g.host().display();
    for (const EventInfo& e : kEvents) {
        if (!e.inset) continue;
        const InsetCamera& in = *e.inset;
        SceneCameras& cams = w.sceneCameras(w.sceneIndex(e.scene));
        cams.inset.source = in.source;
        // portOf() reads the fit, so fitCanvas() must have run first.
        cams.inset.port = portOf(w.fit, d.w, d.h, in.canvasPort.left, in.canvasPort.top,
                                 in.canvasPort.width, in.canvasPort.height);
        cams.inset.visible = true;
    }
}

void initGame(Game& g) {
    Services& ads = g.host().services();
    ads.adsInit(g.build.interstitialId);
    g.state.bannerId = g.build.bannerId;
    // Counts the first interval from start-up: if the clock reads 2000 here, offerInterstitial()
    // shows nothing until it reads more than 302000.
    g.state.nextadtime = static_cast<double>(g.host().millis()) + kAdIntervalMs;
    loadSettings(g.settings(), g.state);
    fitCanvas(g);
    setInsetCameras(g);
    // A neutral factor until updateDelta() first measures a frame.
    g.state.delta = 1;
    // Double taps arrive as ordinary presses: the backends never report a
    // secondary button.
    g.world().gotoNext();
}

}  // namespace

void addBootKinds(Game* g, Kinds& kinds) { addKind<LoadingGUI>(kinds, "obj_LoadingGUI", {}, g); }

SceneDef bootScene(Game& g) {
    return {"Init_Game", {}, [&g] { initGame(g); }, false};
}

SceneDef loadingScene(Game& g) {
    // Asks for the advert now, so that it has the whole first interval to load before it can be
    // shown.
    return {"rm_Loading",
            {{"obj_LoadingGUI", 0, 0}},
            [&g] { g.host().services().interstitialLoad(); },
            false};
}

}  // namespace kav
