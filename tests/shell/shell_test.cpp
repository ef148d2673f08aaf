// Start-up, the menus, the records screen and the sound switch, played
// through the automation backend.
#include <gtest/gtest.h>

#include "shell/display_fit.h"
#include "shell/format.h"
#include "support/harness.h"

namespace kav::test {
namespace {

// Checks number, time and text formatting, the fit of the canvas to a display, and the screens
// outside the events. The formatting and fitting tests compare plain functions with tables of
// expected results. The others each start a Harness on a temporary folder, where settings.ini is
// the only thing one run passes to the next. They tap objects by name and step frames, then look
// at the scene, the game state, the texts, the draw calls or the recorded events. Texts belong to
// the last frame, so a step comes between a scene change and reading them.
TEST(Format, NumbersPadBeforeThePoint) {
    const struct {
        double v;
        int places, decimals;
        const char* text;
    } cases[] = {
        {9.58, 4, 3, "   9.580"},  {12.5, 4, 3, "  12.500"}, {0, 3, 3, "  0.000"},
        {65.5, 4, 2, "  65.50"},   {0.7 * 100, 3, 0, " 70"},   {100, 3, 0, "100"},
        {2.345, 2, 2, " 2.35"},    {1234.5, 2, 1, "1234.5"},  {14.55, 2, 0, "15"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(c.v, c.places, c.decimals), c.text) << c.v;
}

// Halves go away from zero, not to the even digit: 0.5 gives 1, 2.5 gives 3 and -1.25 gives -1.3.
// The width counts only the whole part and is a minimum, so 99.995 at two places grows to
// "100.00". A negative value that rounds to zero loses its sign.
TEST(Format, RoundsToNearestAtTheLastDecimal) {
    const struct {
        double v;
        int places, decimals;
        const char* text;
    } cases[] = {
        {0.9995, 1, 3, "1.000"},   // carries into the whole part
        {9.9996, 3, 3, " 10.000"},  // and into a new digit
        {4.6, 3, 0, "  5"},        {4.4, 3, 0, "  4"},       {0.5, 1, 0, "1"},
        {2.5, 1, 0, "3"},          {0.0004, 1, 3, "0.000"},  {-0.0004, 1, 3, "0.000"},
        {-1.25, 1, 1, "-1.3"},     {99.995, 2, 2, "100.00"}, {0.05, 1, 1, "0.1"},
        {123456789.125, 1, 2, "123456789.13"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(c.v, c.places, c.decimals), c.text)
            << c.v << " " << c.places << " " << c.decimals;
}

TEST(Format, TextBuilderJoinsPiecesAndCutsWhatHasNoRoom) {
    EXPECT_EQ((TextBuilder() << "1st attempt:" << " " << formatNumber(12.345, 2, 2) << "M").view(),
              "1st attempt: 12.35M");
    EXPECT_EQ(TextBuilder().view(), "");
    const std::string longer(300, 'x');
    // The builder has limited room. 304 characters go in and fewer than 300 must come out, with
    // only x after "ab": the long piece is cut part way and "cd" finds no room left.
    TextBuilder full;
    full << "ab" << longer << "cd";
    EXPECT_EQ(full.view().substr(0, 4), "abxx");
    EXPECT_LT(full.view().size(), longer.size());
    EXPECT_EQ(full.view().find_first_not_of('x', 2), std::string_view::npos);
}

// Rounding has to come first: 59999.6 ms becomes 60000 and so 1:00.000, where splitting first
// would leave 60 in the seconds. Race times drop whole hours, so 3725004 ms reads 2:05.004, while
// the seconds form keeps them as 3725.004.
TEST(Format, TimesRoundTheMillisecondsBeforeSplitting) {
    const struct {
        double ms;
        const char* race;     // minutes:seconds.milliseconds
        const char* seconds;  // seconds with three decimals, three places
    } cases[] = {
        {0, "0:00.000", "  0.000"},
        {245004, "4:05.004", "245.004"},
        {3600000 + 2 * 60000 + 5 * 1000 + 4, "2:05.004", "3725.004"},
        {999999, "16:39.999", "999.999"},
        {3723004.6, "2:03.005", "3723.005"},
        {3723004.4, "2:03.004", "3723.004"},
        {59999.6, "1:00.000", " 60.000"},   // the carry reaches the minutes
        {59999.4, "0:59.999", " 59.999"},
        {999.5, "0:01.000", "  1.000"},
        {9579.5, "0:09.580", "  9.580"},
        {3599999.6, "0:00.000", "3600.000"},  // a whole hour, dropped
        {7200000 + 61000.5, "1:01.001", "7261.001"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(raceTimeText(c.ms), c.race) << c.ms;
        EXPECT_EQ(secondsText(c.ms, 3), c.seconds) << c.ms;
    }
}

// The view keeps the display's aspect and never shrinks below 800 x 1280. A narrower display gains
// rows: 720 x 1280 gives 800 * 1280 / 720 = 1422. A wider one gains columns, half on each side:
// 960 - 800 = 160, hence an xpos of -80.
TEST(DisplayFit, ExampleDisplays) {
    const struct {
        int w, h;
        int vw, vh;
        double xpos;
    } cases[] = {
        {800, 1280, 800, 1280, 0},
        {720, 1280, 800, 1422, 0},  // extra rows below the canvas
        {960, 1280, 960, 1280, -80},
        {500, 800, 800, 1280, 0},  // exactly the canvas's aspect
        {1080, 1920, 800, 1422, 0},
    };
    for (const auto& c : cases) {
        ViewFit f = fitDisplay(c.w, c.h);
        EXPECT_EQ(f.vw, c.vw) << c.w << "x" << c.h;
        EXPECT_EQ(f.vh, c.vh) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(f.xpos, c.xpos) << c.w << "x" << c.h;
    }
}

TEST(Boot, StartsWithDefaultsWhenThereIsNoSettingsFile) {
    TempDir dir;
    Harness h(dir.path());
    EXPECT_EQ(h.scene(), "rm_Loading");
    EXPECT_EQ(h.s().sound, 1);
    EXPECT_EQ(h.s().event1record, 1000000);
    EXPECT_EQ(h.s().nextadtime, 300000);
    // The loading screen holds through these 119 frames and gives way on the next one.
    h.a.step(119);
    EXPECT_EQ(h.scene(), "rm_Loading");
    EXPECT_TRUE(h.shows("Loading..."));
    h.a.step();
    EXPECT_EQ(h.scene(), "rm_MainMenu");
    h.tapOn("obj_MainMenuBtnRecords");
    ASSERT_EQ(h.scene(), "rm_Records");
    h.a.step();
    // A yellow dash stands for an event without a record, so the default of 1000000 must not be
    // printed as a time.
    int dashes = 0;
    for (const Json& t : h.texts()) dashes += t["text"] == "-" && t["color"] == Json({255, 255, 0});
    EXPECT_EQ(dashes, 4);
    // Starting up and looking at the records must not create the file; defaults stay in memory.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "settings.ini"));
}

TEST(Records, AStoredRecordShowsInTheNextRun) {
    TempDir dir;
    dir.write("settings.ini",
              "[Records]\nEvent1=9579.5\nEvent2=65.5\nEvent3=8.95\nEvent4=3723004.6\n"
              "[Settings]\nSound=0\n");
    Harness h(dir.path());
    h.toMainMenu();
    EXPECT_EQ(h.s().sound, 0);
    h.tapOn("obj_MainMenuBtnRecords");
    h.a.step();
    // The record values share x 500, so the row's y tells the events apart. A missing row reads as
    // an empty string and fails its comparison.
    std::map<double, std::string> byRow;
    for (const Json& t : h.texts())
        if (t["x"] == 500) byRow[t["y"].get<double>()] = t["text"];
    EXPECT_EQ(byRow[300], "   9.580S");
    EXPECT_EQ(byRow[400], "  65.50M");
    EXPECT_EQ(byRow[500], "   8.95M");
    // 3723004.6 ms rounds to 3723005, which is 1 h 2 min 3.005 s, and the hour is dropped.
    EXPECT_EQ(byRow[600], "2:03.005");
}

TEST(SoundSwitch, FlipsSavesAndKeepsTheRestOfTheFile) {
    TempDir dir;
    dir.write("settings.ini",
              "; kept by the player\n[Records]\nEvent1=9580\nEvent3=8.95\n[Other]\nX=1\n"
              "[Settings]\nSound=1\n");
    {
        Harness h(dir.path());
        h.toMainMenu();
        // Reading the events also clears them, so the later call returns only what the tap caused.
        h.a.events();
        // The sound switch has no guard against a suspended app.
        h.a.setSuspended(true);
        h.tapOn("obj_SoundBtn");
        EXPECT_EQ(h.s().sound, 0);
        Json ev = h.a.events()["events"];
        bool wrote = false;
        for (const Json& e : ev)
            wrote |= e["kind"] == "settings" && e["section"] == "Settings" && e["key"] == "Sound" &&
                     e["value"] == 0;
        EXPECT_TRUE(wrote);
        // The slash shows while sound is off.
        bool slash = false;
        Json calls = h.a.draw();
        for (const Json& d : calls["draw"])
            slash |= d["op"] == "line" && d["width"] == 15 && d["color"] == Json({192, 192, 192});
        EXPECT_TRUE(slash);
    }
    // The first harness is gone by now, so these checks see what reached the disk. The comment,
    // the records and the unknown section must survive a change to one key.
    std::string text = dir.read("settings.ini");
    EXPECT_NE(text.find("; kept by the player"), std::string::npos);
    EXPECT_NE(text.find("9580"), std::string::npos);
    EXPECT_NE(text.find("8.95"), std::string::npos);
    EXPECT_NE(text.find("[Other]"), std::string::npos);
    Harness next(dir.path());
    EXPECT_EQ(next.s().sound, 0);
    EXPECT_EQ(next.s().event1record, 9580);
}

TEST(Navigation, EveryWayBetweenTheScenes) {
    TempDir dir;
    Harness h(dir.path());
    h.toMainMenu();
    // Each tap starts from the scene the one before it reached, so the order of the rows matters.
    const struct {
        const char* tap;
        const char* to;
    } ways[] = {
        // The events are left through their results or the pause overlay
        // (tests/field, tests/middle, tests/shell/pause_test.cpp).
        {"spr_MainMenuBtn1P", "rm_EventsMenu"}, {"obj_MenuBtn", "rm_MainMenu"},
        {"obj_MainMenuBtnRecords", "rm_Records"}, {"obj_MenuBtn", "rm_MainMenu"},
        {"obj_MainMenuBtn2P", "rm_EventsMenu"}, {"obj_BtnEvent1", "rm_Event1"},
    };
    for (const auto& w : ways) {
        h.tapOn(w.tap);
        EXPECT_EQ(h.scene(), w.to) << "after " << w.tap;
    }
    // The two-player button was the last choice made and replaces the earlier choice of one
    // player.
    EXPECT_EQ(h.s().players, 2);
}

TEST(EventsMenu, HeadingAndButtonsFollowThePlayerChoice) {
    for (int players : {1, 2}) {
        TempDir dir;
        Harness h(dir.path());
        h.toEventsMenu(players);
        h.a.step();
        EXPECT_TRUE(h.shows(players == 1 ? "1 Player" : "2 Players"));
        // Cyan marks one player and magenta two; the four rectangles 400 wide must all take that
        // colour.
        Json fill = players == 1 ? Json({0, 255, 255}) : Json({255, 0, 255});
        int filled = 0;
        Json calls = h.a.draw();
        for (const Json& d : calls["draw"])
            filled += d["op"] == "rect" && d["color"] == fill && d["x2"].get<double>() - d["x1"].get<double>() == 400;
        EXPECT_EQ(filled, 4);
    }
}

TEST(MenuAndRestart, DoNothingWhileSuspended) {
    TempDir dir;
    Harness h(dir.path());
    h.toEventsMenu(1);
    h.a.setSuspended(true);
    h.tapOn("obj_MenuBtn");
    EXPECT_EQ(h.scene(), "rm_EventsMenu");
    // The same tap works once the app resumes, which shows that the suspension blocked it and not
    // a missed button.
    h.a.setSuspended(false);
    h.tapOn("obj_MenuBtn");
    EXPECT_EQ(h.scene(), "rm_MainMenu");
}

TEST(Adverts, FullScreenAdvertAtMostOnceInFiveMinutes) {
    TempDir dir;
    Harness h(dir.path());
    // Counts the adverts since the previous call, because reading the events empties the list.
    auto shows = [&] {
        int n = 0;
        Json ev = h.a.events();
        for (const Json& e : ev["events"]) n += e["op"] == "interstitial_show";
        return n;
    };
    h.toEventsMenu(1);
    EXPECT_EQ(shows(), 0);  // within the first five minutes
    h.tapOn("obj_MenuBtn");
    h.a.setFrameUs(301000000);  // one frame of just over five minutes
    h.a.step();
    // Back to about 1/60 s, or the next few frames would each add another five minutes and make a
    // second advert due.
    h.a.setFrameUs(16667);
    h.tapOn("spr_MainMenuBtn1P");
    EXPECT_EQ(shows(), 1);
    h.tapOn("obj_MenuBtn");
    h.tapOn("spr_MainMenuBtn1P");
    EXPECT_EQ(shows(), 0);
}

}  // namespace
}  // namespace kav::test
