// The desktop's services: which presses their overlays take, what the boards'
// screen lists, adverts only with identifiers, links only to the build's own.
#include "platform/sdl/desktop_services.h"

#include <gtest/gtest.h>

#include "platform/sdl/window_host.h"

#include "support/harness.h"

namespace kav::test {
namespace {

// Canvas and display are the same size here, so press coordinates are both canvas and display
// pixels.
const OverlayFrame kFrame800{ViewFit{}, {800, 1280}};
// A display half the canvas's size: one display pixel is two canvas pixels.
const OverlayFrame kFrame400{ViewFit{}, {400, 640}};

// Draws into a fresh list and keeps only the text records, in the order they were drawn. The tests
// lean on that order: a smaller index means an earlier row. Comparing the whole vector also proves
// that no other text was drawn.
std::vector<std::string> texts(DesktopServices& s, const OverlayFrame& f) {
    DrawList list;
    Canvas c(list);
    s.draw(c, f);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].op == DrawOp::Text) out.push_back(list[i].text);
    return out;
}

// The boards' screen is recognised by its title, matched as a whole string, so changing that title
// means changing it here too.
bool showsBoards(DesktopServices& s) {
    std::vector<std::string> t = texts(s, kFrame800);
    return std::find(t.begin(), t.end(), "Leaderboards") != t.end();
}

// Counts records of every kind, not just text, so 0 means that nothing at all was drawn.
std::size_t drawCalls(DesktopServices& s, const OverlayFrame& f) {
    DrawList list;
    Canvas c(list);
    s.draw(c, f);
    return list.size();
}

// An empty path stands for having no data directory. The boards flagged true hold times, where the
// lower score ranks first; those flagged false hold distances, where the higher one does. Long
// Jump sits between Discus Throw and 1500M Race because the order checks rely on it.
DesktopServiceSettings settingsIn(const std::filesystem::path& dir) {
    DesktopServiceSettings s;
    s.dataDir = dir;
    s.player = "ana";
    s.boards = {{"b.100m", "100M Dash", true, ScoreFormat::Seconds},
                {"b.discus", "Discus Throw", false, ScoreFormat::Metres},
                {"b.long", "Long Jump", false, ScoreFormat::Metres},
                {"b.1500m", "1500M Race", true, ScoreFormat::RaceClock}};
    s.addresses = {"https://kavindor.example/social", "https://kavindor.example/store"};
    s.ad = {"Kavindor", {"Kavindor", {"100m Dash"}, "Play it now!"}};
    return s;
}

// A missing string fails the test but does not stop it; the index returned is then the vector's
// size, past every real entry.
std::size_t indexOf(const std::vector<std::string>& v, const std::string& s) {
    auto it = std::find(v.begin(), v.end(), s);
    EXPECT_NE(it, v.end()) << s;
    return static_cast<std::size_t>(it - v.begin());
}

TEST(LocalLeaderboards, ShowTheBoardsBestFirstAndKeepThemForTheNextRun) {
    TempDir dir;
    {
        // The inner scope destroys this instance before the next one opens the same directory, so
        // whatever the second shows must have come from disk.
        DesktopServices s(settingsIn(dir.path()), {800, 1280});
        s.postScore("b.100m", 9999);  // not signed in: not kept
        // Without a signed-in player the request opens nothing.
        s.showLeaderboards();
        EXPECT_FALSE(showsBoards(s));
        EXPECT_FALSE(s.signedIn());
        s.signIn();
        EXPECT_TRUE(s.signedIn());
        // The slower time goes in first, so the order on screen cannot come from the order of
        // posting.
        for (double ms : {10523.0, 9876.0}) s.postScore("b.100m", ms);
        // The tiny excess over 4567 cm must not reach the screen: it still reads 45.67M.
        for (double cm : {1200.0, 4567.000000000001}) s.postScore("b.discus", cm);
        // 225048 ms is 3 minutes (180000) and 45.048 seconds, shown as 3:45.048.
        s.postScore("b.1500m", 225048);
        // A score for an id that is not among the boards is dropped.
        s.postScore("b.unknown", 1);
    }
    DesktopServices s(settingsIn(dir.path()), {800, 1280});
    s.signIn();
    s.showLeaderboards();
    std::vector<std::string> t = texts(s, kFrame800);
    EXPECT_LT(indexOf(t, "9.876S"), indexOf(t, "10.523S"));    // fastest first
    EXPECT_LT(indexOf(t, "45.67M"), indexOf(t, "12.00M"));     // longest first
    // The race time belongs to the board after Long Jump, so it must come below that heading.
    EXPECT_LT(indexOf(t, "Long Jump"), indexOf(t, "3:45.048"));
    EXPECT_LT(indexOf(t, "Discus Throw"), indexOf(t, "Long Jump"));
    // One row for each kept score: two dashes, two discus throws and one race. The post made
    // before signing in or the one to the unknown board would raise the count.
    EXPECT_EQ(std::count(t.begin(), t.end(), "ana"), 5);
    EXPECT_EQ(std::count(t.begin(), t.end(), "-"), 1);  // the empty long jump board

    // A tap anywhere closes the screen, and is the screen's.
    EXPECT_TRUE(s.press(400, 1200, kFrame800));
    EXPECT_FALSE(showsBoards(s));
    // The same press now falls through to the game, as the screen closed with the one before.
    EXPECT_FALSE(s.press(400, 1200, kFrame800));
}

