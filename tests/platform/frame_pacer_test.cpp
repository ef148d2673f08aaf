// Frame pacing against a fake clock: the work of a frame and the sleep's
// wake-up move the clock by exactly what each case says.
#include "platform/sdl/frame_pacer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace kav {
namespace {

constexpr std::uint64_t kOrigin = 5'000'000;

class FakeClock : public PacingClock {
public:
    std::uint64_t now = kOrigin;
    std::uint64_t lateWake = 0;  // every sleep ends this much after it was due
    std::uint64_t nowUs() override { return now; }
    void sleepUs(std::uint64_t us) override { now += us + lateWake; }
};

// Runs `frames` frames, frame i doing work(i) microseconds; returns when each began.
std::vector<std::uint64_t> run(FakeClock& clock, int frames,
                               const std::function<std::uint64_t(int)>& work) {
    FramePacer pacer(clock);
    std::vector<std::uint64_t> starts;
    for (int i = 0; i < frames; ++i) {
        starts.push_back(clock.now);
        clock.now += work(i);
        pacer.waitForNextFrame();
    }
    starts.push_back(clock.now);
    return starts;
}

TEST(FramePacer, HoldsSixtyFramesPerSecondOnAverage) {
    struct Case {
        const char* name;
        std::uint64_t lateWake;
        std::function<std::uint64_t(int)> work;
    } cases[] = {
        {"light frames", 0, [](int) { return 3000; }},
        {"a sleep that wakes late", 1500, [](int) { return 5000; }},
        {"uneven frames", 700, [](int i) { return static_cast<std::uint64_t>((i * 7919) % 16000); }},
        {"a slow frame now and then", 0, [](int i) { return i % 50 == 7 ? 30000 : 4000; }},
        {"slow and fast in turn", 300, [](int i) { return i % 2 ? 25000 : 2000; }},
    };
    for (const Case& c : cases) {
        FakeClock clock;
        clock.lateWake = c.lateWake;
        std::vector<std::uint64_t> starts = run(clock, 600, c.work);
        // 600 frames at 60 per second: ten seconds, late by no more than the
        // last frame's overrun or wake-up.
        EXPECT_GE(starts.back() - kOrigin, 10'000'000u) << c.name;
        EXPECT_LE(starts.back() - kOrigin, 10'000'000u + 16'667u + c.lateWake) << c.name;
    }
}

TEST(FramePacer, AStallIsNotFollowedByABurst) {
    FakeClock clock;
    std::vector<std::uint64_t> starts = run(clock, 140, [](int i) { return i == 100 ? 700000 : 2000; });
    // The frame after the stall starts at once; from then on one every 1/60 s.
    for (int i = 102; i < 140; ++i) EXPECT_GE(starts[i + 1] - starts[i], 16666u) << "frame " << i;
}

TEST(FramePacer, RestartCountsFromNow) {
    FakeClock clock;
    FramePacer pacer(clock);
    clock.now += 2'000'000;  // the loop stood still, say while suspended
    pacer.restart();
    const std::uint64_t from = clock.now;
    for (int i = 0; i < 60; ++i) {
        clock.now += 1000;
        pacer.waitForNextFrame();
    }
    EXPECT_EQ(clock.now - from, 1'000'000u);
}

// A browser calls back at the display's rate, a little early or late each
// time: the game still steps 60 frames a second, one at most per callback.
TEST(FramePacer, CallbacksAtTheDisplaysRateRunSixtyFramesPerSecond) {
    struct Case {
        const char* name;
        std::uint64_t periodUs;
        std::uint64_t jitterUs;  // callbacks alternate this much early and late
        int expected;            // frames in ten seconds
    } cases[] = {
        {"60 Hz", 16'667, 0, 600},
        {"60 Hz, jittery", 16'667, 1'500, 600},
        {"120 Hz", 8'333, 300, 600},
        {"144 Hz", 6'944, 300, 600},
        {"50 Hz: slower than the game", 20'000, 0, 500},
    };
    for (const Case& c : cases) {
        FakeClock clock;
        FramePacer pacer(clock);
        int frames = 0;
        for (std::uint64_t k = 0; k * c.periodUs < 10'000'000; ++k) {
            clock.now = kOrigin + k * c.periodUs + (k % 2 ? c.jitterUs : 0);
            if (!pacer.due(4000)) continue;
            ++frames;
            clock.now += 2000;  // the frame's work
            pacer.ran();
        }
        EXPECT_NEAR(frames, c.expected, 2) << c.name;
    }
}

}  // namespace
}  // namespace kav
