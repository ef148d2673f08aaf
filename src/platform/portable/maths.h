// The game's own trigonometry. The C libraries of the systems the game is
// built for round sin, cos, atan2 and hypot differently in the last bit, and
// the motion stage feeds those bits back into positions frame after frame:
// a session recorded on one build would drift when replayed on another. These
// are built from the basic operations alone, which IEEE 754 specifies to the
// bit, so every build gives the same answers. All stay within about half an
// ulp of the true value (a few results in a hundred are one ulp off the
// nearest).
//
// Contracted multiply-adds would change the bits again: the build turns them
// off everywhere (-ffp-contract=off).
#pragma once

namespace kav::maths {

// Radians.
double sin(double x);
double cos(double x);
// The angle of (x, y) in (-pi, pi], with C's atan2 signs for zeros and
// infinities.
double atan2(double y, double x);

// Degrees. Exact at the axes: sinDeg(90) is 1 and cosDeg(90) is 0, and
// atan2Deg of a point on an axis or a diagonal is a whole 0, 45, 90, 135
// or 180 with its sign.
double sinDeg(double degrees);
double cosDeg(double degrees);
double atan2Deg(double y, double x);

// sqrt(x * x + y * y) without overflow or underflow on the way.
double hypot(double x, double y);

}  // namespace kav::maths
