/*
 * Answers the game's service calls on the desktop and stacks the resulting overlays above its
 * frame. Scores go to a local store and come back as rows for the boards' screen, but only after a
 * sign-in, which also raises a notice. Advert calls drive a banner and a card, and links pass an
 * allow-list before reaching the opener. Presses are offered to the overlays before the game, and
 * closing works from the top down.
 */
#include "platform/sdl/desktop_services.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#if __has_include(<pwd.h>)
#include <pwd.h>
#include <unistd.h>
#endif

#include "platform/portable/environment.h"

namespace kav {

// Empty variables are passed over, so an empty USER with USERNAME set to "ann" gives "ann". The
// password entry is tried only after all three, and its name is copied into the returned string
// because getpwuid keeps ownership of the entry.
std::string systemUserName() {
    for (const char* var : {"USER", "USERNAME", "LOGNAME"})
        if (std::optional<std::string> v = environmentUtf8(var); v && !v->empty()) return *v;
#if __has_include(<pwd.h>)
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
#endif
    return "Player";
}

LocalGameServices::LocalGameServices(const std::filesystem::path& dataDir, std::string player,
                                     std::vector<BoardSpec> boards, std::function<void()> saved)
    : store_(dataDir.empty() ? std::filesystem::path() : dataDir / kLeaderboardFile),
      player_(std::move(player)),
      boards_(std::move(boards)),
      saved_(std::move(saved)) {}

void LocalGameServices::signIn() {
    // Repeated calls stop here, so the notice is shown once per object.
    if (signedIn_) return;
    signedIn_ = true;
    notice_.show(player_);
}

void LocalGameServices::postScore(const std::string& board, double score) {
    if (!signedIn_) return;
    for (const BoardSpec& b : boards_)
        if (b.id == board && store_.post(board, player_, score) && saved_) saved_();
}

void LocalGameServices::showLeaderboards() {
    if (!signedIn_) return;
    // Views are gathered in full before the screen opens, so a failure on a later board leaves the
    // screen as it was.
    std::vector<BoardView> views;
    for (const BoardSpec& b : boards_) {
        auto best = store_.best(b.id, b.lowestFirst, 10);
        if (!best) return;  // a failing store shows nothing
        BoardView v{b.title, {}};
        for (const StoredScore& s : *best) v.rows.push_back({s.player, scoreText(s.score, b.format)});
        views.push_back(std::move(v));
    }
    screen_.open(player_, std::move(views));
}

HouseAdverts::HouseAdverts(HouseAdText text, DisplaySize display)
    : display_(display),
      hasText_(!text.banner.empty()),
      banner_(std::move(text.banner)),
      card_(std::move(text.card)) {}

void HouseAdverts::show() {
    if (loaded_) card_.show();
}

void HouseAdverts::addBanner(const std::string& bannerId, int /*sizeType*/) {
    if (bannerId.empty() || !hasText_) return;
    double w, h;
    bannerSize(display_, w, h);
    banner_.add(w, h);
}

void HouseAdverts::bannerSize(DisplaySize display, double& w, double& h) {
    // A display 1200 wide gives scale 1.5 and a 480 x 75 strip; 240 wide gives 0.75 and 240 x 38.
    double scale = std::max(std::min(1.0, display.w / 320.0), display.w / 800.0);
    w = std::round(320 * scale);
    h = std::round(50 * scale);
}

BrowserLinks::BrowserLinks(std::vector<std::string> addresses, Opener open)
    : addresses_(std::move(addresses)), open_(std::move(open)) {
    if (!open_) open_ = [](const std::string& a) { SDL_OpenURL(a.c_str()); };
}

// Only the build's own web addresses leave the game; SDL hands them to the
// system's opener without a shell.
void BrowserLinks::open(const std::string& address) {
    bool web = address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0;
    // The match is exact: even an added trailing slash is refused.
    if (web && std::find(addresses_.begin(), addresses_.end(), address) != addresses_.end())
        open_(address);
}

DesktopServices::DesktopServices(DesktopServiceSettings settings, DisplaySize display,
                                 BrowserLinks::Opener open)
    : games_(settings.dataDir, std::move(settings.player), std::move(settings.boards),
             std::move(settings.saved)),
      ads_(std::move(settings.ad), display),
      links_(std::move(settings.addresses), std::move(open)) {}

bool DesktopServices::press(double cx, double cy, const OverlayFrame& f) {
    // Tested in the reverse of the drawing order, so the topmost overlay gets the press first.
    if (games_.screen().press()) return true;
    if (ads_.card().press(cx, cy)) return true;
    return ads_.banner().press(cx, cy, f);
}

void DesktopServices::draw(Canvas& c, const OverlayFrame& f) const {
    ads_.banner().draw(c, f);
    ads_.card().draw(c, f);
    games_.notice().draw(c);
    games_.screen().draw(c, f);
}

bool DesktopServices::drawsAnything() {
    return ads_.banner().shown() || ads_.card().shown() || games_.notice().shown() ||
           games_.screen().isOpen();
}

bool DesktopServices::coversGame() {
    return ads_.card().shown() || games_.screen().isOpen();
}

void DesktopServices::closeCover() {
    // With both standing, the first call closes the screen and the next the card.
    if (games_.screen().isOpen())
        games_.screen().close();
    else
        ads_.card().close();
}

}  // namespace kav
