// The advert steps that the menus and the pause call at their places.
#pragma once

namespace kav {
class Game;

// A banner, centred at the top edge of the display.
void showBanner(Game& g);
void removeBanner(Game& g);
// A full-screen advert at most once in five minutes, never in the first five.
void offerInterstitial(Game& g);

inline constexpr double kAdIntervalMs = 300000;
}  // namespace kav
