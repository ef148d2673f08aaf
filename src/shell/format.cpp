#include "shell/format.h"

#include <cmath>
#include <cstdio>

namespace kav {

std::string formatNumber(double value, int places, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string s = buf;
    std::size_t point = s.find('.');
    std::size_t intDigits = point == std::string::npos ? s.size() : point;
    if (static_cast<int>(intDigits) < places) s.insert(0, places - intDigits, ' ');
    return s;
}

std::string raceTimeText(double ms) {
    double t = std::floor(ms);
    double rest = t - std::floor(t / 3600000) * 3600000;
    double minutes = std::floor(rest / 60000);
    rest -= minutes * 60000;
    double seconds = std::floor(rest / 1000);
    double millis = rest - seconds * 1000;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f:%02.0f.%03.0f", minutes, seconds, millis);
    return buf;
}

std::string plainNumber(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", value);
    return buf;
}

}  // namespace kav
