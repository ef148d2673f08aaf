#include "platform/sdl/window_host.h"

#include <random>

namespace kav {

WindowHost::WindowHost(DisplaySize display, PacingClock& clock, DesktopServiceSettings services,
                       BrowserLinks::Opener openUrl)
    : display_(display),
      real_(clock),
      clock_(clock.nowUs()),
      services_(std::move(services), display, std::move(openUrl)) {
    // A platform's game service signs its player in as the game starts; the
    // desktop's local profile is there to be signed in to at once.
    services_.signIn();
}

std::uint64_t WindowHost::entropy() {
    if (seed_) return seededEntropy(*seed_, ++draws_);
    std::random_device rd;
    return (static_cast<std::uint64_t>(rd()) << 32) ^ rd() ^ real_.nowUs();
}

}  // namespace kav
