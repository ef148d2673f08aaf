// Outside services on the desktop, each answering at once:
// - game services: local leaderboards kept in an SQLite database, a local
//   profile named after the system user, and the boards' own screen;
// - advertising: house adverts for the game itself, nothing at all when the
//   ad-unit identifiers are empty;
// - links: the system browser, for the build's own addresses only.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/sdl/key_controls.h"
#include "platform/sdl/leaderboard_store.h"
#include "platform/sdl/service_overlays.h"

namespace kav {

struct BoardSpec {
    std::string id, title;
    bool lowestFirst = true;
    ScoreFormat format = ScoreFormat::Seconds;
};

struct HouseAdText {
    std::string banner;
    HouseCardText card;
};

struct DesktopServiceSettings {
    std::filesystem::path dataDir;  // empty: the scores last for this run only
    std::string player;             // the local profile's name
    std::vector<BoardSpec> boards;
    std::vector<std::string> addresses;  // the only addresses ever opened
    HouseAdText ad;
    std::function<void()> saved;         // told after each score kept
};

// The name the system knows its user by, or "Player".
std::string systemUserName();

inline constexpr const char* kLeaderboardFile = "leaderboards.sqlite";

class LocalGameServices {
public:
    LocalGameServices(const std::filesystem::path& dataDir, std::string player,
                      std::vector<BoardSpec> boards, std::function<void()> saved = {});
    bool signedIn() const { return signedIn_; }
    // Signs in to the local profile at once.
    void signIn();
    // Kept only when signed in and posted to a known board.
    void postScore(const std::string& board, double score);
    // Opens the boards' screen, unless the scores cannot be read.
    void showLeaderboards();
    LeaderboardScreen& screen() { return screen_; }
    const LeaderboardScreen& screen() const { return screen_; }
    SignInNotice& notice() { return notice_; }
    const SignInNotice& notice() const { return notice_; }

private:
    LeaderboardStore store_;
    std::string player_;
    std::vector<BoardSpec> boards_;
    std::function<void()> saved_;
    bool signedIn_ = false;
    LeaderboardScreen screen_;
    SignInNotice notice_;
};

class HouseAdverts {
public:
    HouseAdverts(HouseAdText text, DisplaySize display);
    void init(const std::string& interstitialId) { interstitialId_ = interstitialId; }
    // No text, no adverts: a build that shows none passes empty texts.
    void load() { loaded_ = !interstitialId_.empty() && hasText_; }
    // The house card is ready again as soon as it has been shown.
    void show();
    void addBanner(const std::string& bannerId, int sizeType);
    HouseBanner& banner() { return banner_; }
    const HouseBanner& banner() const { return banner_; }
    HouseCard& card() { return card_; }
    const HouseCard& card() const { return card_; }

    // A standard strip of 320 x 50 at 800 display pixels across and less,
    // scaled with wider displays and narrowed to fit narrower ones.
    static void bannerSize(DisplaySize display, double& w, double& h);

private:
    DisplaySize display_;
    bool hasText_;
    std::string interstitialId_;
    bool loaded_ = false;
    HouseBanner banner_;
    HouseCard card_;
};

class BrowserLinks {
public:
    using Opener = std::function<void(const std::string&)>;
    // By default SDL_OpenURL, which launches the system's opener and does not wait.
    explicit BrowserLinks(std::vector<std::string> addresses, Opener open = {});
    void open(const std::string& address);

private:
    std::vector<std::string> addresses_;
    Opener open_;
};

class DesktopServices : public Services, public KeyCover {
public:
    DesktopServices(DesktopServiceSettings settings, DisplaySize display,
                    BrowserLinks::Opener open = {});

    void adsInit(const std::string& interstitialId) override { ads_.init(interstitialId); }
    void interstitialLoad() override { ads_.load(); }
    void interstitialShow() override { ads_.show(); }
    void bannerAdd(const std::string& bannerId, int sizeType) override {
        ads_.addBanner(bannerId, sizeType);
    }
    double bannerWidth() override { return ads_.banner().width(); }
    double bannerHeight() override { return ads_.banner().height(); }
    void bannerMove(double x, double y) override { ads_.banner().move(x, y); }
    void bannerRemove() override { ads_.banner().remove(); }
    bool signedIn() override { return games_.signedIn(); }
    void signIn() override { games_.signIn(); }
    void postScore(const std::string& id, double score) override { games_.postScore(id, score); }
    void showLeaderboards() override { games_.showLeaderboards(); }
    void openUrl(const std::string& address) override { links_.open(address); }

    // For the window: a press at a canvas point that an overlay takes (and
    // acts on) never reaches the game.
    bool press(double cx, double cy, const OverlayFrame& f);
    // The overlays over the game's frame, topmost last.
    void draw(Canvas& c, const OverlayFrame& f) const;
    // After each frame that shows the overlays: the welcome's time runs.
    void frameShown() { games_.notice().frameShown(); }
    bool drawsAnything();
    // The boards' screen and the full-screen card cover the game: the keys
    // are theirs while either stands, and a closing key closes the topmost.
    bool coversGame() override;
    void closeCover() override;

private:
    LocalGameServices games_;
    HouseAdverts ads_;
    BrowserLinks links_;
};

}  // namespace kav
