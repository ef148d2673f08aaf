// How the game writes numbers on screen.
#pragma once

#include <string>

namespace kav {

// The value rounded to the nearest at its last decimal (halves away from zero),
// with that many decimals (no point when decimals is 0), left-padded with spaces
// to at least `places` digits before the point.
std::string formatNumber(double value, int places, int decimals);

// Milliseconds as seconds with three decimals. The count is rounded to whole
// milliseconds first, so a carry reaches the seconds and never shows 1000 ms.
std::string secondsText(double ms, int places);

// Milliseconds as minutes:seconds.milliseconds, whole hours dropped, seconds
// always two digits and milliseconds three. Rounded to whole milliseconds
// before the split, so 59999.6 reads 1:00.000.
std::string raceTimeText(double ms);

// A plain whole number, as attempt numbers are written.
std::string plainNumber(double value);

}  // namespace kav
