// Degrees, counter-clockwise, 0 pointing right, with y growing downward.
#pragma once

#include <cmath>

namespace kav {

inline double wrapDegrees(double d) {
    d = std::fmod(d, 360.0);
    if (d < 0) d += 360.0;
    if (d >= 360.0) d -= 360.0;  // fmod of a tiny negative can round up to 360
    return d;
}

// Exact at the axes, so that a move straight up has no sideways drift.
inline double dcos(double deg) {
    double d = wrapDegrees(deg);
    if (d == 0) return 1;
    if (d == 90 || d == 270) return 0;
    if (d == 180) return -1;
    return std::cos(d * M_PI / 180.0);
}

inline double dsin(double deg) {
    double d = wrapDegrees(deg);
    if (d == 0 || d == 180) return 0;
    if (d == 90) return 1;
    if (d == 270) return -1;
    return std::sin(d * M_PI / 180.0);
}

}  // namespace kav
