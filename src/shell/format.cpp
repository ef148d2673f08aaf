#include "shell/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "platform/portable/number_text.h"

namespace kav {

namespace {

std::string padded(std::string s, int places) {
    std::size_t point = s.find('.');
    std::size_t intDigits = point == std::string::npos ? s.size() : point;
    if (!s.empty() && s[0] == '-') --intDigits;
    if (static_cast<int>(intDigits) < places) s.insert(0, places - intDigits, ' ');
    return s;
}

// Whole values below this are written as their exact digits, as "%.0f" would
// write them, without going through printf: clocks are written every frame.
constexpr double kExactWhole = 1e18;

// 10^n as the nearest double, as a correctly rounded pow(10, n) gives it.
double powerOfTen(int n) {
    static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (n < static_cast<int>(std::size(kExact))) return kExact[n];
    char text[16] = "1e";
    const auto end = std::to_chars(text + 2, text + sizeof text, n).ptr;
    double v = 0;
    fromChars(text, end, v);  // infinity past the largest double
    return v;
}

// The digits of a whole value in [0, kExactWhole), zero-padded to `width`.
std::size_t wholeDigits(char* out, double v, std::size_t width) {
    char tmp[24];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, static_cast<unsigned long long>(v));
    auto n = static_cast<std::size_t>(r.ptr - tmp);
    std::size_t pad = width > n ? width - n : 0;
    std::memset(out, '0', pad);
    std::memcpy(out + pad, tmp, n);
    return pad + n;
}

std::string formatNumberPrintf(double value, int places, int decimals, double scaled) {
    char buf[400];
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 1e300) {
        std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
        return padded(buf, places);
    }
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

}  // namespace

std::string formatNumber(double value, int places, int decimals) {
    if (decimals < 0) decimals = 0;
    // Scaling first rounds what the player reads as 0.9995 up, where printf
    // alone would round the binary value just below it down.
    double scaled = std::round(value * powerOfTen(decimals));
    if (scaled == 0) scaled = 0;  // no "-0"
    const double mag = std::fabs(scaled);
    if (!(mag < kExactWhole) || decimals > 24 || places > 64)
        return formatNumberPrintf(value, places, decimals, scaled);
    // Sign, whole part, point and decimals, then spaces before them all.
    char digits[48];
    const auto d = static_cast<std::size_t>(decimals);
    std::size_t n = wholeDigits(digits, mag, d > 0 ? d + 1 : 1);
    std::size_t whole = n - d;
    char out[160];
    std::size_t at = 0;
    if (places > 0 && static_cast<std::size_t>(places) > whole) {
        std::memset(out, ' ', places - whole);
        at = places - whole;
    }
    if (scaled < 0) out[at++] = '-';
    std::memcpy(out + at, digits, whole);
    at += whole;
    if (d > 0) {
        out[at++] = '.';
        std::memcpy(out + at, digits + whole, d);
        at += d;
    }
    return std::string(out, at);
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
    if (!std::signbit(minutes) && !std::signbit(seconds) && !std::signbit(millis)) {
        char out[48];
        std::size_t at = wholeDigits(out, minutes, 1);
        out[at++] = ':';
        at += wholeDigits(out + at, seconds, 2);
        out[at++] = '.';
        at += wholeDigits(out + at, millis, 3);
        return std::string(out, at);
    }
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f:%02.0f.%03.0f", minutes, seconds, millis);
    return buf;
}

std::string plainNumber(double value) {
    if (std::floor(value) == value && std::fabs(value) < kExactWhole && !std::signbit(value)) {
        char out[24];
        return std::string(out, wholeDigits(out, value, 1));
    }
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", value);
    return buf;
}

}  // namespace kav
