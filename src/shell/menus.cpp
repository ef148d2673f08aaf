// The main menu, the events menu and the records screen.
#include <string>

#include "platform/gfx/draw_list.h"
#include "platform/runtime/kinds.h"
#include "shell/adverts.h"
#include "shell/boot.h"
#include "shell/buttons.h"
#include "shell/format.h"
#include "shell/game.h"
#include "shell/pause.h"
#include "shell/shell.h"
#include "shell/shell_art.h"
#include "state/event_table.h"

namespace kav {

namespace {

// Shared by the main menu and the records screen, so the notice sits at the same place on both.
void drawNotice(Canvas& c, const Game& g) {
    c.text(400, 1250, g.build.publisherNotice, Font::J12, colors::white, HAlign::Center,
           VAlign::Middle);
}

class MainMenuGUI : public GameEntity {
public:
    using GameEntity::GameEntity;
    void create() override {
        // The order pairs each symbol with its place in draw(), from left to right.
        const char* names[4] = {"spr_RunSymbol", "spr_JumpSymbol", "spr_DiscusSymbol",
                                "spr_1500mSymbol"};
        for (int i = 0; i < 4; ++i) symbols_[i] = game().spriteId(names[i]);
    }
    void sceneStart() override { showBanner(game()); }
    // This scene has no Menu button, whose sceneEnd() takes the banner away on the other screens,
    // so it must do so itself.
    void sceneEnd() override { removeBanner(game()); }
    void draw(Canvas& c) const override {
        c.text(400, 200, "Kavindor", Font::J36, colors::white, HAlign::Center, VAlign::Middle);
        // Spaced 180 apart and even about the canvas centre: 130 and 670 both lie 270 from 400.
        const double xs[4] = {130, 310, 490, 670};
        for (int i = 0; i < 4; ++i) c.sprite(symbols_[i], 0, xs[i], 320);
        drawNotice(c, game());
    }

private:
    SpriteId symbols_[4] = {kNoSprite, kNoSprite, kNoSprite, kNoSprite};
};

class EventsMenuGUI : public GameEntity {
public:
    using GameEntity::GameEntity;
    void sceneStart() override {
        // Called at each start of this menu. offerInterstitial() itself keeps the interval, so
        // coming back soon shows nothing.
        offerInterstitial(game());
        // The Menu button in this scene's layout removes the banner again when the scene ends.
        showBanner(game());
    }
    void draw(Canvas& c) const override {
        c.text(400, 200, gs().players == 1 ? "1 Player" : "2 Players", Font::J24, colors::white,
               HAlign::Center, VAlign::Middle);
        c.text(400, 270, "Events", Font::J30, colors::white, HAlign::Center, VAlign::Middle);
        // The keyboard's table, for the desktop: between the Menu button and
        // the footer.
        static const char* const kKeys[] = {
            "Keys: 1-4 event, arrows+Enter choose, Esc pause/back",
            "100m: P1 Left/Right, P2 A/D  1500m: arrows, WASD (W: up the screen)",
            "Field: Left/Right slider, Enter Set, Space act",
            "Esc, Enter or Space closes the leaderboards and the advert",
        };
        // The rows fall at 1150, 1174, 1198 and 1222, so a fifth would come at 1246 and nearly
        // reach the line the other screens use for the notice.
        for (int i = 0; i < 4; ++i)
            c.text(400, 1150 + 24 * i, kKeys[i], Font::J12, colors::white, HAlign::Center,
                   VAlign::Middle);
    }
};

std::string recordText(const EventInfo& e, double record) {
    // Tested before any formatting, because noRecord is a marker and would otherwise be written
    // out as if it were a result.
    if (record == e.noRecord) return "-";
    switch (e.unit) {
        // A record of 9580 ms becomes 9.580S, with three spaces in front to fill four places
        // before the point.
        case RecordUnit::Seconds: return secondsText(record, 4) + "S";
        // A record of 215000 ms reads 3:35.000.
        case RecordUnit::RaceClock: return raceTimeText(record);
        // The state holds this record in metres: 8.95 reads 8.95M, again with three spaces in
        // front.
        case RecordUnit::Metres: return formatNumber(record, 4, 2) + "M";
    }
    // Reached only by a unit outside the three cases above.
    return "-";
}

class RecordsGUI : public GameEntity {
public:
    using GameEntity::GameEntity;
    // As on the events menu, the Menu button takes the banner away.
    void sceneStart() override { showBanner(game()); }
    void draw(Canvas& c) const override {
        c.text(400, 200, "Records", Font::J36, colors::white, HAlign::Center, VAlign::Middle);
        for (const EventInfo& e : kEvents) {
            // Numbers start at 1, so the first event stands at 300, clear of the heading at 200,
            // and the fourth at 600.
            const double y = 200 + 100 * e.number;
            c.text(100, y, e.title, Font::J24, colors::white, HAlign::Left, VAlign::Middle);
            // Read from the state at each draw, so the screen keeps no copy that could fall
            // behind.
            c.text(500, y, recordText(e, gs().*e.record), Font::J24, colors::yellow,
                   HAlign::Left, VAlign::Middle);
        }
        drawNotice(c, game());
    }
};

}  // namespace

// Only adds sprites and shapes. The kinds that name them are tied to them when the game resolves
// its names, after composition.
void addShellSprites(SpriteStore& sprites) {
    addShellArt(sprites);
    addButtonShapes(sprites);
    addPauseShapes(sprites);
}

void addShellKinds(Game* g, Kinds& kinds) {
    addBootKinds(g, kinds);
    addButtonKinds(g, kinds);
    addKind<MainMenuGUI>(kinds, "obj_MainMenuGUI", {}, g);
    addKind<EventsMenuGUI>(kinds, "obj_EventsMenuGUI", {}, g);
    addKind<RecordsGUI>(kinds, "obj_RecordsGUI", {}, g);
}

// The order matters: gotoNext() leads from the boot scene to the loading scene and from there to
// the main menu, and fitCanvas() leaves out index 0 as the boot scene. The later scenes are
// reached by name, so a new one can go at the end.
std::vector<SceneDef> shellScenes(Game& g) {
    std::vector<SceneDef> scenes;
    scenes.push_back(bootScene(g));
    scenes.push_back(loadingScene(g));
    scenes.push_back({"rm_MainMenu",
                      {{"obj_MainMenuGUI", 0, 0},
                       {"spr_MainMenuBtn1P", 400, 560},
                       {"obj_MainMenuBtn2P", 400, 700},
                       {"obj_MainMenuBtnRecords", 400, 840},
                       {"obj_ShareBtn", 200, 1040},
                       {"obj_SoundBtn", 400, 1040},
                       {"obj_RateBtn", 600, 1040}},
                      nullptr,
                      false});
    std::vector<LayoutItem> eventsMenu{{"obj_EventsMenuGUI", 0, 0}};
    // Places the events 140 apart from 420: the fourth is at 840, which leaves room for the Menu
    // button at 1040.
    for (const EventInfo& e : kEvents) eventsMenu.push_back({e.menuButton, 400, 280.0 + 140 * e.number});
    eventsMenu.push_back({"obj_MenuBtn", 400, 1040});
    scenes.push_back({"rm_EventsMenu", std::move(eventsMenu), nullptr, false});
    scenes.push_back({"rm_Records",
                      {{"obj_RecordsGUI", 0, 0}, {"obj_MenuBtn", 400, 820}},
                      nullptr,
                      false});
    // The shell's scenes never play a sound; only the events do.
    for (SceneDef& s : scenes) s.silent = true;
    return scenes;
}

}  // namespace kav
