// The suspension as the window loop sees it, fed with SDL's own events, and the
// game clock that stands still meanwhile.
#include "platform/sdl/suspension.h"

#include <gtest/gtest.h>

#include <vector>

namespace kav {
namespace {

SDL_Event windowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    return e;
}

SDL_Event appEvent(SDL_EventType type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

TEST(Suspension, FollowsTheWindowAndTheApp) {
    const SDL_Event minimised = windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    const SDL_Event restored = windowEvent(SDL_WINDOWEVENT_RESTORED);
    const SDL_Event maximised = windowEvent(SDL_WINDOWEVENT_MAXIMIZED);
    const SDL_Event hidden = windowEvent(SDL_WINDOWEVENT_HIDDEN);
    const SDL_Event shown = windowEvent(SDL_WINDOWEVENT_SHOWN);
    const SDL_Event exposed = windowEvent(SDL_WINDOWEVENT_EXPOSED);
    const SDL_Event focusLost = windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    const SDL_Event willBack = appEvent(SDL_APP_WILLENTERBACKGROUND);
    const SDL_Event didBack = appEvent(SDL_APP_DIDENTERBACKGROUND);
    const SDL_Event willFore = appEvent(SDL_APP_WILLENTERFOREGROUND);
    const SDL_Event didFore = appEvent(SDL_APP_DIDENTERFOREGROUND);
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        bool suspended;
    } cases[] = {
        {"focus lost", {focusLost}, false},
        {"minimised by a window manager", {hidden, minimised, focusLost}, true},
        {"restored", {hidden, minimised, focusLost, restored, shown, exposed}, false},
        {"mapped again but still minimised", {hidden, minimised, shown}, true},
        {"unmapped", {hidden}, true},
        {"mapped again", {hidden, shown}, false},
        {"exposed while unmapped", {hidden, exposed}, true},
        {"minimised then maximised", {minimised, maximised}, false},
        {"going to the background", {willBack}, true},
        {"in the background", {willBack, didBack}, true},
        {"about to come back", {willBack, didBack, willFore}, true},
        {"back in the foreground", {willBack, didBack, willFore, didFore}, false},
        {"back in front but minimised", {minimised, willBack, didFore}, true},
    };
    for (const Case& c : cases) {
        Suspension s;
        for (const SDL_Event& e : c.events) s.feed(e);
        EXPECT_EQ(s.suspended(), c.suspended) << c.name;
    }
}

// What the loop runs for a list of event batches, one batch before each turn:
// 'r' a frame that found the game running, 's' one that saw the suspension,
// '-' a turn spent waiting for events.
std::string turns(const std::vector<std::vector<SDL_Event>>& batches) {
    Suspension s;
    std::string out;
    for (const std::vector<SDL_Event>& batch : batches) {
        for (const SDL_Event& e : batch) s.feed(e);
        if (s.idle()) {
            out += '-';
            continue;
        }
        out += s.suspended() ? 's' : 'r';
        s.frameRan();
    }
    return out;
}

TEST(Suspension, TheGameSeesItInOneFrameThenNothingRuns) {
    const SDL_Event minimised = windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    const SDL_Event restored = windowEvent(SDL_WINDOWEVENT_RESTORED);
    const SDL_Event hidden = windowEvent(SDL_WINDOWEVENT_HIDDEN);
    const SDL_Event shown = windowEvent(SDL_WINDOWEVENT_SHOWN);
    const SDL_Event moved = windowEvent(SDL_WINDOWEVENT_MOVED);
    EXPECT_EQ(turns({{}, {hidden, minimised}, {}, {moved}, {}, {restored, shown}, {}}), "rs---rr");
    // Back in the same batch: no frame is lost and none sees a suspension.
    EXPECT_EQ(turns({{}, {minimised, restored}, {}}), "rrr");
    // Each suspension gets its own frame.
    EXPECT_EQ(turns({{minimised}, {}, {restored}, {hidden}, {}, {shown}}), "s-rs-r");
    // Coming back takes both events when the window was unmapped and minimised.
    EXPECT_EQ(turns({{hidden, minimised}, {restored}, {}, {shown}}), "s--r");
}

TEST(GameClock, LeavesOutTheTimeSpentSuspended) {
    GameClock clock(1'000'000);
    clock.beginFrame(1'000'000);
    EXPECT_EQ(clock.lastFrameUs(), GameClock::kNominalFrameUs);  // nothing measured yet
    clock.beginFrame(1'016'000);
    EXPECT_EQ(clock.lastFrameUs(), 16'000u);
    EXPECT_EQ(clock.millis(1'020'000), 20u);

    // Away for eight seconds, from the end of a frame begun at 1.032 s.
    clock.beginFrame(1'032'000);
    clock.stop(1'048'000);
    EXPECT_EQ(clock.millis(5'000'000), 48u);
    clock.go(9'048'000);
    clock.beginFrame(9'049'000);
    EXPECT_EQ(clock.millis(9'049'000), 49u);
    // The frame that spanned the wait counts only its running time.
    EXPECT_EQ(clock.lastFrameUs(), 17'000u);

    // Stopping and going twice counts once.
    clock.stop(10'000'000);
    clock.stop(11'000'000);
    clock.go(12'000'000);
    clock.go(13'000'000);
    EXPECT_EQ(clock.millis(13'000'000), 2000u);  // 9 s running before, 1 s after
}

}  // namespace
}  // namespace kav
