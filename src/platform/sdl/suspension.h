// When the system has put the game away, and the clock the game sees.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace kav {

// Fed every SDL event: the game is suspended while its window is minimised or
// hidden or the app is in the background. Losing the focus is no suspension.
//
// The loop runs one frame in which the game sees the suspension (an event
// pauses there), then no more frames until it lifts.
class Suspension {
public:
    void feed(const SDL_Event& e);
    bool suspended() const { return hidden_ || minimised_ || background_; }
    // The frame that saw the suspension has run: wait for events, run nothing.
    bool idle() const { return suspended() && seen_; }
    void frameRan() { seen_ = suspended(); }

private:
    bool hidden_ = false;
    bool minimised_ = false;
    bool background_ = false;
    bool seen_ = false;
};

// Game time in microseconds: real time less the spans the loop stood still
// while suspended, so a race clock or a delay in milliseconds does not leap
// by the time the game was away, and neither does the next frame's duration.
class GameClock {
public:
    static constexpr std::uint64_t kNominalFrameUs = 16667;

    explicit GameClock(std::uint64_t nowUs) : start_(nowUs) {}

    std::uint64_t millis(std::uint64_t nowUs) const { return gameUs(nowUs) / 1000; }
    // At the start of each frame; the first reports one frame at 60 per second.
    void beginFrame(std::uint64_t nowUs);
    std::uint64_t lastFrameUs() const { return lastFrameUs_; }

    void stop(std::uint64_t nowUs);
    void go(std::uint64_t nowUs);

private:
    std::uint64_t gameUs(std::uint64_t nowUs) const;

    std::uint64_t start_;
    std::uint64_t stoppedFor_ = 0;  // over every finished stop
    bool stopped_ = false;
    std::uint64_t stoppedAt_ = 0;
    bool begun_ = false;
    std::uint64_t frameStart_ = 0;  // game time
    std::uint64_t lastFrameUs_ = kNominalFrameUs;
};

}  // namespace kav
