/*
 * Defines the game's buttons as entity kinds and registers them together with the solid shapes
 * that serve as their tap areas. A tap runs the button's tapped(), which changes the scene or the
 * game state or calls the host's services. Drawing reads the same game state, so a new player
 * count or sound setting shows at the next draw. Shapes and kinds must both be added while the
 * game is being composed, because the shape names are checked right after. Events create their
 * closing row later, through the references the game holds.
 */
#include "shell/buttons.h"

#include "platform/gfx/draw_list.h"
#include "platform/runtime/kinds.h"
#include "shell/adverts.h"
#include "state/event_table.h"

namespace kav {

namespace {

// The boxed menu buttons differ only in half-width, fill, label and action.
class BoxedButton : public GameEntity {
public:
    struct Look {
        double halfWidth;
        // A function rather than a colour, called at each draw, because the event buttons change
        // colour with the player count.
        std::function<Color(const GameState&)> fill;
        std::string label;
        std::function<void(Game&)> onTap;
    };
    BoxedButton(Game* g, Look look) : GameEntity(g), look_(std::move(look)) {}

    void tapped(double, double) override { look_.onTap(game()); }

    void draw(Canvas& c) const override {
        double hw = look_.halfWidth;
        c.rect(x - hw, y - 50, x + hw, y + 50, look_.fill(gs()));
        c.line(x - hw, y - 50, x + hw, y - 50, 5, colors::white);
        c.line(x - hw, y + 50, x + hw, y + 50, 5, colors::white);
        c.line(x - hw, y - 50, x - hw, y + 50, 5, colors::white);
        c.line(x + hw, y - 50, x + hw, y + 50, 5, colors::white);
        c.text(x, y, look_.label, Font::J24, colors::black, HAlign::Center, VAlign::Middle);
    }

private:
    Look look_;
};

// Uses the colours of the 1 Player and 2 Players buttons, so the events menu matches the choice
// that led to it.
Color eventFill(const GameState& s) { return s.players == 1 ? colors::cyan : colors::magenta; }

void choosePlayers(Game& g, double n) {
    // Set before the scene change, since the events menu takes both its heading and its button
    // colours from the count.
    g.state.players = n;
    g.world().gotoScene("rm_EventsMenu");
}

class SquareButton : public GameEntity {
public:
    SquareButton(Game* g, std::string icon) : GameEntity(g), icon_(std::move(icon)) {}
    // Looked up once here, so draw() does no search by name. An unknown name throws.
    void create() override { iconId_ = game().spriteId(icon_); }
    void draw(Canvas& c) const override { drawSquareButton(c, x, y, iconId_); }

private:
    std::string icon_;
    SpriteId iconId_ = kNoSprite;
};

class MenuBtn : public SquareButton {
public:
    explicit MenuBtn(Game* g) : SquareButton(g, "spr_MenuBtn") {}
    void tapped(double, double) override {
        if (game().host().suspended()) return;
        const std::string& here = world().sceneName();
        // Goes one level up: the events menu and the records lead to the main menu, and any other
        // scene leads to the events menu.
        world().gotoScene(here == "rm_EventsMenu" || here == "rm_Records" ? "rm_MainMenu"
                                                                          : "rm_EventsMenu");
    }
    // Whichever way the scene is left, the banner goes with it.
    void sceneEnd() override { removeBanner(game()); }
};

class RestartBtn : public SquareButton {
public:
    explicit RestartBtn(Game* g) : SquareButton(g, "spr_RestartBtn") {}
    void tapped(double, double) override {
        if (!game().host().suspended()) world().restartScene();
    }
};

class SoundBtn : public SquareButton {
public:
    explicit SoundBtn(Game* g) : SquareButton(g, "spr_SoundBtn") {}
    void tapped(double, double) override {
        // Keeps the switch at exactly 0 or 1. Game::play() sounds only at 1, so another value
        // would be silent there yet not struck out by draw().
        gs().sound = gs().sound == 0 ? 1 : 0;
        // Must follow the flip, because saveSound() stores whatever the state holds at the call.
        game().saveSound();
    }
    void draw(Canvas& c) const override {
        SquareButton::draw(c);
        // The stroke across the icon marks sound as off.
        if (gs().sound == 0) c.line(x - 60, y - 60, x + 60, y + 60, 15, colors::lightGrey);
    }
};

class LinkBtn : public SquareButton {
public:
    LinkBtn(Game* g, std::string icon, std::string address)
        : SquareButton(g, std::move(icon)), address_(std::move(address)) {}
    void tapped(double, double) override { game().host().services().openUrl(address_); }

private:
    std::string address_;
};

// Posts the records that exist, in event order and in each board's units
// (milliseconds for the races, centimetres for the field events), then shows
// the boards. Without a sign-in it only asks for one.
class RankBtn : public SquareButton {
public:
    explicit RankBtn(Game* g) : SquareButton(g, "spr_RankBtn") {}
    void tapped(double, double) override {
        Services& s = game().host().services();
        if (!s.signedIn()) {
            // Posting does not resume after the sign-in: the player has to tap again.
            s.signIn();
            return;
        }
        for (const EventInfo& e : kEvents) {
            // e.record is a pointer to a member of GameState, so one loop reads a different field
            // for each event.
            const double record = gs().*e.record;
            if (record != e.noRecord)
                s.postScore(game().build.leaderboard(e), leaderboardScore(e, record));
        }
        s.showLeaderboards();
    }
};

class RateBtn : public GameEntity {
public:
    explicit RateBtn(Game* g) : GameEntity(g) {}
    void tapped(double, double) override {
        game().host().services().openUrl(game().build.rateUrl);
    }
    void draw(Canvas& c) const override {
        // Brown on the menu's black is hard to read: a light plate behind it.
        c.rect(x - 58, y - 24, x + 57, y + 23, Color{255, 236, 200});
        c.text(x, y, "Rate", Font::J18, colors::brown, HAlign::Center, VAlign::Middle);
    }
};

}  // namespace

void drawSquareButton(Canvas& c, double x, double y, SpriteId icon) {
    // The far edges stop one short to match the 150-pixel tap shape, whose origin of 75 makes it
    // cover x - 75 to x + 74.
    c.rect(x - kSquareHalf, y - kSquareHalf, x + kSquareHalf - 1, y + kSquareHalf - 1,
           colors::brown);
    // Without an icon the brown square is still drawn.
    if (icon != kNoSprite) c.sprite(icon, 0, x, y);
}

void addButtonShapes(SpriteStore& sprites) {
    // The odd sizes leave the same distance on both sides of the origin: 301 wide about 150 covers
    // x - 150 to x + 150, just what BoxedButton draws at half-width 150.
    sprites.add("msk_MenuBox300", {solidImage(301, 101)}, 150, 50, MaskMode::FullImage);
    sprites.add("msk_MenuBox400", {solidImage(401, 101)}, 200, 50, MaskMode::FullImage);
    sprites.add("msk_Square150", {solidImage(150, 150)}, 75, 75, MaskMode::FullImage);
    // Reaches further than the plate RateBtn draws: 75 to the left of x against 58, which makes
    // the small label easier to hit.
    sprites.add("msk_RateText", {solidImage(150, 70)}, 75, 35, MaskMode::FullImage);
}

void addButtonKinds(Game* g, Kinds& kinds) {
    const int layer = kButtonLayer;
    auto boxed = [&](const std::string& name, double hw, std::function<Color(const GameState&)> fill,
                     std::string label, std::function<void(Game&)> onTap) {
        // Only half-widths 150 and 200 have shapes. A third width would need its own shape in
        // addButtonShapes() and its own case here.
        KindTraits traits{"", hw == 150 ? "msk_MenuBox300" : "msk_MenuBox400", layer, {}};
        addKind<BoxedButton>(kinds, name, traits, g,
                             BoxedButton::Look{hw, std::move(fill), std::move(label), std::move(onTap)});
    };
    // Wraps a constant colour in the form Look::fill expects. The colour is captured by value, as
    // the function outlives this call.
    auto fixed = [](Color c) { return [c](const GameState&) { return c; }; };
    boxed("spr_MainMenuBtn1P", 150, fixed(colors::cyan), "1 Player",
          [](Game& game) { choosePlayers(game, 1); });
    boxed("obj_MainMenuBtn2P", 150, fixed(colors::magenta), "2 Players",
          [](Game& game) { choosePlayers(game, 2); });
    boxed("obj_MainMenuBtnRecords", 150, fixed(colors::yellow), "Records",
          [](Game& game) { game.world().gotoScene("rm_Records"); });
    // Each tap handler keeps its own copy of the scene name, so it does not depend on the loop
    // variable.
    for (const EventInfo& e : kEvents)
        boxed(e.menuButton, 200, eventFill, e.label,
              [scene = std::string(e.scene)](Game& game) { game.world().gotoScene(scene); });

    KindTraits square{"obj_GuiBtnParent", "msk_Square150", layer, {}};
    addKind<MenuBtn>(kinds, "obj_MenuBtn", square, g);
    addKind<RestartBtn>(kinds, "obj_RestartBtn", square, g);
    KindTraits loose{"", "msk_Square150", layer, {}};
    addKind<RankBtn>(kinds, "obj_RankBtn", loose, g);
    addKind<SoundBtn>(kinds, "obj_SoundBtn", loose, g);
    // The address is read at registration, which works because the game's build settings are
    // initialised before its kinds are composed.
    addKind<LinkBtn>(kinds, "obj_ShareBtn", loose, g, std::string("spr_ShareBtn"),
                     g->build.shareUrl);
    addKind<RateBtn>(kinds, "obj_RateBtn", KindTraits{"", "msk_RateText", layer, {}}, g);
}

void createMenuAndRestart(Game& g) {
    // The references are tied to kinds by the end of the game's construction, so this is for
    // running scenes and not for composition.
    g.world().create(g.shellKinds().menuButton, 162, 1180);
    g.world().create(g.shellKinds().restartButton, 400, 1180);
}

void createResultButtons(Game& g) {
    createMenuAndRestart(g);
    // Completes an even row about the canvas centre: 162, 400 and 638 stand 238 apart.
    g.world().create(g.shellKinds().rankButton, 638, 1180);
}

}  // namespace kav
