// Degrees, counter-clockwise, 0 pointing right, with y growing downward.
#pragma once

#include <cmath>

#include "platform/portable/maths.h"

namespace kav {

inline double wrapDegrees(double d) {
    d = std::fmod(d, 360.0);
    if (d < 0) d += 360.0;
    if (d >= 360.0) d -= 360.0;  // fmod of a tiny negative can round up to 360
    return d;
}

// Exact at the axes, so that a move straight up has no sideways drift; the
// same bits on every build.
inline double dcos(double deg) { return maths::cosDeg(deg); }
inline double dsin(double deg) { return maths::sinDeg(deg); }

}  // namespace kav
