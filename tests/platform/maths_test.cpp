/*
 * Checks the portable sine, cosine, arctangent and hypotenuse in two ways. Dense or random
 * arguments go through the function and through a long double reference, and UlpError keeps the
 * worst error of each series with its argument, to be held against kMaxUlps at the end. A table
 * then demands exact results on the axes, the diagonals and other values that doubles can hold.
 * The references are only better than the results where long double is wider than double, so the
 * accuracy tests depend on a platform where it is.
 */
#include "platform/portable/maths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace kav {
namespace {

// Errors in ulps of the double nearest the reference, measured in long double.
class UlpError {
public:
    void add(double got, long double want, double at) {
        const double nearest = static_cast<double>(want);
        // One ulp is the gap from the nearest double to the next one away from zero: 2^-52 for a
        // reference of 1. A reference of zero has no such scale, so the smallest denormal,
        // 2^-1074, is used.
        const long double ulp =
            nearest == 0 ? std::ldexp(1.0L, -1074)
                         : static_cast<long double>(std::nextafter(std::fabs(nearest), HUGE_VAL)) - std::fabs(nearest);
        const double e = static_cast<double>(std::fabs(static_cast<long double>(got) - want) / ulp);
        // Only a strictly greater error replaces the old one, so at_ keeps the first argument that
        // reached the worst.
        if (e > worst_) {
            worst_ = e;
            at_ = at;
        }
    }
    double worst() const { return worst_; }
    double at() const { return at_; }

private:
    double worst_ = 0, at_ = 0;
};

constexpr long double kPi = 3.141592653589793238462643383279502884L;

// sin of d degrees in long double, folded exactly first so that the reference
// itself keeps its precision near the axes.
long double sinDegRef(long double d) {
    // The sign is kept apart while the angle is folded into 0 to 90. For 300: less 180 is 120 with
    // the sign turned, mirrored it is 60, and the result is -sin 60. 90 and 0 skip std::sin, since
    // a rounded pi would keep them from being exact.
    bool negative = d < 0;
    long double w = std::fmod(std::fabs(d), 360.0L);
    if (w >= 180) {
        w -= 180;
        negative = !negative;
    }
    if (w > 90) w = 180 - w;
    const long double v = w == 90 ? 1 : w == 0 ? 0 : std::sin(w * (kPi / 180));
    return negative ? -v : v;
}
// Cosine is even, so the sign is dropped, and the rest is folded to 0 to 180 and read as a sine:
// 300 becomes 60, then the sine of 30, one half.
long double cosDegRef(long double d) {
    long double w = std::fmod(std::fabs(d), 360.0L);
    if (w > 180) w = 360 - w;
    return sinDegRef(90 - w);
}

// Within 0.6 ulp: all but a few results in a thousand are the nearest double,
// and none is more than one ulp off.
constexpr double kMaxUlps = 0.6;

TEST(PortableMaths, SineAndCosineAreAccurateOnADenseTable) {
    UlpError s, c, big;
    for (int i = -400000; i <= 400000; ++i) {
        const double x = i * 0.00025 * 3.3;  // about +-330 radians, many turns
        s.add(maths::sin(x), std::sin(static_cast<long double>(x)), x);
        c.add(maths::cos(x), std::cos(static_cast<long double>(x)), x);
    }
    std::mt19937_64 gen(7);
    std::uniform_real_distribution<double> mantissa(-2, 2);
    for (int i = 0; i < 20000; ++i) {
        // The exponent runs from 0 to 999, so the arguments reach about 2^1000, where a reduction
        // with a rounded pi would lose every digit. Sine and cosine share one record here.
        const double x = std::ldexp(mantissa(gen), i % 1000);  // the exact reduction's range
        big.add(maths::sin(x), std::sin(static_cast<long double>(x)), x);
        big.add(maths::cos(x), std::cos(static_cast<long double>(x)), x);
    }
    EXPECT_LT(s.worst(), kMaxUlps) << "sin at " << s.at();
    EXPECT_LT(c.worst(), kMaxUlps) << "cos at " << c.at();
    EXPECT_LT(big.worst(), kMaxUlps) << "sin or cos at " << big.at();
}

TEST(PortableMaths, DegreeSineAndCosineAreAccurateOnAHundredthDegreeGrid) {
    UlpError s, c;
    for (int i = -72000; i <= 72000; ++i) {
        // Dividing gives the double nearest to each hundredth and keeps whole degrees exact, which
        // multiplying by 0.01 would not. The grid covers two turns either way.
        const double d = i / 100.0;
        s.add(maths::sinDeg(d), sinDegRef(d), d);
        c.add(maths::cosDeg(d), cosDegRef(d), d);
    }
    for (int i = 1; i < 20000; ++i) {
        const double d = i * 0.0372 + 1e6;  // far from the first turn
        s.add(maths::sinDeg(d), sinDegRef(d), d);
        c.add(maths::cosDeg(d), cosDegRef(d), d);
    }
    EXPECT_LT(s.worst(), kMaxUlps) << "sinDeg at " << s.at();
    EXPECT_LT(c.worst(), kMaxUlps) << "cosDeg at " << c.at();
}

TEST(PortableMaths, ArctangentAndHypotenuseAreAccurate) {
    UlpError a, ad, h;
    std::mt19937_64 gen(11);
    std::uniform_real_distribution<double> u(-1000, 1000);
    for (int i = 0; i < 300000; ++i) {
        double y = u(gen), x = u(gen);
        // The two conditions overlap: every fifteenth pair has both values scaled down, the others
        // one or neither, so points near both axes are met.
        if (i % 3 == 0) y *= 1e-6;  // near the axis
        if (i % 5 == 0) x *= 1e-9;
        const long double want = std::atan2(static_cast<long double>(y), static_cast<long double>(x));
        a.add(maths::atan2(y, x), want, y);
        ad.add(maths::atan2Deg(y, x), want * (180 / kPi), y);
        h.add(maths::hypot(x, y), std::sqrt(static_cast<long double>(x) * x + static_cast<long double>(y) * y), x);
        // Squaring values of this size overflows a double, and squaring the tiny ones gives zero,
        // so hypot has to scale. The reference squares in long double, whose exponent range has to
        // hold about 1e606. The products are rounded to double first, so both sides get the same
        // input.
        const double big = 1e300, tiny = 1e-300;
        h.add(maths::hypot(x * big, y * big),
              std::sqrt(static_cast<long double>(x * big) * (x * big) + static_cast<long double>(y * big) * (y * big)), x);
        h.add(maths::hypot(x * tiny, y * tiny),
              std::sqrt(static_cast<long double>(x * tiny) * (x * tiny) + static_cast<long double>(y * tiny) * (y * tiny)),
              x);
    }
    EXPECT_LT(a.worst(), kMaxUlps) << "atan2 at y " << a.at();
    EXPECT_LT(ad.worst(), kMaxUlps) << "atan2Deg at y " << ad.at();
    EXPECT_LT(h.worst(), kMaxUlps) << "hypot at x " << h.at();
}

TEST(PortableMaths, ExactWhereTheGameReliesOnIt) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        double got, want;
    } cases[] = {
        // The axes, however many turns away and from either side.
        {"sinDeg 0", maths::sinDeg(0), 0},
        {"sinDeg 90", maths::sinDeg(90), 1},
        {"sinDeg 180", maths::sinDeg(180), 0},
        {"sinDeg 270", maths::sinDeg(270), -1},
        {"sinDeg -90", maths::sinDeg(-90), -1},
        {"sinDeg 360e6 + 90", maths::sinDeg(360e6 + 90), 1},
        {"cosDeg 0", maths::cosDeg(0), 1},
        {"cosDeg 90", maths::cosDeg(90), 0},
        {"cosDeg 180", maths::cosDeg(180), -1},
        {"cosDeg 270", maths::cosDeg(270), 0},
        {"cosDeg -180", maths::cosDeg(-180), -1},
        {"cosDeg 720", maths::cosDeg(720), 1},
        // Values that are doubles come out as themselves.
        {"sinDeg 30", maths::sinDeg(30), 0.5},
        {"sinDeg 150", maths::sinDeg(150), 0.5},
        {"sinDeg 210", maths::sinDeg(210), -0.5},
        {"cosDeg 60", maths::cosDeg(60), 0.5},
        {"cosDeg 300", maths::cosDeg(300), 0.5},
        {"sinDeg 45 is cosDeg 45", maths::sinDeg(45), maths::cosDeg(45)},
        {"sinDeg 330 is -sinDeg 30", maths::sinDeg(330), -0.5},
        {"sin 0", maths::sin(0), 0},
        {"cos 0", maths::cos(0), 1},
        {"sin of a tiny x is x", maths::sin(1e-200), 1e-200},
        // Directions along the axes and the diagonals.
        {"atan2Deg right", maths::atan2Deg(0, 5), 0},
        {"atan2Deg up", maths::atan2Deg(5, 0), 90},
        {"atan2Deg left", maths::atan2Deg(0, -5), 180},
        {"atan2Deg down", maths::atan2Deg(-5, 0), -90},
        {"atan2Deg diagonal", maths::atan2Deg(3, 3), 45},
        {"atan2Deg second diagonal", maths::atan2Deg(3, -3), 135},
        {"atan2Deg third diagonal", maths::atan2Deg(-3, -3), -135},
        {"atan2Deg of infinities", maths::atan2Deg(inf, -inf), 135},
        {"atan2 up", maths::atan2(1, 0), static_cast<double>(kPi / 2)},
        {"atan2 left", maths::atan2(0, -1), static_cast<double>(kPi)},
        {"hypot 3 4", maths::hypot(3, 4), 5},
        {"hypot on an axis", maths::hypot(-7.25, 0), 7.25},
        {"hypot far apart", maths::hypot(1e20, 1), 1e20},
        {"hypot of huge", maths::hypot(3e307, 4e307), 5e307},
        {"hypot with infinity", maths::hypot(std::nan(""), -inf), inf},
    };
    // Compared with no tolerance. Equality takes -0 for 0 and never holds for NaN, so signs of
    // zero and NaN results are checked separately below.
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    // Signs of zero as C's atan2 gives them, and no sign on the axes' zeros.
    EXPECT_TRUE(std::signbit(maths::atan2Deg(-0.0, 5)));
    // The sign of a zero y picks the side of the cut: the table has 180 for +0 and a negative x,
    // and -0 gives -180.
    EXPECT_EQ(maths::atan2Deg(-0.0, -5), -180);
    EXPECT_FALSE(std::signbit(maths::sinDeg(-180)));
    EXPECT_FALSE(std::signbit(maths::cosDeg(-90)));
    // Angles that are not finite have no sine or cosine, so they give NaN. atan2Deg does accept
    // infinities, as the table's 135 shows, but not a NaN.
    for (double bad : {std::nan(""), inf, -inf}) {
        EXPECT_TRUE(std::isnan(maths::sin(bad)));
        EXPECT_TRUE(std::isnan(maths::cosDeg(bad)));
    }
    EXPECT_TRUE(std::isnan(maths::atan2Deg(std::nan(""), 1)));
}

}  // namespace
}  // namespace kav
