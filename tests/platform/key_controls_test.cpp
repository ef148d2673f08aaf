// Keys and gamepad buttons as touches on the game's controls, on the real game.
#include "platform/sdl/key_controls.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/sdl/desktop_services.h"

#include "support/harness.h"

namespace kav::test {
namespace {

// Key touches straight into the automation's touch points, as the window's
// touch input takes them: the last free point first.
class AutomationTouches : public KeyTouches {
public:
    explicit AutomationTouches(Automation& a) : a_(a) {}
    int press(double x, double y) override {
        // A point is free while its used_ flag is false. The flag is set before the touch is made,
        // so a second key held at the same time gets the next lower point and not the same one.
        for (int p = kTouchPoints - 1; p >= 0; --p)
            if (!used_[p]) {
                used_[p] = true;
                a_.touch(p, x, y);
                return p;
            }
        // With all points in use nothing is touched, and -1 tells the caller there is no point to
        // move or lift.
        return -1;
    }
    void move(int p, double x, double y) override { a_.drag(p, x, y); }
    void lift(int p) override {
        // Frees the point for the next press. Neither move nor lift checks p, so it has to be a
        // number that press returned, never its -1.
        used_[p] = false;
        a_.release(p);
    }

private:
    Automation& a_;
    bool used_[kTouchPoints] = {};
};

// The members are built in the order declared, and each needs the ones before it: the harness
// takes the directory's path, the touches take its automation, the keys take its world and the
// touches. Reordering them would hand over references to objects not yet made.
class KeyControlsTest : public ::testing::Test {
protected:
    TempDir dir;
    Harness h{dir.path()};
    AutomationTouches touches{h.a};
    KeyControls keys{h.world(), touches};

