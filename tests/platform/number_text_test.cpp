/*
 * Checks toChars and fromChars against tables of expected results and against std::to_chars over a
 * large set of doubles. The two string helpers write into buffers of the same size, so that the
 * portable text and the standard text can be compared directly. The sweep also feeds the standard
 * text, not the portable one, to fromChars and wants the original bits back, which tells a fault
 * in writing from one in reading.
 */
#include "platform/portable/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace kav {
namespace {

// An empty format selects the overload without a format argument, which chooses between fixed and
// scientific by itself. The buffer holds the longest fixed texts: a double near 1e-308 with 17
// digits needs about 330 characters.
std::string text(double v, std::chars_format f = {}) {
    char buf[512];
    const auto r = f == std::chars_format{} ? toChars(buf, buf + sizeof buf, v) : toChars(buf, buf + sizeof buf, v, f);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

std::string standard(double v, std::chars_format f = {}) {
    char buf[512];
    const auto r = f == std::chars_format{} ? std::to_chars(buf, buf + sizeof buf, v)
                                           : std::to_chars(buf, buf + sizeof buf, v, f);
    return std::string(buf, r.ptr);
}

TEST(NumberText, WritesTheShortestDigitsInTheStandardLayouts) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double v;
        const char *plain, *fixed, *scientific;
    } cases[] = {
        {0.1, "0.1", "0.1", "1e-01"},
        {-0.0, "-0", "-0", "-0e+00"},
        {9.58, "9.58", "9.58", "9.58e+00"},
        {10000, "10000", "10000", "1e+04"},            // a tie goes to fixed
        {100000, "1e+05", "100000", "1e+05"},
        {0.0001, "1e-04", "0.0001", "1e-04"},
        {1.5e-7, "1.5e-07", "0.00000015", "1.5e-07"},
        {1e23, "1e+23", "99999999999999991611392", "1e+23"},  // fixed: the double's own digits
        {0x1p60, "1152921504606846976", "1152921504606846976", "1.152921504606847e+18"},
        {123456789012345678.0, "123456789012345680", "123456789012345680", "1.2345678901234568e+17"},
        {5e-324, "5e-324", nullptr, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308", nullptr, "1.7976931348623157e+308"},
        {2.2250738585072014e-308, "2.2250738585072014e-308", nullptr, "2.2250738585072014e-308"},
        {-inf, "-inf", "-inf", "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan", "nan", "nan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(text(c.v), c.plain);
        // A null entry skips the fixed layout where it would run to hundreds of characters: 5e-324
        // has 323 zeros between the point and the 5.
        if (c.fixed) {
            EXPECT_EQ(text(c.v, std::chars_format::fixed), c.fixed);
        }
        EXPECT_EQ(text(c.v, std::chars_format::scientific), c.scientific);
    }
    // "9.58" needs four characters, so three bytes are one too few; on failure the returned
    // pointer must be the buffer's end, as with std::to_chars.
    char small[3];
    const auto r = toChars(small, small + sizeof small, 9.58);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, small + sizeof small);
}

// A lean form of the one-off check against the desktop's std::to_chars over
// tens of millions of doubles: random bit patterns (every exponent), short
// decimals as the game writes them, and the neighbours of every power of two.
TEST(NumberText, MatchesTheStandardLibraryAndReadsItsTextBack) {
    std::mt19937_64 gen(3);
    std::vector<double> values;
    for (int i = 0; i < 30000; ++i) {
        const std::uint64_t bits = gen();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        // Random bits can form infinities and NaNs. They are left out because a NaN's payload
        // would not survive the bitwise comparison below.
        if (std::isfinite(v)) values.push_back(v);
        // The cast to signed comes before the subtraction, so a draw of 0 gives -1000 instead of
        // wrapping round; the values run from -1000 to 999.999 in thousandths.
        values.push_back(static_cast<double>(static_cast<std::int64_t>(gen() % 2000000) - 1000000) / 1000);
    }
    // 2^-1074 is the smallest subnormal and 2^1023 the largest finite power. At a power of two the
    // spacing of doubles changes, so the neighbour below is usually nearer than the one above, and
    // the shortest digits are easiest to get wrong there.
    for (int e = -1074; e <= 1023; ++e) {
        const double p = std::ldexp(1.0, e);
        values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, HUGE_VAL)});
    }
    for (double v : values) {
        for (std::chars_format f : {std::chars_format{}, std::chars_format::fixed, std::chars_format::scientific}) {
            const std::string want = standard(v, f);
            ASSERT_EQ(text(v, f), want) << std::hexfloat << v;
            double back = 0;
            const auto r = fromChars(want.data(), want.data() + want.size(), back);
            ASSERT_EQ(r.ptr, want.data() + want.size()) << want;
            // Compared as bits, since == would accept a zero of the wrong sign.
            ASSERT_EQ(std::memcmp(&back, &v, sizeof v), 0) << want;
        }
    }
}

