// Plays the 1500 m as a steady player would: one glance a frame at the runner,
// one tap of the arrow that turns it towards the lane's middle line, round the
// track counter-clockwise.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "middle/steering.h"
#include "middle/track_art.h"
#include "platform/portable/maths.h"
#include "play/session.h"

namespace kav::play {

struct ArrowPad {
    double at[4][2];  // Up, Down, Left, Right tables, in canvas points
};
// Player 1's pad and player 2's (named by the table each button applies).
inline constexpr ArrowPad kPad1{{{400, 1010}, {400, 1180}, {224, 1088}, {576, 1088}}};
inline constexpr ArrowPad kPad2{{{400, 100}, {400, 270}, {224, 192}, {576, 192}}};
inline const ArrowPad& padOf(int player) { return player == 1 ? kPad1 : kPad2; }

inline double angleGap(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360 - d);
}

// The lane's middle line, and the lines two runners keep to side by side.
inline constexpr double kMiddleLine = (track::kInner + track::kOuter) / 2;
inline constexpr double kInsideLine = 135, kOutsideLine = 160;

// The heading that keeps a runner at (x, y) on the line `line` pixels out
// from the spine.
inline double wantedHeading(double x, double y, double line) {
    using namespace track;
    double sx = std::clamp(x, kAt.x - kSpineHalf, kAt.x + kSpineHalf);
    double vx = x - sx, vy = y - kSpineY;
    double around = maths::atan2Deg(-vy, vx);  // where the runner is, seen from the spine
    double out = maths::hypot(vx, vy) - line;
    // Drifting out, lean in (to the runner's left, counter-clockwise).
    double heading = around + 90 + std::clamp(out * 3, -40.0, 40.0);
    return std::fmod(std::round(heading / 45) * 45 + 720, 360);
}

class Driver {
public:
    Driver(Session& h, int player, double line = kMiddleLine) : h_(h), player_(player), line_(line) {}

    Entity* runner() { return h_.first("obj_1500mRunnerP" + std::to_string(player_)); }

    double sector() {
        FieldList f;
        runner()->describe(f);
        return f.at(0).second;
    }

    // The arrow to tap this frame, or -1: the one whose table brings the
    // runner nearest the wanted heading, if any brings it nearer.
    int choose() {
        Entity* r = runner();
        if (!r) return -1;
        double want = wantedHeading(r->x, r->y, line_);
        double best = angleGap(r->direction(), want);
        int pick = -1;
        for (int a = 0; a < 4; ++a) {
            Turn t = turnRunner(static_cast<Arrow>(a), r->direction(), sector());
            if (!t.effect) continue;
            double gap = angleGap(t.direction, want);
            if (gap < best) best = gap, pick = a;
        }
        return pick;
    }

    // Taps the chosen arrow, if any, with touch point `point`, for the frame to come.
    void touch(int point) {
        int a = choose();
        touched_ = a >= 0 ? point : -1;
        if (a >= 0) h_.a.touch(point, padOf(player_).at[a][0], padOf(player_).at[a][1]);
    }
    void release() {
        if (touched_ >= 0) h_.a.release(touched_);
        touched_ = -1;
    }
    // Sets a waiting runner going with the arrow that starts it facing as it does.
    void start(int point) {
        Entity* r = runner();
        for (int a : {2, 3})  // Left, Right
            if (turnRunner(static_cast<Arrow>(a), r->direction(), sector()).start) {
                h_.a.touch(point, padOf(player_).at[a][0], padOf(player_).at[a][1]);
                touched_ = point;
                return;
            }
    }

private:
    Session& h_;
    int player_;
    double line_;
    int touched_ = -1;
};

}  // namespace kav::play
