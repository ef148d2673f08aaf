// Frame pacing for the window: 60 frames per second, whatever the display does.
#pragma once

#include <cstdint>

namespace kav {

// A monotonic clock in microseconds that can wait; tests give a fake one.
class PacingClock {
public:
    virtual ~PacingClock() = default;
    virtual std::uint64_t nowUs() = 0;
    virtual void sleepUs(std::uint64_t us) = 0;
};

class SteadyClock : public PacingClock {
public:
    std::uint64_t nowUs() override;
    void sleepUs(std::uint64_t us) override;
};

// Frame n is due at start + n / rate seconds, so the rate holds on average
// however each frame's work or the sleep's wake-up varies. A frame that ends
// more than kMaxLagFrames behind its deadline starts the count afresh: after a
// stall the game goes on at the usual rate instead of catching up in a burst.
class FramePacer {
public:
    static constexpr std::uint64_t kMaxLagFrames = 3;

    explicit FramePacer(PacingClock& clock, std::uint64_t framesPerSecond = 60);

    // Counts deadlines from now: at start and after a stall the loop chose.
    void restart();
    // Called when a frame is done: waits until the next one is due.
    void waitForNextFrame();

    // For a loop that the system calls back at the display's rate (a
    // browser's animation frames) instead of one that sleeps: whether the next
    // frame is due, taking it up to earlyUs before its time so that a callback
    // that comes a little early is not skipped for a whole display frame.
    bool due(std::uint64_t earlyUs) const;
    // After a frame that due() let run.
    void ran();

private:
    std::uint64_t deadline(std::uint64_t frame) const;

    PacingClock& clock_;
    std::uint64_t rate_;
    std::uint64_t start_ = 0;
    std::uint64_t frames_ = 0;  // frames since start_
};

}  // namespace kav
