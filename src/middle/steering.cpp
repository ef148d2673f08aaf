/*
 * Works out a runner's turns and speed from its arguments alone, keeping no state, so the caller
 * stores the results. A touch is looked up by arrow and heading, with the sector barring some
 * turns on the straights; the speed moves by one small step per call.
 */
#include "middle/steering.h"

#include <cmath>

namespace kav {

Turn turnRunner(Arrow table, double direction, double sector) {
    // Rounds before comparing, so 44.6 counts as 45, and 360 becomes 0. A negative heading stays
    // negative, matches no case and gets no turn.
    const int d = static_cast<int>(std::lround(direction)) % 360;
    const bool bottom = sector == 1, top = sector == 2;
    auto to = [](double dir, bool start = false) { return Turn{true, dir, start}; };
    const Turn none{};
    switch (table) {
        case Arrow::Up:
            switch (d) {
                case 0: return to(45);
                case 45: return to(90);
                case 135: return to(90);
                case 180: return to(135);
                default: return none;
            }
        case Arrow::Down:
            switch (d) {
                case 0: return to(315);
                case 180: return to(225);
                case 225: return to(270);
                case 315: return to(270);
                default: return none;
            }
        case Arrow::Left:
            // On the bottom straight no turn points a runner back along it.
            switch (d) {
                case 90: return to(135, true);
                case 135: return to(bottom ? 135 : 180, true);
                // An unchanged heading still counts as an effect here, because the touch can set a
                // waiting runner going.
                case 180: return to(180, true);
                case 225: return to(bottom ? 225 : 180, true);
                case 270: return to(225, true);
                default: return none;
            }
        case Arrow::Right:
            // Nor on the top straight.
            switch (d) {
                case 0: return to(0, true);
                case 45: return to(top ? 45 : 0, true);
                case 90: return to(45, true);
                case 270: return to(315, true);
                case 315: return to(top ? 315 : 0, true);
                default: return none;
            }
    }
    return none;
}

double nextSpeedValue(double speed, double stopped) {
    if (stopped == 1) {
        speed -= speed > 7 ? 0.03 : 0.02;
        if (speed < 1) speed = 1;
    } else if (stopped == 0) {
        // Gains shrink as the speed rises: from 1 it takes about 100 frames to reach 3, 400 more
        // to reach 7 and some 430 more to reach 10. Any state other than 0 or 1 leaves the speed
        // alone.
        speed += speed < 3 ? 0.02 : speed > 7 ? 0.007 : 0.01;
        if (speed > 10) speed = 10;
    }
    return speed;
}

}  // namespace kav
