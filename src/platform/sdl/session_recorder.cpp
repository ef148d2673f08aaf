/*
 * Turns a session into script text, writing only what changed since the previous frame. Frames
 * already described but not yet written are counted in pendingSteps_ and come out as one step
 * command before the next change. The constructor writes the head, frame must be called once for
 * each frame in order, and finish comes last.
 */
#include "platform/sdl/session_recorder.h"

#include "platform/portable/number_text.h"

namespace kav {

namespace {

std::string at(int p, const TouchPoint& t) {
    return std::to_string(p) + " " + shortestText(t.x) + " " + shortestText(t.y);
}

}  // namespace

SessionRecorder::SessionRecorder(std::ostream& out, std::uint64_t seed, int displayW,
                                 int displayH)
    : out_(out) {
    out_ << "# a window session of kavindor, recorded in a " << displayW << "x" << displayH
         << " window\n# replay: kavindor --headless --script FILE (--display " << displayW << "x"
         << displayH << " for the same pictures)\n";
    line("seed " + std::to_string(seed));
}

void SessionRecorder::line(const std::string& text) {
    // The pending frames ran before this change, so their step must precede it: three quiet frames
    // and then a release give "step 3", "release 0".
    flushSteps();
    out_ << text << '\n';
}

void SessionRecorder::flushSteps() {
    if (!pendingSteps_) return;
    out_ << "step";
    if (pendingSteps_ > 1) out_ << ' ' << pendingSteps_;
    out_ << '\n';
    pendingSteps_ = 0;
}

void SessionRecorder::frame(std::uint64_t frameUs, bool suspended, bool signedIn,
                            const std::array<TouchPoint, kTouchPoints>& points) {
    // Clamped before the comparison, so 0 and 1 count as the same duration.
    if (frameUs < 1) frameUs = 1;
    if (frameUs != frameUs_) line("frame-us " + std::to_string(frameUs_ = frameUs));
    if (suspended != suspended_) line(std::string("suspend ") + ((suspended_ = suspended) ? "1" : "0"));
    if (signedIn != signedIn_)
        line(std::string("service signed-in ") + ((signedIn_ = signedIn) ? "1" : "0"));
    for (int p = 0; p < kTouchPoints; ++p) {
        const TouchPoint& now = points[p];
        const TouchPoint& was = last_[p];
        // Tested before down, so a tap that began and ended within one frame still gives both a
        // touch and a release.
        if (now.pressed) {
            // Down for this frame, and perhaps up again before it ran.
            line("touch " + at(p, now));
            if (!now.down) line("release " + std::to_string(p));
        } else if (now.down && (now.x != was.x || now.y != was.y)) {
            line("drag " + at(p, now));
        } else if (!now.down && was.down) {
            line("release " + std::to_string(p));
        }
    }
    // The step is counted after the frame's changes are written, so the replay applies them before
    // running it.
    last_ = points;
    ++pendingSteps_;
    ++frames_;
}

// stateLine must be a single line, as only its start is commented out.
void SessionRecorder::finish(const std::string& stateLine) {
    flushSteps();
    out_ << "# the window's state at the end:\n# " << stateLine << "\nstate\n";
    out_.flush();
}

}  // namespace kav