    // A key held for `frames` frames, then let go.
    void press(SDL_Keycode key, int frames = 1) {
        // beforeFrame runs ahead of every step while the key is down, which is what lets a held
        // key go on acting, as on the slider. The step after keyUp lets the game see the release.
        // A press therefore costs frames + 1 steps: 2 by default, 81 for a hold of 80.
        keys.keyDown(key);
        for (int i = 0; i < frames; ++i) {
            keys.beforeFrame();
            h.a.step();
        }
        keys.keyUp(key);
        h.a.step();
    }
};

TEST_F(KeyControlsTest, NumberKeysChoosePlayersThenEvents) {
    const struct {
        SDL_Keycode players, event;
        int playerCount;
        const char* scene;
    } cases[] = {
        {SDLK_1, SDLK_1, 1, "rm_Event1"},
        {SDLK_2, SDLK_2, 2, "rm_Event2"},
        {SDLK_1, SDLK_3, 1, "rm_Event3"},
        {SDLK_2, SDLK_4, 2, "rm_Event4"},
    };
    // Every case plays its own game from the main menu, leaving the fixture's alone, so no case
    // begins in the scene the last one ended in.
    for (const auto& c : cases) {
        TempDir d;
        Harness g{d.path()};
        AutomationTouches t{g.a};
        KeyControls k{g.world(), t};
        g.toMainMenu();
        // The same key means different things by scene: in the first case SDLK_1 picks one player
        // here, and pressed again on the events menu below it opens rm_Event1.
        k.keyDown(c.players);
        g.a.step();
        k.keyUp(c.players);
        g.a.step();
        EXPECT_EQ(g.scene(), "rm_EventsMenu");
        EXPECT_EQ(g.s().players, c.playerCount);
        k.keyDown(c.event);
        g.a.step();
        k.keyUp(c.event);
        g.a.step(2);
        EXPECT_EQ(g.scene(), c.scene);
    }
}

// The table names kinds as text: a renamed kind must stop the keys from being
// made at start-up, naming it, not leave its key doing nothing in play.
TEST_F(KeyControlsTest, AKindTheGameLacksStopsTheKeysBeingMade) {
    const struct {
        const char* where;
        void (*misspell)(KeyTable&);
    } cases[] = {
        {"a binding", [](KeyTable& t) { t.bindings.push_back({SDLK_x, "obj_RestartBttn"}); }},
        {"a slider's binding", [](KeyTable& t) { t.bindings.push_back({SDLK_x, "obj_RestartBttn", 1}); }},
        {"the focus order", [](KeyTable& t) { t.focusable.push_back("obj_RestartBttn"); }},
    };
    for (const auto& c : cases) {
        // A fresh table for each case, so that the one bad entry is the only thing that can make
        // the constructor throw.
        KeyTable table = gameKeys();
        c.misspell(table);
        try {
            KeyControls k{h.world(), touches, nullptr, table};
            // Reached only when the constructor accepted the bad table. The failure does not end
            // the test, so the remaining cases still run.
            ADD_FAILURE() << c.where << ": no error";
        } catch (const std::logic_error& e) {
            // An error that doesn't name the kind fails too, since the text is what leads a
            // maintainer to the wrong entry in the table.
            EXPECT_NE(std::string(e.what()).find("obj_RestartBttn"), std::string::npos)
                << c.where << ": " << e.what();
        }
    }
}

TEST_F(KeyControlsTest, FeetOnArrowsForPlayerOneAndADForPlayerTwo) {
    h.enterEvent(2, 1);
    h.a.step(5);
    // Taken after the five settling steps and before any key, so that a later change in x comes
    // from the keys.
    const double p1 = h.first("obj_RunnerP1")->x, p2 = h.first("obj_RunnerP2")->x;
    press(SDLK_LEFT);
    press(SDLK_RIGHT);
    EXPECT_GT(h.first("obj_RunnerP1")->x, p1);
    // Exact equality on purpose: player 1's arrows may not move player 2's runner even slightly.
    EXPECT_EQ(h.first("obj_RunnerP2")->x, p2);
    press(SDLK_a);
    press(SDLK_d);
    EXPECT_GT(h.first("obj_RunnerP2")->x, p2);
}

TEST_F(KeyControlsTest, EscapePausesAndResumes) {
    h.enterEvent(1, 1);
    h.a.step(5);
    // The same key does both jobs. The first press has to leave one resume button and gamepaused
    // at 1, the second has to bring the pause button back and gamepaused to 0.
    press(SDLK_ESCAPE);
    h.a.step(2);
    EXPECT_EQ(h.s().gamepaused, 1);
    EXPECT_EQ(h.count("obj_E1ResumeBtn"), 1);
    press(SDLK_ESCAPE);
    h.a.step(2);
    EXPECT_EQ(h.s().gamepaused, 0);
    EXPECT_EQ(h.count("obj_E1PauseBtn"), 1);
}

TEST_F(KeyControlsTest, SliderFollowsHeldArrowsAndEnterSets) {
    h.enterEvent(1, 2);
    h.a.step(10);
    // Held long enough to reach the top of the slider, where the power has to stop at 1.0 however
    // many frames are left.
    press(SDLK_RIGHT, 80);
    EXPECT_DOUBLE_EQ(h.s().throwpower, 1.0);
    // Twenty frames the other way have to lower the power, but by less than 0.3. This catches a
    // slider that jumps to the finger or runs too fast, as well as one that is stuck.
    press(SDLK_LEFT, 20);
    EXPECT_LT(h.s().throwpower, 1.0);
    EXPECT_GT(h.s().throwpower, 0.7);
    // Enter fixes the power: the slider goes and obj_Event2Btn2 takes its place. Space then moves
    // the event on to state 2.
    press(SDLK_RETURN);
    h.a.step(5);
    EXPECT_EQ(h.count("obj_Event2Slider"), 0);
    EXPECT_EQ(h.count("obj_Event2Btn2"), 1);
    press(SDLK_SPACE);
    h.a.step(2);
    EXPECT_EQ(h.s().eventstate, 2);
}

TEST_F(KeyControlsTest, ArrowsWalkTheMenuAndEnterPresses) {
    h.toMainMenu();
    // No focus is shown until an arrow asks for it, so the first Down only reveals it and the
    // second one moves it. Enter then presses the second button, which is why two players are
    // expected below.
    EXPECT_FALSE(keys.focusBox());
    press(SDLK_DOWN);  // shows the focus on the first button
    ASSERT_TRUE(keys.focusBox());
    press(SDLK_DOWN);
    press(SDLK_RETURN);
    EXPECT_EQ(h.scene(), "rm_EventsMenu");
    EXPECT_EQ(h.s().players, 2);
    EXPECT_FALSE(keys.focusBox()) << "the focus stays with its scene";
}

TEST_F(KeyControlsTest, EscapeOnTheResultsIsMenuButNotDuringAFalseStartWarning) {
    h.enterEvent(1, 1);
    // Six alternating foot presses and a wait bring the event to state 2, and one more foot key
    // there is a false start, state -1. An ASSERT inside the lambda leaves only the lambda, so the
    // test itself goes on after a failure.
    auto toTheMarkAndOff = [&] {
        for (int i = 0; i < 3; ++i) {
            press(SDLK_LEFT);
            press(SDLK_RIGHT);
        }
        h.a.step(35);
        ASSERT_EQ(h.s().eventstate, 2);
        press(SDLK_RIGHT);
        ASSERT_EQ(h.s().eventstate, -1);
    };
    toTheMarkAndOff();
    press(SDLK_ESCAPE);  // no pause button, no Menu: nothing
    h.a.step(2);
    EXPECT_EQ(h.scene(), "rm_Event1");
    EXPECT_EQ(h.s().gamepaused, 0);
    // Waits out the warning, so that the runner can come to the mark a second time.
    h.a.step(180);
    toTheMarkAndOff();  // disqualified
    h.a.step(70);
    // Both counts are settled before Escape is pressed: with Menu there and no pause button,
    // leaving for the events menu can only be Menu's doing.
    ASSERT_EQ(h.count("obj_MenuBtn"), 1);
    ASSERT_EQ(h.count("obj_E1PauseBtn"), 0);
    press(SDLK_ESCAPE);
    h.a.step(2);
    EXPECT_EQ(h.scene(), "rm_EventsMenu");
}

// Player 2's W/A/S/D do to player 2's runner what player 1's arrows do to
// player 1's: both steer as the screen shows it.
TEST(KeyControls1500m, WasdSteerPlayerTwoAsTheArrowsSteerPlayerOne) {
    const struct {
        std::vector<SDL_Keycode> arrows, wasd;
        double direction;
        bool running;
    } cases[] = {
        {{SDLK_UP}, {SDLK_w}, 45, false},
        {{SDLK_DOWN}, {SDLK_s}, 315, false},
        {{SDLK_RIGHT}, {SDLK_d}, 0, true},
        {{SDLK_UP, SDLK_UP, SDLK_LEFT}, {SDLK_w, SDLK_w, SDLK_a}, 135, true},
        {{SDLK_DOWN, SDLK_DOWN, SDLK_LEFT}, {SDLK_s, SDLK_s, SDLK_a}, 225, true},
    };
    // A new game for each case, because turns add up: one Up gives 45 degrees, and a direction
    // left over from the case before would spoil the next.
    for (const auto& c : cases) {
        TempDir d;
        Harness g{d.path()};
        AutomationTouches t{g.a};
        KeyControls k{g.world(), t};
        g.enterEvent(2, 4);
        g.a.step(5);
        // Player 1's whole sequence is played before player 2's, in the same game. Player 1's
        // direction is read only after both, so it also shows that W/A/S/D leave that runner's
        // direction alone.
        for (const auto* keys : {&c.arrows, &c.wasd})
            for (SDL_Keycode key : *keys) {
                k.keyDown(key);
                g.a.step();
                k.keyUp(key);
                g.a.step();
            }
        const std::string what = "after " + std::to_string(c.wasd.size()) + " keys to " +
                                 std::to_string(static_cast<int>(c.direction));
        EXPECT_EQ(g.first("obj_1500mRunnerP1")->direction(), c.direction) << what;
        EXPECT_EQ(g.first("obj_1500mRunnerP2")->direction(), c.direction) << what;
        // Up and Down alone only turn the runner and leave these at -1. A Left or Right, or A or
        // D, sets him running and gives them another value.
        EXPECT_EQ(g.s().stoppedP1 != -1, c.running) << what;
        EXPECT_EQ(g.s().stoppedP2 != -1, c.running) << what;
    }
}

// The leaderboards and the full-screen advert over the events menu: no key
// reaches the game while one stands, and each closing key closes it.
TEST_F(KeyControlsTest, TheServicesScreensTakeEveryKeyAndTheClosingKeysCloseThem) {
    DesktopServiceSettings settings;
    settings.player = "ana";
    settings.boards = {{"b.100m", "100M Dash", true, ScoreFormat::Seconds}};
    settings.ad = {"Kavindor", {"Kavindor", {"100m Dash"}, "Play it now!"}};
    // The settings are moved from here, so they can't be read again below.
    DesktopServices services(std::move(settings), {800, 1280});
    services.adsInit("unit");
    services.interstitialLoad();
    services.signIn();
    // A second set of controls that knows of the services. The fixture's keys were made without
    // them, so its press() would not test the covering; tap drives this set instead.
    KeyControls covered{h.world(), touches, &services};
    auto tap = [&](SDL_Keycode key) {
        covered.keyDown(key);
        h.a.step();
        covered.keyUp(key);
        h.a.step(2);
    };
    h.toEventsMenu(1);
    // Player 1's pad B is Return once more, as the PadKeys test shows, but here it goes through
    // padKey. With both screens the six entries make twelve rounds, all in one game.
    const SDL_Keycode closers[] = {SDLK_ESCAPE, SDLK_RETURN, SDLK_KP_ENTER, SDLK_SPACE,
                                   padKey(1, SDL_CONTROLLER_BUTTON_B),
                                   padKey(2, SDL_CONTROLLER_BUTTON_B)};
    for (bool boards : {false, true})
        for (SDL_Keycode closer : closers) {
            const std::string what = std::string(boards ? "boards" : "advert") + ", closed by " +
                                     SDL_GetKeyName(closer);
            if (boards)
                services.showLeaderboards();
            else
                services.interstitialShow();
            // Stops the test if nothing covers the game, since the keys that follow would then be
            // played for real.
            ASSERT_TRUE(services.coversGame()) << what;
            // Over the bare menu SDLK_1 would open an event and Down would show the focus, so an
            // unchanged scene and no focus box prove that the keys were held back.
            for (SDL_Keycode key : {SDLK_1, SDLK_4, SDLK_DOWN, SDLK_TAB, SDLK_m, SDLK_r, SDLK_LEFT})
                tap(key);
            EXPECT_EQ(h.scene(), "rm_EventsMenu") << what;
            EXPECT_FALSE(covered.focusBox()) << what;
            EXPECT_TRUE(services.coversGame()) << what;
            tap(closer);
            EXPECT_FALSE(services.coversGame()) << what;
            EXPECT_EQ(h.scene(), "rm_EventsMenu") << what << ": the closing key went on to the game";
        }
    // The very key that was swallowed in every round above now opens rm_Event1.
    tap(SDLK_1);
    EXPECT_EQ(h.scene(), "rm_Event1") << "with nothing over it the game has its keys again";
}

TEST(PadKeys, PadsPlayAsTheirPlayers) {
    const struct {
        int player;
        SDL_GameControllerButton button;
        SDL_Keycode key;
    } cases[] = {
        {1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDLK_LEFT},
        {1, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDLK_RIGHT},
        {1, SDL_CONTROLLER_BUTTON_DPAD_UP, SDLK_UP},
        {1, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDLK_DOWN},
        {2, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDLK_a},
        {2, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDLK_d},
        {2, SDL_CONTROLLER_BUTTON_DPAD_UP, SDLK_w},
        {2, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDLK_s},
        {1, SDL_CONTROLLER_BUTTON_A, SDLK_SPACE},
        {2, SDL_CONTROLLER_BUTTON_A, SDLK_SPACE},
        {1, SDL_CONTROLLER_BUTTON_B, SDLK_RETURN},
        {2, SDL_CONTROLLER_BUTTON_START, SDLK_ESCAPE},
        {1, SDL_CONTROLLER_BUTTON_GUIDE, SDLK_UNKNOWN},
    };
    // Players count from 1. Only the direction pad differs between them; A gives Space to both,
    // and a button with no use, such as the guide button, gives SDLK_UNKNOWN.
    for (const auto& c : cases)
        EXPECT_EQ(padKey(c.player, c.button), c.key) << "player " << c.player << " button " << c.button;
}

}  // namespace
}  // namespace kav::test
