/*
 * Runs the portable maths and number text over fixed inputs and folds every result into two 64-bit
 * hashes. Each hash starts its own Fnv and its own Draws from the same seed, so neither depends on
 * the other. The hash depends on order: adding, dropping or moving a call or a draw changes the
 * result, and the expected values with it.
 */
#include "portable_golden.h"

#include <charconv>
#include <cstring>

#include "platform/portable/bits.h"
#include "platform/portable/maths.h"
#include "platform/portable/number_text.h"
#include "platform/portable/splitmix.h"

namespace kav {

namespace {

// 64-bit FNV-1a: each byte is xored in before the multiplication, so the same bytes in another
// order give another hash.
class Fnv {
public:
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 0x100000001B3ull;
    }
    // Takes the bytes by shifting, lowest first, so the machine's byte order does not enter the
    // hash.
    void number(double v) {
        const std::uint64_t bits = bitCast<std::uint64_t>(v);
        for (int i = 0; i < 64; i += 8) {
            const auto byte = static_cast<unsigned char>(bits >> i);
            bytes(&byte, 1);
        }
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0xCBF29CE484222325ull;
};

// The same draws everywhere.
class Draws {
public:
    std::uint64_t next() { return draws_.next(); }
    // In [-range, range).
    double real(double range) {
        // The shift leaves 53 bits, which a double holds exactly; scaling gives [0, 2) and the
        // subtraction [-1, 1). A draw of 0 gives -range.
        return range * (static_cast<double>(next() >> 11) * 0x1.0p-52 - 1.0);
    }

private:
    SplitMix64 draws_{20240917};
};

std::uint64_t mathsHash() {
    Fnv h;
    for (int i = 0; i <= 80000; ++i) {
        // Computed from i rather than summed, so no rounding error builds up from step to step.
        const double x = i * 0.0125 - 500;
        h.number(maths::sin(x));
        h.number(maths::cos(x));
    }
    for (double x = 1e5; x < 1e300; x *= 1.37) {
        h.number(maths::sin(x));
        h.number(maths::cos(-x));
    }
    for (int i = 0; i <= 144000; ++i) {
        const double d = i * 0.01 - 720;
        h.number(maths::sinDeg(d));
        h.number(maths::cosDeg(d));
    }
    Draws draw;
    for (int i = 0; i < 100000; ++i) {
        double x = draw.real(1000), y = draw.real(1000);
        // Forces the awkward cases: y tiny, x zero, y equal to x. As x is zeroed first, an i
        // divisible by both 11 and 13, such as 0 or 143, makes both zero.
        if (i % 7 == 0) y *= 1e-9;
        if (i % 11 == 0) x = 0;
        if (i % 13 == 0) y = x;
        h.number(maths::atan2(y, x));
        h.number(maths::atan2Deg(y, x));
        h.number(maths::hypot(x, y));
        // Squaring 1e303 would overflow and squaring 1e-307 would vanish, so these two calls reach
        // hypot's extremes.
        h.number(maths::hypot(x * 1e300, y * 1e300));
        h.number(maths::hypot(x * 1e-310, y * 1e-300));
    }
    return h.value();
}

std::uint64_t textHash() {
    Fnv h;
    Draws draw;
    char buf[512];
    const auto text = [&](double v) {
        for (int f = 0; f < 3; ++f) {
            const auto r = f == 0 ? toChars(buf, buf + sizeof buf, v)
                                  : toChars(buf, buf + sizeof buf, v,
                                            f == 1 ? std::chars_format::fixed : std::chars_format::scientific);
            h.bytes(buf, static_cast<std::size_t>(r.ptr - buf));
            double back = 0;
            fromChars(buf, r.ptr, back);
            h.number(back);
        }
    };
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = draw.next();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        text(v);
        text(draw.real(2000));
        text(static_cast<double>(static_cast<std::int64_t>(draw.next() % 2000000) - 1000000) / 1000);
    }
    // Long and odd decimal texts, as hand-edited files and scripts may hold.
    for (int i = 0; i < 20000; ++i) {
        char s[128];
        int n = 0;
        if (draw.next() % 4 == 0) s[n++] = '-';
        const int digits = 1 + static_cast<int>(draw.next() % 40);
        // A point at 0 or at digits is never written, so some texts have none.
        const int point = static_cast<int>(draw.next() % (digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point && d > 0) s[n++] = '.';
            s[n++] = static_cast<char>('0' + draw.next() % 10);
        }
        if (draw.next() % 2) {
            s[n++] = 'e';
            // Exponents run from -350 to 349, past both ends of a double's range.
            const auto r = std::to_chars(s + n, s + sizeof s, static_cast<int>(draw.next() % 700) - 350);
            n = static_cast<int>(r.ptr - s);
        }
        double v = 0;
        const auto r = fromChars(s, s + n, v);
        h.number(v);
        // At most 47 characters are written (sign, 40 digits, point, e and a four-character
        // exponent), so the count fits one byte.
        const auto used = static_cast<unsigned char>(r.ptr - s);
        h.bytes(&used, 1);
    }
    return h.value();
}

}  // namespace

PortableGolden portableGolden() { return {mathsHash(), textHash()}; }

}  // namespace kav
