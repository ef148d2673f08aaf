#include "platform/portable/number_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "platform/portable/bits.h"

namespace kav {

namespace {

// ---- Big unsigned integers ---------------------------------------------------

// Room for the largest number either direction needs: 800 digits read
// exactly over 10^1124, shifted for a 64-bit quotient (about 3800 bits).
class Big {
public:
    static constexpr int kLimbs = 128;

    Big() = default;
    explicit Big(std::uint64_t v) {
        while (v) {
            d_[n_++] = static_cast<std::uint32_t>(v);
            v >>= 32;
        }
    }

    bool isZero() const { return n_ == 0; }

    void mulSmall(std::uint32_t f) {
        std::uint64_t carry = 0;
        for (int i = 0; i < n_; ++i) {
            const std::uint64_t t = static_cast<std::uint64_t>(d_[i]) * f + carry;
            d_[i] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        if (carry) d_[n_++] = static_cast<std::uint32_t>(carry);
    }

    void addSmall(std::uint32_t a) {
        std::uint64_t carry = a;
        for (int i = 0; carry && i < n_; ++i) {
            const std::uint64_t t = d_[i] + carry;
            d_[i] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        if (carry) d_[n_++] = static_cast<std::uint32_t>(carry);
    }

    void shiftLeft(int bits) {
        if (n_ == 0 || bits == 0) return;
        const int limbs = bits / 32, b = bits % 32;
        if (b) {
            std::uint32_t carry = 0;
            for (int i = 0; i < n_; ++i) {
                const std::uint32_t next = d_[i] >> (32 - b);
                d_[i] = (d_[i] << b) | carry;
                carry = next;
            }
            if (carry) d_[n_++] = carry;
        }
        if (limbs) {
            for (int i = n_ - 1; i >= 0; --i) d_[i + limbs] = d_[i];
            std::fill(d_, d_ + limbs, 0u);
            n_ += limbs;
        }
    }

    void shiftRightOne() {
        for (int i = 0; i < n_; ++i)
            d_[i] = (d_[i] >> 1) | (i + 1 < n_ ? d_[i + 1] << 31 : 0u);
        trim();
    }

    void mulPow5(int k) {
        for (; k >= 13; k -= 13) mulSmall(1220703125u);  // 5^13
        static constexpr std::uint32_t kSmall[13] = {1,      5,       25,       125,      625,
                                                      3125,   15625,   78125,    390625,   1953125,
                                                      9765625, 48828125, 244140625};
        if (k) mulSmall(kSmall[k]);
    }
    void mulPow10(int k) {
        mulPow5(k);
        shiftLeft(k);
    }

    int bitLength() const {
        if (n_ == 0) return 0;
        int b = 32;
        while (!(d_[n_ - 1] >> (b - 1))) --b;
        return (n_ - 1) * 32 + b;
    }

    // Bits [pos, pos + 64); none below 0.
    std::uint64_t bitsAt(int pos) const {
        std::uint64_t out = 0;
        for (int k = 0; k < 64; k += 32) {
            const int at = pos + k;
            const int limb = at >= 0 ? at / 32 : (at - 31) / 32;
            const int sh = at - limb * 32;
            const std::uint64_t two = limbAt(limb) | (static_cast<std::uint64_t>(limbAt(limb + 1)) << 32);
            out |= ((two >> sh) & 0xFFFFFFFFull) << k;
        }
        return out;
    }
    // Whether any bit below pos is set.
    bool anyBelow(int pos) const {
        for (int i = 0; i < n_ && i * 32 < pos; ++i) {
            const int bits = std::min(32, pos - i * 32);
            if (bits == 32 ? d_[i] != 0 : (d_[i] & ((1u << bits) - 1)) != 0) return true;
        }
        return false;
    }

    friend int compare(const Big& a, const Big& b) {
        if (a.n_ != b.n_) return a.n_ < b.n_ ? -1 : 1;
        for (int i = a.n_ - 1; i >= 0; --i)
            if (a.d_[i] != b.d_[i]) return a.d_[i] < b.d_[i] ? -1 : 1;
        return 0;
    }
    // compare(a + b, c)
    friend int compareSum(const Big& a, const Big& b, const Big& c) {
        Big s = a;
        s.add(b);
        return compare(s, c);
    }

    void add(const Big& b) {
        const int n = std::max(n_, b.n_);
        std::uint64_t carry = 0;
        for (int i = 0; i < n; ++i) {
            const std::uint64_t t = static_cast<std::uint64_t>(limbAt(i)) + b.limbAt(i) + carry;
            d_[i] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        n_ = n;
        if (carry) d_[n_++] = static_cast<std::uint32_t>(carry);
    }

    // *this -= b, for *this >= b.
    void sub(const Big& b) {
        std::int64_t borrow = 0;
        for (int i = 0; i < n_; ++i) {
            std::int64_t t = static_cast<std::int64_t>(d_[i]) - b.limbAt(i) - borrow;
            borrow = t < 0;
            if (t < 0) t += std::int64_t{1} << 32;
            d_[i] = static_cast<std::uint32_t>(t);
        }
        trim();
    }

    // Divides by d in place; returns the remainder.
    std::uint32_t divSmall(std::uint32_t d) {
        std::uint64_t rem = 0;
        for (int i = n_ - 1; i >= 0; --i) {
            const std::uint64_t t = (rem << 32) | d_[i];
            d_[i] = static_cast<std::uint32_t>(t / d);
            rem = t % d;
        }
        trim();
        return static_cast<std::uint32_t>(rem);
    }

    std::uint64_t low64() const { return limbAt(0) | (static_cast<std::uint64_t>(limbAt(1)) << 32); }

private:
    std::uint32_t limbAt(int i) const { return i >= 0 && i < n_ ? d_[i] : 0; }
    void trim() {
        while (n_ > 0 && d_[n_ - 1] == 0) --n_;
    }

    std::uint32_t d_[kLimbs];
    int n_ = 0;
};

// ---- Double to shortest digits -----------------------------------------------

struct Decimal {
    char digits[20];
    int count = 0;
    int point = 0;  // the value is 0.digits times 10^point
};

struct Parts {
    std::uint64_t f;  // mantissa with its hidden bit
    int e;            // value = f 2^e
    bool lowerCloser; // at a power of two the double below is nearer
};

Parts partsOf(double v) {  // v finite and positive
    const std::uint64_t bits = bitCast<std::uint64_t>(v);
    const int biased = static_cast<int>(bits >> 52 & 0x7FF);
    const std::uint64_t frac = bits & ((1ull << 52) - 1);
    if (biased == 0) return {frac, -1074, false};
    return {frac | (1ull << 52), biased - 1075, frac == 0 && biased > 1};
}

// The fewest digits that read back as v, and of those the nearest to v:
// digits are generated while neither the number cut here nor the one a unit
// above lies within the reals that round to v (Steele and White's free
// format, in Burger and Dybvig's integer form). No two candidates can be
// equally near a double.
Decimal shortest(double v) {
    const Parts p = partsOf(v);
    const bool inclusive = (p.f & 1) == 0;  // the halfway points read as v then
    Big r(p.f), s(1), mp(1), mm(1);
    // v = r / s, and the reals reading as v lie within (r - mm) / s and (r + mp) / s.
    const int up = p.lowerCloser ? 2 : 1;
    r.shiftLeft(up);
    s.shiftLeft(up);
    mp.shiftLeft(up - 1);
    if (p.e >= 0) {
        r.shiftLeft(p.e);
        mp.shiftLeft(p.e);
        mm.shiftLeft(p.e);
    } else {
        s.shiftLeft(-p.e);
    }
    // 10^(k-1) <= v, guessed from the binary exponent: floor(top log10(2)) + 1,
    // never too high (the constant is log10(2) 2^31, near enough for every top).
    const int top = p.e + 63 - leadingZeros(p.f);
    int k = static_cast<int>((static_cast<std::int64_t>(top) * 646456993) >> 31) + 1;
    if (k >= 0)
        s.mulPow10(k);
    else {
        r.mulPow10(-k);
        mp.mulPow10(-k);
        mm.mulPow10(-k);
    }
    // The upper end must stay below 10^k, so that no first digit is 10.
    for (;;) {
        const int c = compareSum(r, mp, s);
        if (inclusive ? c < 0 : c <= 0) break;
        s.mulSmall(10);
        ++k;
    }
    Decimal out;
    out.point = k;
    for (;;) {
        r.mulSmall(10);
        mp.mulSmall(10);
        mm.mulSmall(10);
        int digit = 0;
        while (compare(r, s) >= 0) {
            r.sub(s);
            ++digit;
        }
        const int low = compare(r, mm);
        const int high = compareSum(r, mp, s);
        const bool downOk = inclusive ? low <= 0 : low < 0;
        const bool upOk = inclusive ? high >= 0 : high > 0;
        if (!downOk && !upOk) {
            out.digits[out.count++] = static_cast<char>('0' + digit);
            continue;
        }
        if (upOk && (!downOk || [&] {
                Big twice = r;
                twice.shiftLeft(1);
                const int half = compare(twice, s);
                return half > 0 || (half == 0 && digit % 2 == 1);
            }()))
            ++digit;
        out.digits[out.count++] = static_cast<char>('0' + digit);
        break;
    }
    // A last digit carried to 10 (never seen, but cheap to be sure of).
    for (int i = out.count - 1; i >= 0 && out.digits[i] > '9'; --i) {
        out.digits[i] = '0';
        if (i > 0)
            ++out.digits[i - 1];
        else {
            std::memmove(out.digits + 1, out.digits, static_cast<std::size_t>(out.count));
            out.digits[0] = '1';
            ++out.count;
            ++out.point;
        }
    }
    while (out.count > 1 && out.digits[out.count - 1] == '0') --out.count;
    return out;
}

// ---- Layouts ------------------------------------------------------------------

// Enough for any double in any layout: the fixed form of the smallest
// subnormal has 325 digits after its point.
constexpr int kMaxText = 400;

int scientificLength(const Decimal& d) {
    const int x = d.point - 1;
    return d.count + (d.count > 1 ? 1 : 0) + 2 + (x >= 100 || x <= -100 ? 3 : 2);
}

int fixedLength(const Decimal& d) {
    if (d.point <= 0) return 2 - d.point + d.count;
    if (d.point < d.count) return d.count + 1;
    return d.point;
}

char* writeScientific(char* out, const Decimal& d) {
    *out++ = d.digits[0];
    if (d.count > 1) {
        *out++ = '.';
        std::memcpy(out, d.digits + 1, static_cast<std::size_t>(d.count - 1));
        out += d.count - 1;
    }
    int x = d.point - 1;
    *out++ = 'e';
    *out++ = x < 0 ? '-' : '+';
    if (x < 0) x = -x;
    if (x >= 100) *out++ = static_cast<char>('0' + x / 100);
    *out++ = static_cast<char>('0' + x / 10 % 10);
    *out++ = static_cast<char>('0' + x % 10);
    return out;
}

// The exact digits of a whole v of 2^53 or more.
char* writeWhole(char* out, double v) {
    const Parts p = partsOf(v);
    Big n(p.f);
    n.shiftLeft(p.e);
    char rev[kMaxText];
    int len = 0;
    while (!n.isZero()) {
        std::uint32_t chunk = n.divSmall(1000000000u);
        for (int i = 0; i < 9; ++i) {
            rev[len++] = static_cast<char>('0' + chunk % 10);
            chunk /= 10;
        }
    }
    while (len > 1 && rev[len - 1] == '0') --len;
    while (len > 0) *out++ = rev[--len];
    return out;
}

char* writeFixed(char* out, const Decimal& d, double v) {
    if (d.point <= 0) {
        *out++ = '0';
        *out++ = '.';
        std::memset(out, '0', static_cast<std::size_t>(-d.point));
        out += -d.point;
        std::memcpy(out, d.digits, static_cast<std::size_t>(d.count));
        return out + d.count;
    }
    if (d.point < d.count) {
        std::memcpy(out, d.digits, static_cast<std::size_t>(d.point));
        out += d.point;
        *out++ = '.';
        std::memcpy(out, d.digits + d.point, static_cast<std::size_t>(d.count - d.point));
        return out + (d.count - d.point);
    }
    // Below 2^53 a whole number's zeros are its own; above, the shortest
    // digits' zeros would not be the double's value.
    if (d.point > d.count && v >= 0x1p53) return writeWhole(out, v);
    std::memcpy(out, d.digits, static_cast<std::size_t>(d.count));
    out += d.count;
    std::memset(out, '0', static_cast<std::size_t>(d.point - d.count));
    return out + (d.point - d.count);
}

enum class Layout { Plain, Fixed, Scientific, General };

std::to_chars_result write(char* first, char* last, double value, Layout layout) {
    char buf[kMaxText];
    char* out = buf;
    const std::uint64_t bits = bitCast<std::uint64_t>(value);
    if (bits >> 63) *out++ = '-';
    const double v = value < 0 ? -value : value;
    if (v != v) {
        out = std::copy_n("nan", 3, out);
    } else if (v == std::numeric_limits<double>::infinity()) {
        out = std::copy_n("inf", 3, out);
    } else if (v == 0) {
        out = layout == Layout::Scientific ? std::copy_n("0e+00", 5, out) : std::copy_n("0", 1, out);
    } else {
        const Decimal d = shortest(v);
        bool fixed = layout == Layout::Fixed;
        if (layout == Layout::Plain) fixed = fixedLength(d) <= scientificLength(d);
        if (layout == Layout::General) fixed = d.point - 1 >= -4 && d.point - 1 < 6;
        out = fixed ? writeFixed(out, d, v) : writeScientific(out, d);
    }
    const auto n = out - buf;
    if (n > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, buf, static_cast<std::size_t>(n));
    return {first + n, std::errc()};
}

// ---- Text to double ------------------------------------------------------------

// A halfway point between two doubles has at most 767 significant digits, so
// 800 and a mark for any nonzero digit past them round as all of them would.
constexpr int kMaxDigits = 800;

// (q + something in [0, 1) if sticky) times 2^b2, rounded to the nearest
// double, ties to even; q nonzero. Infinity past the largest.
double compose(std::uint64_t q, bool sticky, int b2) {
    const int bl = 64 - leadingZeros(q);
    int e2 = bl - 1 + b2;  // the leading bit's weight
    if (e2 > 1023) return std::numeric_limits<double>::infinity();
    if (e2 < -1075) return 0;
    if (e2 == -1075) {
        // Between half the smallest subnormal and the smallest: up unless exactly half.
        const bool half = (q & (q - 1)) == 0 && !sticky;
        return half ? 0 : bitCast<double>(std::uint64_t{1});
    }
    const int keep = e2 >= -1022 ? 53 : e2 + 1075;
    std::uint64_t mant;
    const int drop = bl - keep;
    if (drop <= 0) {
        mant = q << -drop;
    } else {
        mant = q >> drop;
        const std::uint64_t rem = q & ((std::uint64_t{1} << drop) - 1);
        const std::uint64_t half = std::uint64_t{1} << (drop - 1);
        if (rem > half || (rem == half && (sticky || (mant & 1)))) ++mant;
    }
    if (e2 < -1022) return bitCast<double>(mant);  // a carry into 2^52 makes the smallest normal
    if (mant == std::uint64_t{1} << 53) {
        mant >>= 1;
        if (++e2 > 1023) return std::numeric_limits<double>::infinity();
    }
    return bitCast<double>((static_cast<std::uint64_t>(e2 + 1023) << 52) | (mant & ((1ull << 52) - 1)));
}

double roundBig(const Big& n, int b2) {
    const int bl = n.bitLength();
    const int from = bl - 64;
    return compose(n.bitsAt(from), from > 0 && n.anyBelow(from), b2 + from);
}

// digits (count of them, no leading zero) times 10^exp10.
double exactValue(const char* digits, int count, int exp10) {
    Big d;
    int i = 0;
    for (; i + 9 <= count; i += 9) {
        std::uint32_t chunk = 0;
        for (int j = 0; j < 9; ++j) chunk = chunk * 10 + static_cast<std::uint32_t>(digits[i + j] - '0');
        d.mulSmall(1000000000u);
        d.addSmall(chunk);
    }
    if (i < count) {
        std::uint32_t chunk = 0, scale = 1;
        for (; i < count; ++i) {
            chunk = chunk * 10 + static_cast<std::uint32_t>(digits[i] - '0');
            scale *= 10;
        }
        d.mulSmall(scale);
        d.addSmall(chunk);
    }
    if (exp10 >= 0) {
        d.mulPow10(exp10);
        return roundBig(d, 0);
    }
    // d / 10^-exp10 as a quotient of 62 to 64 bits, the remainder sticky.
    Big s(1);
    s.mulPow10(-exp10);
    const int shift = 63 + s.bitLength() - d.bitLength();
    if (shift >= 0)
        d.shiftLeft(shift);
    else
        s.shiftLeft(-shift);
    Big t = s;
    t.shiftLeft(63);
    std::uint64_t q = 0;
    for (int bit = 63; bit >= 0; --bit) {
        if (compare(d, t) >= 0) {
            d.sub(t);
            q |= std::uint64_t{1} << bit;
        }
        t.shiftRightOne();
    }
    return compose(q, !d.isZero(), -shift);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether [p, last) starts with word, in any case.
bool startsWith(const char* p, const char* last, const char* word) {
    for (; *word; ++word, ++p) {
        if (p == last) return false;
        char c = *p;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != *word) return false;
    }
    return true;
}

constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

std::to_chars_result toChars(char* first, char* last, double value) {
    return write(first, last, value, Layout::Plain);
}

std::to_chars_result toChars(char* first, char* last, double value, std::chars_format format) {
    switch (format) {
        case std::chars_format::fixed: return write(first, last, value, Layout::Fixed);
        case std::chars_format::scientific: return write(first, last, value, Layout::Scientific);
        case std::chars_format::general: return write(first, last, value, Layout::General);
        default: return {first, std::errc::invalid_argument};
    }
}

std::string shortestText(double value) {
    char buf[32];
    return std::string(buf, toChars(buf, buf + sizeof buf, value).ptr);
}

std::string shortestText(double value, std::chars_format format) {
    // A subnormal in fixed notation has over 300 zeros after the point.
    char buf[400];
    const auto r = toChars(buf, buf + sizeof buf, value, format);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string();
}

std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;
    const double sign = negative ? -1.0 : 1.0;
    if (startsWith(p, last, "inf")) {
        p += startsWith(p, last, "infinity") ? 8 : 3;
        value = sign * std::numeric_limits<double>::infinity();
        return {p, std::errc()};
    }
    if (startsWith(p, last, "nan")) {
        p += 3;
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last && (isDigit(*q) || *q == '_' || (*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z'))) ++q;
            if (q != last && *q == ')') p = q + 1;
        }
        value = negative ? -std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::quiet_NaN();
        return {p, std::errc()};
    }

    char digits[kMaxDigits + 1];
    int count = 0;
    long long exp10 = 0;  // value = digits times 10^exp10
    bool any = false, dropped = false;
    for (; p != last && isDigit(*p); ++p) {
        any = true;
        if (count == 0 && *p == '0') continue;
        if (count < kMaxDigits)
            digits[count++] = *p;
        else {
            dropped |= *p != '0';
            ++exp10;
        }
    }
    if (p != last && *p == '.') {
        const char* afterPoint = p + 1;
        for (p = afterPoint; p != last && isDigit(*p); ++p) {
            any = true;
            if (count == 0 && *p == '0') {
                --exp10;
            } else if (count < kMaxDigits) {
                digits[count++] = *p;
                --exp10;
            } else {
                dropped |= *p != '0';
            }
        }
        if (!any) return {first, std::errc::invalid_argument};
    }
    if (!any) return {first, std::errc::invalid_argument};
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        bool expNegative = false;
        if (q != last && (*q == '+' || *q == '-')) expNegative = *q++ == '-';
        if (q != last && isDigit(*q)) {
            long long e = 0;
            for (; q != last && isDigit(*q); ++q)
                if (e < 100000000) e = e * 10 + (*q - '0');
            exp10 += expNegative ? -e : e;
            p = q;
        }
    }
    if (count == 0) {
        value = sign * 0.0;
        return {p, std::errc()};
    }
    if (dropped) {
        digits[count++] = '1';
        --exp10;
    }
    const long long point = count + exp10;  // 10^(point-1) <= value < 10^point
    double result;
    if (point > 310) {
        result = std::numeric_limits<double>::infinity();
    } else if (point < -324) {
        result = 0;
    } else if (count <= 15 && exp10 >= -22 && exp10 <= 22) {
        // Both exact, so the one operation rounds correctly.
        std::uint64_t n = 0;
        for (int i = 0; i < count; ++i) n = n * 10 + static_cast<std::uint64_t>(digits[i] - '0');
        const double d = static_cast<double>(n);
        result = exp10 >= 0 ? d * kExactPowers[exp10] : d / kExactPowers[-exp10];
    } else {
        result = exactValue(digits, count, static_cast<int>(exp10));
    }
    value = sign * result;
    const bool outOfRange = result == 0 || result == std::numeric_limits<double>::infinity();
    return {p, outOfRange ? std::errc::result_out_of_range : std::errc()};
}

}  // namespace kav
