/*
 * Passes banner and full-screen advert requests to the host's services, and keeps in the game
 * state the time that must pass before the next interstitial is shown.
 */
#include "shell/adverts.h"

#include "shell/game.h"

namespace kav {

void showBanner(Game& g) {
    Services& s = g.host().services();
    s.bannerAdd(g.state.bannerId, 1);
    double w = s.bannerWidth();
    s.bannerMove((g.host().display().w - w) / 2, 1);
}

void removeBanner(Game& g) { g.host().services().bannerRemove(); }

void offerInterstitial(Game& g) {
    double now = static_cast<double>(g.host().millis());
    if (now > g.state.nextadtime) {
        g.state.nextadtime = now + kAdIntervalMs;
        g.host().services().interstitialShow();
    }
}

}  // namespace kav
