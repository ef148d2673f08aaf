// The rules of the 1500 m that need no entity: the arrow buttons' turn tables
// and the speed model.
#pragma once

namespace kav {

// The four turn tables, named as seen from the bottom edge.
enum class Arrow { Up, Down, Left, Right };

// What one counted touch does to a runner facing `direction` (0, 45, ... 315)
// in `sector` (1 bottom straight, 2 top straight, 0 a bend).
struct Turn {
    bool effect = false;    // false: the row does nothing at all
    double direction = 0;   // the new direction, when there is an effect
    bool start = false;     // sets a waiting runner going
};
Turn turnRunner(Arrow table, double direction, double sector);

// One frame of a runner's speed value in its run state (-1 waiting, 0
// running, 1 blocked).
double nextSpeedValue(double speed, double stopped);

}  // namespace kav
