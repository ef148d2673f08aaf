// How the game writes numbers on screen.
#pragma once

#include <string>

namespace kav {

// The value rounded at its last decimal, with that many decimals (no point when
// decimals is 0), left-padded with spaces to at least `places` digits before
// the point.
std::string formatNumber(double value, int places, int decimals);

// Milliseconds as minutes:seconds.milliseconds, whole hours dropped, seconds
// always two digits and milliseconds three.
std::string raceTimeText(double ms);

// A plain whole number, as attempt numbers are written.
std::string plainNumber(double value);

}  // namespace kav