TEST(LocalLeaderboards, ACorruptDatabaseShowsNothingAndStaysAsItWas) {
    TempDir dir;
    dir.write(kLeaderboardFile, "garbage, not a database");
    DesktopServices s(settingsIn(dir.path()), {800, 1280});
    s.signIn();
    // Posting is the step that could overwrite the unreadable file; the last check compares its
    // content to show that it did not.
    s.postScore("b.100m", 10000);
    s.showLeaderboards();
    EXPECT_FALSE(showsBoards(s));
    EXPECT_FALSE(s.press(400, 640, kFrame800));
    EXPECT_EQ(dir.read(kLeaderboardFile), "garbage, not a database");
}

TEST(LocalLeaderboards, ASignInIsWelcomedBrieflyWithoutTakingPresses) {
    DesktopServices s(settingsIn({}), {800, 1280});
    s.signIn();
    // Only frameShown moves the notice on, so each round draws twice and then counts one frame.
    // After kFrames rounds nothing is left to draw.
    for (int frame = 0; frame < SignInNotice::kFrames; ++frame) {
        ASSERT_EQ(texts(s, kFrame800), std::vector<std::string>{"Signed in as ana"}) << frame;
        ASSERT_EQ(texts(s, kFrame800), std::vector<std::string>{"Signed in as ana"})
            << "drawing again takes none of its time";
        ASSERT_FALSE(s.press(400, 70, kFrame800));
        s.frameShown();
    }
    EXPECT_EQ(drawCalls(s, kFrame800), 0u);
    s.signIn();  // already signed in
    EXPECT_EQ(drawCalls(s, kFrame800), 0u);
}

TEST(LocalLeaderboards, WithoutADataDirectoryTheScoresLastForTheRun) {
    DesktopServiceSettings settings = settingsIn({});
    DesktopServices s(std::move(settings), {800, 1280});
    s.signIn();
    // Distances are posted in centimetres: 705 becomes 7.05M.
    s.postScore("b.long", 705);
    s.showLeaderboards();
    std::vector<std::string> t = texts(s, kFrame800);
    EXPECT_NE(std::find(t.begin(), t.end(), "7.05M"), t.end());
}

// Time stands at zero and sleeping returns at once, so pacing never makes the test wait.
class StillClock : public PacingClock {
public:
    std::uint64_t nowUs() override { return 0; }
    void sleepUs(std::uint64_t) override {}
};

// As a platform's game service signs its player in when the game starts, the
// window's local profile is signed in before the first Rank tap, which then
// posts and shows the boards at once.
TEST(LocalLeaderboards, TheWindowSignsInAsTheGameStarts) {
    TempDir dir;
    StillClock clock;
    // The test never calls signIn itself; constructing the host has to do it.
    WindowHost host({800, 1280}, clock, settingsIn(dir.path()));
    Services& s = host.services();
    ASSERT_TRUE(s.signedIn());
    s.postScore("b.100m", 10523);
    s.showLeaderboards();
    // The score was posted through the Services interface and is read back through
    // desktopServices, so both must reach the same boards.
    std::vector<std::string> t = texts(host.desktopServices(), kFrame800);
    EXPECT_NE(std::find(t.begin(), t.end(), "10.523S"), t.end());
}

TEST(ServiceScreens, OnlyTheBoardsAndTheCardCoverTheGameAndTheTopmostClosesFirst) {
    DesktopServices s(settingsIn({}), {800, 1280});
    s.adsInit("unit");
    s.interstitialLoad();
    s.bannerAdd("unit", 1);
    s.signIn();  // the welcome notice
    // The banner and the notice are both up by now: they draw, yet leave the game uncovered.
    ASSERT_TRUE(s.drawsAnything());
    EXPECT_FALSE(s.coversGame());
    // The card is shown first and the boards second, so each closeCover must take off one layer,
    // boards before card.
    s.interstitialShow();
    s.showLeaderboards();
    EXPECT_TRUE(s.coversGame());
    s.closeCover();
    EXPECT_FALSE(showsBoards(s));
    EXPECT_TRUE(s.coversGame()) << "the card stands under the boards";
    s.closeCover();
    EXPECT_FALSE(s.coversGame());
    EXPECT_FALSE(s.press(400, 640, kFrame800)) << "the card is gone, not only hidden";
}

