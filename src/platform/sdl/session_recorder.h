// A window session written down as an automation script: replayed with
// `kavindor --headless --script FILE`, it runs the same frames to the same
// state. Each frame is written as the game saw it when it began: its duration,
// the suspension, the sign-in state and the touch points (keys included, as the
// touches they stand for).
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

#include "platform/runtime/world.h"

namespace kav {

class SessionRecorder {
public:
    // Writes the head: the window's size as a note, the seed.
    SessionRecorder(std::ostream& out, std::uint64_t seed, int displayW, int displayH);

    // Before each frame runs, with what the frame is given.
    void frame(std::uint64_t frameUs, bool suspended, bool signedIn,
               const std::array<TouchPoint, kTouchPoints>& points);
    // After the last frame: the state the window ended in, as `state` prints it,
    // then a `state` command so that the replay prints its own beside it.
    void finish(const std::string& stateLine);

    std::uint64_t frames() const { return frames_; }

private:
    void line(const std::string& text);
    void flushSteps();

    std::ostream& out_;
    std::uint64_t frames_ = 0;
    std::uint64_t pendingSteps_ = 0;
    std::uint64_t frameUs_ = 16667;  // the automation's defaults
    bool suspended_ = false;
    bool signedIn_ = false;
    std::array<TouchPoint, kTouchPoints> last_{};
};

}  // namespace kav
