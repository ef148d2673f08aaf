// The game's side of the outside services, seen through the automation
// backend's events: the Rank button, the banner's places and the advert schedule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/buttons.h"
#include "support/harness.h"

namespace kav::test {
namespace {

// The service calls since the last look, as "op arg arg" strings.
std::vector<std::string> serviceCalls(Harness& h) {
    std::vector<std::string> out;
    const Json all = h.a.events();
    for (const Json& e : all["events"]) {
        if (e["kind"] != "service") continue;
        std::string call = e["op"];
        for (const Json& arg : e["args"])
            call += " " + (arg.is_string() ? arg.get<std::string>() : arg.dump());
        out.push_back(call);
    }
    return out;
}

using Calls = std::vector<std::string>;

// A Rank button on the events menu, with the records as given; the calls up
// to here are forgotten.
void rankButtonWith(Harness& h, double e1, double e2, double e3, double e4) {
    h.toEventsMenu(1);
    h.s().event1record = e1;
    h.s().event2record = e2;
    h.s().event3record = e3;
    h.s().event4record = e4;
    h.world().create("obj_RankBtn", 638, 1180);
    h.a.step();
    h.a.events();
}

TEST(RankButton, PostsTheRecordsThatExistInOrderAndInTheirUnits) {
    const double none = kNoRaceRecord;
    struct Case {
        const char* what;
        double e1, e2, e3, e4;
        Calls posts;
    } cases[] = {
        {"no records", none, 0, 0, none, {}},
        {"all four", 9876, 45.67, 7.5, 225048, {
             "post_score kavindor.100m 9876",
             "post_score kavindor.discus 4567",
             "post_score kavindor.longjump 750",
             "post_score kavindor.1500m 225048"}},
        {"field events only", none, 61.02, 0.01, none, {
             "post_score kavindor.discus 6102",
             "post_score kavindor.longjump 1"}},
        {"races only", 12001, 0, 0, 1, {
             "post_score kavindor.100m 12001", "post_score kavindor.1500m 1"}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        Harness h(dir.path());
        rankButtonWith(h, c.e1, c.e2, c.e3, c.e4);
        h.a.setSignedIn(true);
        h.tapOn("obj_RankBtn");
        Calls want{"signed_in"};
        want.insert(want.end(), c.posts.begin(), c.posts.end());
        want.push_back("show_leaderboards");
        EXPECT_EQ(serviceCalls(h), want) << c.what;
    }
}

TEST(RankButton, WithoutASignInOnlyAsksForOneAndPostsOnTheNextTap) {
    TempDir dir;
    Harness h(dir.path());
    rankButtonWith(h, 10500, 0, 0, kNoRaceRecord);
    h.tapOn("obj_RankBtn");
    EXPECT_EQ(serviceCalls(h), (Calls{"signed_in", "sign_in"}));
    h.tapOn("obj_RankBtn");
    EXPECT_EQ(serviceCalls(h),
              (Calls{"signed_in", "post_score kavindor.100m 10500", "show_leaderboards"}));
}

TEST(RankButton, WorksWhileSuspendedAndChangesNoState) {
    TempDir dir;
    Harness h(dir.path());
    rankButtonWith(h, 10500, 50, 6, 300000);
    h.a.setSignedIn(true);
    h.a.setSuspended(true);
    Json before = h.a.state()["state"];
    h.tapOn("obj_RankBtn");
    EXPECT_EQ(serviceCalls(h).size(), 6u);
    EXPECT_EQ(h.a.state()["state"], before);
    EXPECT_EQ(h.scene(), "rm_EventsMenu");
}

const Calls kShowBanner800{"banner_add kavindor-banner 1", "banner_width", "banner_move 240 1"};

TEST(Banner, ShownOnEachMenuAndRemovedAsEachIsLeft) {
    TempDir dir;
    Harness h(dir.path());
    h.a.step();
    EXPECT_EQ(serviceCalls(h), (Calls{"ads_init kavindor-interstitial", "interstitial_load"}));
    while (h.scene() != "rm_MainMenu") h.a.step();
    EXPECT_EQ(serviceCalls(h), kShowBanner800);

    h.tapOn("obj_MainMenuBtnRecords");
    Calls want{"banner_remove"};
    want.insert(want.end(), kShowBanner800.begin(), kShowBanner800.end());
    EXPECT_EQ(serviceCalls(h), want);

    h.tapOn("obj_MenuBtn");  // the records screen's Menu button takes the banner away
    EXPECT_EQ(serviceCalls(h), want);

    h.tapOn("spr_MainMenuBtn1P");
    EXPECT_EQ(serviceCalls(h), want);  // no full-screen advert in the first five minutes

    h.tapOn("obj_BtnEvent1");
    EXPECT_EQ(serviceCalls(h), (Calls{"banner_remove"}));
}

TEST(Banner, CentredOnTheDisplayWhateverItsWidth) {
    struct Case {
        int w, h;
        const char* move;
    } cases[] = {{800, 1280, "banner_move 240 1"},
                 {1000, 1280, "banner_move 340 1"},
                 {321, 600, "banner_move 0.5 1"}};
    for (const Case& c : cases) {
        TempDir dir;
        Harness h(dir.path(), c.w, c.h);
        h.toMainMenu();
        Calls calls = serviceCalls(h);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), c.move) << c.w << "x" << c.h;
    }
}

TEST(Banner, LeavingAnEndedEventByMenuOrRestartRemovesIt) {
    for (const char* button : {"obj_MenuBtn", "obj_RestartBtn"}) {
        TempDir dir;
        Harness h(dir.path());
        h.enterEvent(1, 1);
        createResultButtons(h.game());
        h.a.step();
        h.a.events();
        h.tapOn(button);
        Calls calls = serviceCalls(h);
        ASSERT_FALSE(calls.empty()) << button;
        EXPECT_EQ(calls.front(), "banner_remove") << button;
    }
}

// Frames of 1/60 s over more than ten minutes: the first advert comes on the
// first visit after five minutes, then at most one in any five minutes, always
// as the events menu opens and before its banner.
TEST(FullScreenAdvert, FollowsTheFiveMinuteSchedule) {
    TempDir dir;
    Harness h(dir.path());
    h.toEventsMenu(1);
    // Back to the main menu and into the events menu again: whether it showed.
    auto visit = [&] {
        h.tapOn("obj_MenuBtn");
        h.a.events();
        h.tapOn("spr_MainMenuBtn1P");
        Calls calls = serviceCalls(h);
        Calls withAdvert{"banner_remove", "interstitial_show"};
        withAdvert.insert(withAdvert.end(), kShowBanner800.begin(), kShowBanner800.end());
        Calls without{"banner_remove"};
        without.insert(without.end(), kShowBanner800.begin(), kShowBanner800.end());
        if (calls == withAdvert) return 1;
        EXPECT_EQ(calls, without);
        return 0;
    };
    EXPECT_EQ(visit(), 0);
    EXPECT_EQ(h.s().nextadtime, 300000);

    // The visit in the frame whose clock reads 300000 is not past the time yet.
    h.tapOn("obj_MenuBtn");
    while (h.a.millis() < 299900) h.a.step();
    h.a.setFrameUs(1000);
    while (h.a.millis() < 299999) h.a.step();
    h.a.events();
    h.tapOn("spr_MainMenuBtn1P");
    ASSERT_EQ(h.a.millis(), 300000u);
    EXPECT_EQ(serviceCalls(h), (Calls{"banner_remove", kShowBanner800[0], kShowBanner800[1],
                                      kShowBanner800[2]}));
    EXPECT_EQ(h.s().nextadtime, 300000);
    h.a.setFrameUs(16667);

    EXPECT_EQ(visit(), 1);
    double shownAt = h.s().nextadtime - 300000;
    EXPECT_GT(shownAt, 300000);
    EXPECT_LT(shownAt, 300100);
    EXPECT_EQ(visit(), 0);
    while (h.a.millis() < shownAt + 299000) h.a.step();
    EXPECT_EQ(visit(), 0);
    while (h.a.millis() < shownAt + 300000) h.a.step();
    EXPECT_EQ(visit(), 1);
    EXPECT_EQ(visit(), 0);
}

TEST(LinkButtons, OpenTheirAddressesFromTheMainMenu) {
    TempDir dir;
    Harness h(dir.path());
    h.toMainMenu();
    h.a.events();
    h.tapOn("obj_ShareBtn");
    h.tapOn("obj_RateBtn");
    EXPECT_EQ(serviceCalls(h), (Calls{"open_url https://kavindor.example/social",
                                      "open_url https://kavindor.example/store"}));
    EXPECT_EQ(h.scene(), "rm_MainMenu");
}

// A client that never asks for the events: the newest 65 536 are kept, in
// order, and the answer says how many older ones were left out.
TEST(EventLog, KeepsTheNewestAndCountsWhatItLeftOut) {
    TempDir dir;
    Harness h(dir.path());
    h.toMainMenu();
    h.a.events();
    constexpr int kKept = 65536, kOver = 100;
    for (int i = 0; i < kKept + kOver; ++i) h.a.sound().play("n" + std::to_string(i));
    h.tapOn("obj_SoundBtn");  // and one the game makes: the switch is saved
    Json all = h.a.events();
    const Json& events = all["events"];
    ASSERT_EQ(events.size(), static_cast<std::size_t>(kKept));
    EXPECT_EQ(all["dropped"], kOver + 1);
    EXPECT_EQ(events[0]["name"], "n" + std::to_string(kOver + 1));
    EXPECT_EQ(events[kKept - 2]["name"], "n" + std::to_string(kKept + kOver - 1));
    EXPECT_EQ(events[kKept - 1],
              Json({{"frame", h.a.frames()}, {"kind", "settings"}, {"op", "write"},
                    {"section", "Settings"}, {"key", "Sound"}, {"value", 0}}));
    // Each look starts afresh: nothing left out, and no "dropped" to say so.
    h.tapOn("obj_SoundBtn");
    all = h.a.events();
    EXPECT_FALSE(all.contains("dropped"));
    ASSERT_EQ(all["events"].size(), 1u);
    EXPECT_EQ(all["events"][0]["value"], 1);
    all = h.a.events();
    EXPECT_EQ(all["events"], Json::array());
    EXPECT_FALSE(all.contains("dropped"));
}

}  // namespace
}  // namespace kav::test