TEST(HouseAdverts, NothingAtAllWithoutIdentifiers) {
    DesktopServices s(settingsIn({}), {800, 1280});
    // An empty identifier leaves adverts off, and the calls that follow must be harmless without a
    // card or banner.
    s.adsInit("");
    s.interstitialLoad();
    s.interstitialShow();
    s.bannerAdd("", 1);
    EXPECT_EQ(s.bannerWidth(), 0);
    EXPECT_EQ(s.bannerHeight(), 0);
    s.bannerMove(240, 1);
    EXPECT_EQ(drawCalls(s, kFrame800), 0u);
    EXPECT_FALSE(s.press(400, 20, kFrame800));
}

TEST(HouseAdverts, TheBannerTakesThePressesOnItsStripOnly) {
    DesktopServices s(settingsIn({}), {400, 640});
    s.bannerAdd("unit", 1);
    EXPECT_EQ(s.bannerWidth(), 320);
    EXPECT_EQ(s.bannerHeight(), 50);
    // On this display the 320 by 50 banner at 40, 1 doubles to 640 by 100 canvas pixels at 80, 2.
    s.bannerMove(40, 1);  // canvas x 80 to 720, y 2 to 102
    // The points lie one canvas pixel inside or outside the strip's edges, besides one in its
    // middle, so a press compared in display pixels would fail.
    struct Case {
        double x, y;
        bool taken;
    } cases[] = {{400, 50, true}, {81, 3, true}, {719, 101, true},
                 {79, 50, false}, {400, 103, false}, {400, 1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(s.press(c.x, c.y, kFrame400), c.taken) << c.x << "," << c.y;
    EXPECT_NE(drawCalls(s, kFrame400), 0u);
    s.bannerRemove();
    EXPECT_FALSE(s.press(400, 50, kFrame400));
    EXPECT_EQ(s.bannerWidth(), 0);
    EXPECT_EQ(drawCalls(s, kFrame400), 0u);
}

TEST(HouseAdverts, BannerSizeFollowsTheDisplay) {
    struct Case {
        int w;
        // The width is 320 up to a point, doubles to 640 on the 1600 display and is cut to the
        // display's own width below 320. The height keeps the 320 to 50 shape in whole pixels: 200
        // * 50 / 320 is 31.25, giving 31.
        double bw, bh;
    } cases[] = {{800, 320, 50}, {400, 320, 50}, {1600, 640, 100}, {200, 200, 31}};
    for (const Case& c : cases) {
        double w, h;
        HouseAdverts::bannerSize({c.w, c.w * 16 / 10}, w, h);
        EXPECT_EQ(w, c.bw) << c.w;
        EXPECT_EQ(h, c.bh) << c.w;
    }
}

TEST(HouseAdverts, TheCardTakesEveryPressAndOnlyItsCloseMarkDismissesIt) {
    DesktopServices s(settingsIn({}), {800, 1280});
    s.adsInit("unit");
    s.interstitialShow();  // not loaded yet
    EXPECT_EQ(drawCalls(s, kFrame800), 0u);
    s.interstitialLoad();
    // The second round shows the card without another interstitialLoad.
    for (int shown = 0; shown < 2; ++shown) {  // ready again after each showing
        s.interstitialShow();
        EXPECT_TRUE(s.press(400, 640, kFrame800));
        // 61 to the left of the mark's centre is a miss: the press is taken, but the card is still
        // drawn afterwards.
        EXPECT_TRUE(s.press(HouseCard::kCloseX - 61, HouseCard::kCloseY, kFrame800));
        EXPECT_NE(drawCalls(s, kFrame800), 0u);
        // This corner point is about 71 from the centre, farther than the miss above, yet it
        // closes the card: the mark's area is not a circle.
        EXPECT_TRUE(s.press(HouseCard::kCloseX + 50, HouseCard::kCloseY - 50, kFrame800));
        EXPECT_EQ(drawCalls(s, kFrame800), 0u);
        EXPECT_FALSE(s.press(400, 640, kFrame800));
    }
}

TEST(BrowserLinks, OpenOnlyTheBuildsOwnWebAddresses) {
    std::vector<std::string> opened;
    // Being on the list is not enough: the file address and the empty one are listed too, and
    // neither may open. A web address must match a listed one exactly, so a longer path under the
    // store's is refused.
    BrowserLinks links({"https://kavindor.example/store", "file:///etc/passwd", ""},
                       [&](const std::string& a) { opened.push_back(a); });
    for (const char* a : {"https://kavindor.example/store", "https://elsewhere.example/",
                          "https://kavindor.example/store/../x", "file:///etc/passwd", ""})
        links.open(a);
    EXPECT_EQ(opened, std::vector<std::string>{"https://kavindor.example/store"});
}

TEST(ShownName, KeepsWhatThePixelFaceDrawsWithinTheLimit) {
    EXPECT_EQ(shownName("ana", 8), "ana");
    EXPECT_EQ(shownName("alexandrina", 8), "alexandr");
    // The accented letter is two bytes in UTF-8 but becomes a single question mark.
    EXPECT_EQ(shownName("jos\xc3\xa9", 8), "jos?");
    EXPECT_EQ(shownName("", 8), "Player");
}

}  // namespace
}  // namespace kav::test
