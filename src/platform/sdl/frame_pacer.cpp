/*
 * Turns a frame count into microsecond deadlines, then either sleeps until the next one or tells a
 * callback-driven loop whether it has come, with start_ and frames_ shared by both ways.
 */
#include "platform/sdl/frame_pacer.h"

#include <chrono>
#include <thread>

namespace kav {

std::uint64_t SteadyClock::nowUs() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

void SteadyClock::sleepUs(std::uint64_t us) {
    std::this_thread::sleep_for(std::chrono::microseconds(us));
}

FramePacer::FramePacer(PacingClock& clock, std::uint64_t framesPerSecond)
    : clock_(clock), rate_(framesPerSecond) {
    restart();
}

void FramePacer::restart() {
    start_ = clock_.nowUs();
    frames_ = 0;
}

// Computed from the start each time, so no rounding error builds up.
std::uint64_t FramePacer::deadline(std::uint64_t frame) const {
    return start_ + frame * 1000000 / rate_;
}

void FramePacer::waitForNextFrame() {
    ++frames_;
    const std::uint64_t due = deadline(frames_);
    const std::uint64_t now = clock_.nowUs();
    if (now >= due) {
        // At 60 frames per second the allowance is 3 * 1000000 / 60 = 50000 us; a smaller lag
        // keeps the old start, so later frames skip the sleep until they catch up.
        if (now - due > deadline(kMaxLagFrames) - start_) restart();
        return;
    }
    clock_.sleepUs(due - now);
}

bool FramePacer::due(std::uint64_t earlyUs) const {
    return clock_.nowUs() + earlyUs >= deadline(frames_);
}

void FramePacer::ran() {
    ++frames_;
    const std::uint64_t due = deadline(frames_);
    const std::uint64_t now = clock_.nowUs();
    // The times are unsigned, so without the first test a frame run early would wrap to a huge lag
    // and restart the count.
    if (now > due && now - due > deadline(kMaxLagFrames) - start_) restart();
}

}  // namespace kav