TEST(NumberText, ReadsTheNearestDoubleAndNoMoreThanTheNumber) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::string manyDigits = "1." + std::string(900, '7');
    // 9007199254740993 is 2^53 + 1, halfway between two doubles. The final 1 after 900 zeros must
    // still tip it up to ...994, so a reader may not drop digits past some fixed count.
    const std::string halfwayAndMore = "9007199254740993." + std::string(900, '0') + "1";
    const struct {
        std::string in;
        std::errc ec;
        std::size_t used;
        // With result_out_of_range the value is written all the same, as a zero or infinity of the
        // text's sign, and used still spans the whole number.
        double value;
    } cases[] = {
        {"9.58", {}, 4, 9.58},
        {"-0", {}, 2, -0.0},
        {".5", {}, 2, 0.5},
        {"5.", {}, 2, 5},
        {"1e", {}, 1, 1},             // no exponent digits: not part of the number
        {"1e+", {}, 1, 1},
        {"1.5e-7xyz", {}, 6, 1.5e-7},
        {"0x10", {}, 1, 0},
        {"00012", {}, 5, 12},
        {"INFINITY", {}, 8, inf},
        {"-inf", {}, 4, -inf},
        {"9007199254740993", {}, 16, 9007199254740992.0},     // halfway: to even
        {halfwayAndMore, {}, halfwayAndMore.size(), 9007199254740994.0},  // just above halfway
        {"2.4703282292062328e-324", {}, 23, 5e-324},
        {"1.7976931348623158e308", {}, 22, 1.7976931348623157e308},
        {manyDigits, {}, manyDigits.size(), 16.0 / 9},
        {"1e-400", std::errc::result_out_of_range, 6, 0},
        {"-2.4703282292062327e-324", std::errc::result_out_of_range, 24, -0.0},
        {"1.7976931348623159e308", std::errc::result_out_of_range, 22, inf},
        {"-1e99999999999", std::errc::result_out_of_range, 14, -inf},
        {"+1", std::errc::invalid_argument, 0, 0},
        {" 1", std::errc::invalid_argument, 0, 0},
        {".", std::errc::invalid_argument, 0, 0},
        {"-e5", std::errc::invalid_argument, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.substr(0, 40));
        // A value that no case expects, so a write on invalid_argument shows.
        double v = 12345;
        const auto r = fromChars(c.in.data(), c.in.data() + c.in.size(), v);
        EXPECT_EQ(r.ec, c.ec);
        EXPECT_EQ(static_cast<std::size_t>(r.ptr - c.in.data()), c.used);
        if (c.ec == std::errc::invalid_argument)
            EXPECT_EQ(v, 12345);  // untouched
        else
            EXPECT_EQ(std::memcmp(&v, &c.value, sizeof v), 0) << std::hexfloat << v << " " << c.value;
    }
    // NaN stands apart from the table because its payload bits are not fixed; only its kind, its
    // sign and the characters consumed are checked.
    double v = 0;
    const std::string nan = "-nan(payload_1)";
    const auto r = fromChars(nan.data(), nan.data() + nan.size(), v);
    EXPECT_EQ(r.ptr, nan.data() + nan.size());
    EXPECT_TRUE(std::isnan(v) && std::signbit(v));
}

}  // namespace
}  // namespace kav
