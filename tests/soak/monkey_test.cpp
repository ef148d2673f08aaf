// A monkey on the touch screen: seeded random touches, drags and releases,
// half of them aimed at whatever is on screen, so that it finds its way
// through the menus, the events, their pause and result buttons. After every
// frame the game's state must still make sense.
//
// KAV_SOAK_FRAMES sets the length (the suite's run is short) and
// KAV_SOAK_SEED the seed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "state/records.h"
#include "support/harness.h"

namespace kav::test {
namespace {

std::uint64_t fromEnvironment(const char* name, std::uint64_t otherwise) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : otherwise;
}

class Monkey {
public:
    Monkey(Harness& h, std::uint64_t seed) : h_(h), rng_(seed) {}

    // One frame's worth of fiddling, then the frame.
    void frame() {
        const double r = real(0, 1);
        if (r < 0.2) {
            aimAtSomething();
        } else if (r < 0.28) {
            const int p = point();
            h_.a.touch(p, real(-40, 840), real(-40, 1320));
            holdFor(p);
        } else if (r < 0.4) {
            const int p = point();
            if (down_.count(p)) h_.a.drag(p, real(-40, 840), real(-40, 1320));
        } else if (r < 0.45) {
            h_.a.release(point());
        }
        h_.a.step();
        for (auto it = down_.begin(); it != down_.end();) {
            if (--it->second <= 0) {
                h_.a.release(it->first);
                it = down_.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    // A touch on a random entity that has a box, as a finger would land on a button.
    void aimAtSomething() {
        World& w = h_.world();
        std::vector<Box> boxes;
        for (const auto& e : w.entities())
            if (e->alive() && e->active())
                if (auto b = w.box(*e)) boxes.push_back(*b);
        if (boxes.empty()) return;
        const Box& b = boxes[std::uniform_int_distribution<std::size_t>(0, boxes.size() - 1)(rng_)];
        const int p = point();
        h_.a.touch(p, real(b.left, b.right + 1), real(b.top, b.bottom + 1));
        holdFor(p);
    }
    void holdFor(int p) { down_[p] = std::uniform_int_distribution<int>(1, 6)(rng_); }
    int point() { return std::uniform_int_distribution<int>(0, 4)(rng_); }
    double real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }

    Harness& h_;
    std::mt19937_64 rng_;
    std::map<int, int> down_;  // touch point: frames left to hold
};

// What must hold after every frame; empty when it does.
class Invariants {
public:
    std::string check(const std::string& scene, const GameState& s) {
        std::string bad;
        s.forEachNumber([&](const char* name, double v) {
            if (!std::isfinite(v) && bad.empty()) bad = std::string(name) + " is not finite";
        });
        if (!bad.empty()) return bad;
        if (chosen_ && !s.playersChosen()) return "players went back to " + std::to_string(s.players);
        if (!chosen_ && s.players != 0 && !s.playersChosen()) return "players is " + std::to_string(s.players);
        chosen_ = chosen_ || s.playersChosen();

        const double e = s.eventstate;
        if (scene == "rm_Event1" || scene == "rm_Event4") {
            if (e != std::floor(e) || e < -1 || e > 6) return "race eventstate " + std::to_string(e);
        } else if (scene == "rm_Event2" || scene == "rm_Event3") {
            if (e != std::floor(e) || e < 0 || e > 4) return "field eventstate " + std::to_string(e);
        }

        // Times only ever get shorter, distances longer; a slow first 1500 m
        // replaces "no record" with its time, however long.
        if (s.event1record > last_.event1record) return "100 m record got worse";
        if (s.event4record > last_.event4record && last_.event4record != kNoRaceRecord)
            return "1500 m record got worse";
        if (s.event4record == kNoRaceRecord && last_.event4record != kNoRaceRecord)
            return "1500 m record went back to none";
        if (s.event2record < last_.event2record) return "discus record got worse";
        if (s.event3record < last_.event3record) return "long jump record got worse";
        for (int event = 1; event <= 4; ++event) {
            const double rec[] = {s.event1record, s.event2record, s.event3record, s.event4record};
            const double none = event == 1 || event == 4 ? kNoRaceRecord : kNoFieldRecord;
            if (rec[event - 1] != none && !isPossibleRecord(event, rec[event - 1]))
                return "impossible record for event " + std::to_string(event);
        }
        last_ = s;
        return {};
    }

private:
    bool chosen_ = false;
    GameState last_;
};

TEST(MonkeySoak, RandomTouchesOverEverySceneKeepTheStateSound) {
    const std::uint64_t frames = fromEnvironment("KAV_SOAK_FRAMES", 60000);
    const std::uint64_t seed = fromEnvironment("KAV_SOAK_SEED", 1);
    TempDir dir;
    Harness h(dir.path());
    Monkey monkey(h, seed);
    Invariants invariants;
    std::set<std::string> scenes;
    bool paused = false, resultShown = false;

    for (std::uint64_t f = 0; f < frames; ++f) {
        monkey.frame();
        const std::string scene = h.scene();
        scenes.insert(scene);
        paused = paused || h.s().gamepaused == 1;
        resultShown = resultShown || h.count("obj_RestartBtn") > 0;
        const std::string bad = invariants.check(scene, h.s());
        ASSERT_EQ(bad, "") << "frame " << h.a.frames() << " in " << scene << ", seed " << seed;
    }
    if (frames < 60000) return;
    for (const char* scene : {"rm_MainMenu", "rm_EventsMenu", "rm_Records", "rm_Event1", "rm_Event2", "rm_Event3",
                              "rm_Event4"})
        EXPECT_TRUE(scenes.count(scene)) << scene << " never reached";
    EXPECT_TRUE(paused) << "never paused";
    EXPECT_TRUE(resultShown) << "no event ever ended";
}

}  // namespace
}  // namespace kav::test
