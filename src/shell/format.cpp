#include "shell/format.h"

#include <cmath>
#include <cstdio>

namespace kav {

namespace {

std::string padded(std::string s, int places) {
    std::size_t point = s.find('.');
    std::size_t intDigits = point == std::string::npos ? s.size() : point;
    if (!s.empty() && s[0] == '-') --intDigits;
    if (static_cast<int>(intDigits) < places) s.insert(0, places - intDigits, ' ');
    return s;
}

}  // namespace

std::string formatNumber(double value, int places, int decimals) {
    if (decimals < 0) decimals = 0;
    char buf[400];
    // Scaling first rounds what the player reads as 0.9995 up, where printf
    // alone would round the binary value just below it down.
    double scaled = std::round(value * std::pow(10.0, decimals));
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 1e300) {
        std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
        return padded(buf, places);
    }
    if (scaled == 0) scaled = 0;  // no "-0"
    std::snprintf(buf, sizeof buf, "%.0f", std::fabs(scaled));
    std::string digits = buf;
    if (decimals > 0) {
        if (static_cast<int>(digits.size()) <= decimals)
            digits.insert(0, decimals + 1 - digits.size(), '0');
        digits.insert(digits.size() - decimals, ".");
    }
    if (scaled < 0) digits.insert(0, "-");
    return padded(digits, places);
}

std::string secondsText(double ms, int places) {
    return formatNumber(std::round(ms) / 1000, places, 3);
}

std::string raceTimeText(double ms) {
    double t = std::isfinite(ms) ? std::round(ms) : 0;
    double rest = std::fmod(t, 3600000);  // exact, where t - floor(t / h) * h is not
    if (rest < 0) rest += 3600000;
    double minutes = std::floor(rest / 60000);
    rest -= minutes * 60000;
    double seconds = std::floor(rest / 1000);
    double millis = rest - seconds * 1000;
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f:%02.0f.%03.0f", minutes, seconds, millis);
    return buf;
}

std::string plainNumber(double value) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", value);
    return buf;
}

}  // namespace kav
