/*
 * Folds window and app events into flags that together say whether the game is suspended, and
 * keeps a clock that stands still between stop and go. Repeating either call changes nothing, so a
 * loop may make it on every pass.
 */
#include "platform/sdl/suspension.h"

namespace kav {

void Suspension::feed(const SDL_Event& e) {
    switch (e.type) {
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_HIDDEN: hidden_ = true; break;
                case SDL_WINDOWEVENT_SHOWN: hidden_ = false; break;
                case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
                // SDL sends one of these whenever a minimised window comes back.
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED: minimised_ = false; break;
                default: break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND: background_ = true; break;
        case SDL_APP_DIDENTERFOREGROUND: background_ = false; break;
        default: break;
    }
    // Back again: a later suspension gets its own frame.
    if (!suspended()) seen_ = false;
}

std::uint64_t GameClock::gameUs(std::uint64_t nowUs) const {
    const std::uint64_t until = stopped_ ? stoppedAt_ : nowUs;
    // Started at 100, stopped at 400 and resumed at 900, the clock reads 300 throughout the stop
    // and 400 at 1000.
    return until - start_ - stoppedFor_;
}

void GameClock::beginFrame(std::uint64_t nowUs) {
    const std::uint64_t t = gameUs(nowUs);
    if (begun_) lastFrameUs_ = t - frameStart_;
    begun_ = true;
    frameStart_ = t;
}

void GameClock::stop(std::uint64_t nowUs) {
    // Moving stoppedAt_ on a repeated stop would count the wait so far as game time.
    if (stopped_) return;
    stopped_ = true;
    stoppedAt_ = nowUs;
}

void GameClock::go(std::uint64_t nowUs) {
    if (!stopped_) return;
    stopped_ = false;
    stoppedFor_ += nowUs - stoppedAt_;
}

}  // namespace kav
