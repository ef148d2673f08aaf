#include "platform/portable/maths.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/portable/bits.h"

// Every value below is a double-double where precision matters: hi + lo, with
// lo below half an ulp of hi. Sums and products of two doubles are split
// exactly (Knuth's two-sum, Dekker's product), so the only rounding a result
// sees beyond about 2^-100 is its last one.

namespace kav::maths {

namespace {

struct Dd {
    double hi, lo;
};

Dd twoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// For |a| >= |b|.
Dd fastTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

void split(double a, double& hi, double& lo) {
    const double c = 134217729.0 * a;  // 2^27 + 1
    hi = c - (c - a);
    lo = a - hi;
}

Dd twoProd(double a, double b) {
    const double p = a * b;
    double ah, al, bh, bl;
    split(a, ah, al);
    split(b, bh, bl);
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

constexpr Dd kPiOver2{0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
constexpr Dd kRadPerDeg{0x1.1df46a2529d39p-6, 0x1.5c1d8becdd291p-62};
constexpr Dd kDegPerRad{0x1.ca5dc1a63c1f8p+5, -0x1.1e7ab456405f9p-49};
constexpr double kPiOver4 = 0x1.921fb54442d18p-1;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi/2 in three parts, the first two short enough that n times them is exact
// for the n of any argument below 2^19.
constexpr double kPio2Part1 = 0x1.921fb54400000p+0;
constexpr double kPio2Part2 = 0x1.0b4611a600000p-34;
constexpr double kPio2Part3 = 0x1.3198a2e037073p-69;

// ---- Kernels on [-pi/4, pi/4] ------------------------------------------------

// Taylor coefficients 1/n!: on this interval the first term left out is
// below 2^-62 of the result. The x^3 term, the largest after x, is carried
// exactly enough that only the last addition rounds noticeably.
double sinKernel(double x, double xl) {
    constexpr Dd kMinusSixth{-0x1.5555555555555p-3, -0x1.5555555555555p-57};
    const Dd z = twoProd(x, x);
    Dd x3 = twoProd(x, z.hi);
    x3.lo += x * z.lo;
    Dd t3 = twoProd(x3.hi, kMinusSixth.hi);
    t3.lo += x3.hi * kMinusSixth.lo + x3.lo * kMinusSixth.hi;
    const double rest =
        x3.hi * z.hi *
        (0x1.1111111111111p-7 +
         z.hi * (-0x1.a01a01a01a01ap-13 +
                 z.hi * (0x1.71de3a556c734p-19 +
                         z.hi * (-0x1.ae64567f544e4p-26 +
                                 z.hi * (0x1.6124613a86d09p-33 +
                                         z.hi * (-0x1.ae7f3e733b81fp-41 +
                                                 z.hi * 0x1.952c77030ad4ap-49))))));
    const Dd head = fastTwoSum(x, t3.hi);
    // sin(x + xl) = sin(x) + xl cos(x), with cos(x) near enough 1 - x^2/2.
    return head.hi + (head.lo + t3.lo + rest + xl * (1 - 0.5 * z.hi));
}

double cosKernel(double x, double xl) {
    const Dd z = twoProd(x, x);
    const double c = 0x1.5555555555555p-5 +
                     z.hi * (-0x1.6c16c16c16c17p-10 +
                             z.hi * (0x1.a01a01a01a01ap-16 +
                                     z.hi * (-0x1.27e4fb7789f5cp-22 +
                                             z.hi * (0x1.1eed8eff8d898p-29 +
                                                     z.hi * (-0x1.93974a8c07c9dp-37 +
                                                             z.hi * 0x1.ae7f3e733b81fp-45)))));
    // 1 - x^2/2 carried exactly; what follows is small.
    const Dd w = fastTwoSum(1.0, -0.5 * z.hi);
    const double z2 = z.hi * (z.hi + 2 * z.lo);  // x^4, z.lo's share kept
    return w.hi + (w.lo - 0.5 * z.lo + z2 * c - x * xl);
}

// ---- Reduction by pi/2 -------------------------------------------------------

struct Reduced {
    Dd r;   // the argument less n pi/2
    int q;  // n mod 4
};

// 2/pi in 32-bit pieces, most significant first: enough for any double.
constexpr std::uint32_t kTwoOverPiBits[] = {
    0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599, 0x3C439041, 0xFE5163AB,
    0xDEBBC561, 0xB7246E3A, 0x424DD2E0, 0x06492EEA, 0x09D1921C, 0xFE1DEB1C, 0xB129A73E,
    0xE88235F5, 0x2EBB4484, 0xE99C7026, 0xB45F7E41, 0x3991D639, 0x835339F4, 0x9C845F8B,
    0xBDF9283B, 0x1FF897FF, 0xDE05980F, 0xEF2F118B, 0x5A0A6D1F, 0x6D367ECF, 0x27CB09B7,
    0x4F463F66, 0x9E5FEA2D, 0x7527BAC7, 0xEBE5F17B, 0x3D0739F7, 0x8A5292EA, 0x6BFB5FB1,
    0x1F8D5D08, 0x56033046, 0xFC7B6BAB, 0xF0CFBC20, 0x9AF4361D, 0xA9E39161, 0x5EE61B08,
    0x6599855F, 0x14A06840};
constexpr int kWindow = 8;  // pieces of 2/pi multiplied in

double pow2(int k) {  // 2^k for k in [-1022, 1023]
    return bitCast<double>(static_cast<std::uint64_t>(k + 1023) << 52);
}

// Bits [pos, pos + 64) of a little-endian number of 32-bit limbs; none past its ends.
std::uint64_t bitsAt(const std::uint32_t* limbs, int count, int pos) {
    std::uint64_t out = 0;
    for (int b = 0; b < 64; b += 32) {
        const int at = pos + b;
        const int limb = at >= 0 ? at / 32 : (at - 31) / 32;
        const int shift = at - limb * 32;
        auto get = [&](int i) -> std::uint64_t { return i >= 0 && i < count ? limbs[i] : 0; };
        const std::uint64_t two = get(limb) | (get(limb + 1) << 32);
        out |= ((two >> shift) & 0xFFFFFFFFull) << b;
    }
    return out;
}

// Payne and Hanek's reduction: the fraction of x times 2/pi from just the
// pieces of 2/pi that reach it, so it is exact to far beyond 2^-100 for any x.
Reduced reduceExactly(double ax) {
    const std::uint64_t bits = bitCast<std::uint64_t>(ax);
    const std::uint64_t m = (bits & ((1ull << 52) - 1)) | (1ull << 52);
    const int e = static_cast<int>(bits >> 52) - 1075;  // ax = m 2^e
    // Pieces before first contribute multiples of 4 only: whole turns.
    const int first = e - 1 <= 0 ? 0 : (e - 1 + 31) / 32 - 1;
    std::uint32_t p[kWindow + 2] = {};
    const std::uint64_t mParts[2] = {m & 0xFFFFFFFFull, m >> 32};
    for (int j = 0; j < kWindow; ++j) {
        const std::uint64_t piece = kTwoOverPiBits[first + kWindow - 1 - j];
        std::uint64_t carry = 0;
        for (int i = 0; i < 2; ++i) {
            const std::uint64_t t = piece * mParts[i] + p[i + j] + carry;
            p[i + j] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        for (int k = j + 2; carry && k < kWindow + 2; ++k) {
            const std::uint64_t t = p[k] + carry;
            p[k] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
    }
    // p times 2^-point is x 2/pi, less whole turns.
    const int point = 32 * (first + kWindow) - e;
    const int count = kWindow + 2;
    int q = static_cast<int>(bitsAt(p, count, point) & 3);
    std::uint64_t hi = bitsAt(p, count, point - 64), lo = bitsAt(p, count, point - 128);
    bool negative = false;
    if (hi >> 63) {  // past half way: the next quarter, from below
        ++q;
        negative = true;
        hi = ~hi;
        lo = ~lo + 1;
        if (lo == 0) ++hi;
    }
    Reduced out{{0, 0}, q & 3};
    if (hi == 0 && lo == 0) return out;
    int shift = 0;
    if (hi == 0) {
        hi = lo;
        lo = 0;
        shift = 64;
    }
    const int lz = leadingZeros(hi);
    if (lz) {
        hi = (hi << lz) | (lo >> (64 - lz));
        lo <<= lz;
    }
    shift += lz;  // the fraction is (hi, lo) 2^(-128 - shift)
    const double fh = static_cast<double>(hi >> 11) * pow2(-53 - shift);
    const double fl = static_cast<double>((hi << 53) | (lo >> 11)) * pow2(-117 - shift);
    Dd r = twoProd(fh, kPiOver2.hi);
    r.lo += fh * kPiOver2.lo + fl * kPiOver2.hi;
    r = fastTwoSum(r.hi, r.lo);
    if (negative) r = {-r.hi, -r.lo};
    out.r = r;
    return out;
}

// For 0 <= ax: the three-part reduction of Cody and Waite where it is exact
// enough, else the exact one.
Reduced reduce(double ax) {
    if (ax < 0x1p19) {
        const double n = std::nearbyint(ax * kTwoOverPi);
        const double t = ax - n * kPio2Part1;  // exact
        Dd r = twoSum(t, -n * kPio2Part2);
        r.lo -= n * kPio2Part3;
        r = fastTwoSum(r.hi, r.lo);
        // Close to a multiple of pi/2, the parts' 2^-119 would show.
        if (std::fabs(r.hi) >= 0x1p-20) return {r, static_cast<int>(n) & 3};
    }
    return reduceExactly(ax);
}

double sinOf(const Reduced& red) {
    switch (red.q) {
        case 0: return sinKernel(red.r.hi, red.r.lo);
        case 1: return cosKernel(red.r.hi, red.r.lo);
        case 2: return -sinKernel(red.r.hi, red.r.lo);
        default: return -cosKernel(red.r.hi, red.r.lo);
    }
}

Dd degreesToRadians(double d) {
    Dd r = twoProd(d, kRadPerDeg.hi);
    r.lo += d * kRadPerDeg.lo;
    return fastTwoSum(r.hi, r.lo);
}

double sinDegKernel(double d) {
    const Dd r = degreesToRadians(d);
    return sinKernel(r.hi, r.lo);
}

double cosDegKernel(double d) {
    const Dd r = degreesToRadians(d);
    return cosKernel(r.hi, r.lo);
}

// ---- Arctangent --------------------------------------------------------------

// atan(k/32) for k = 0..32.
constexpr Dd kAtanTable[33] = {
    {0x0.0p+0, 0x0.0p+0},
    {0x1.ffd55bba97625p-6, -0x1.5ec431444912cp-60},
    {0x1.ff55bb72cfdeap-5, -0x1.c934d86d23f1dp-60},
    {0x1.7ee182602f10fp-4, -0x1.cfb654c0c3d98p-58},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.3d6eee8c6626cp-3, 0x1.61a3b0ce9281bp-57},
    {0x1.7b97b4bce5b02p-3, 0x1.347b0b4f881cap-58},
    {0x1.b90d7529260a2p-3, 0x1.17b10d2e0e5abp-61},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.18bf5a30bf178p-2, 0x1.30ca4748b1bf9p-57},
    {0x1.362773707ebccp-2, -0x1.963a544b672d8p-57},
    {0x1.530ad9951cd4ap-2, -0x1.2566480884082p-57},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.8b24d394a1b25p-2, 0x1.b6d0ba3748fa8p-56},
    {0x1.a64eec3cc23fdp-2, -0x1.24dec1b50b7ffp-56},
    {0x1.c0db4c94ec9f0p-2, -0x1.cc1ce70934c34p-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.f40dd0b541418p-2, -0x1.a3992dc382a23p-57},
    {0x1.0657e94db30d0p-1, -0x1.d5b495f6349e6p-56},
    {0x1.1255d9bfbd2a9p-1, -0x1.2bdaee1c0ee35p-58},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.2958e59308e31p-1, -0x1.09e73b0c6c087p-56},
    {0x1.345f01cce37bbp-1, 0x1.1021137c71102p-55},
    {0x1.3f13fb89e96f4p-1, 0x1.ecf8b492644f0p-56},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.538f57b89061fp-1, -0x1.1bb74abda520cp-55},
    {0x1.5d58987169b18p-1, 0x1.0028e4bc5e7cap-57},
    {0x1.66d663923e087p-1, -0x1.6ea6febe8bbbap-56},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.78f6bbd5d315ep-1, 0x1.406a089803740p-55},
    {0x1.819d0b7158a4dp-1, -0x1.bf76229d3b917p-56},
    {0x1.89ff5ff57f1f8p-1, -0x1.55b9a5e177a1bp-55},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
};

// atan(u) - u for |u| <= 1/64, where the series' first term left out is
// below 2^-69 of the result.
double atanTail(double u) {
    const double z = u * u;
    return u * z *
           (-0x1.5555555555555p-2 +
            z * (0x1.999999999999ap-3 + z * (-0x1.2492492492492p-3 + z * 0x1.c71c71c71c71cp-4)));
}

// atan(t) for t = hi + lo in [0, 1]: atan(k/32) from the table plus the
// arctangent of what is left, (t - k/32) / (1 + t k/32).
Dd atanUnit(Dd t) {
    const int k = static_cast<int>(t.hi * 32 + 0.5);
    if (k == 0) return fastTwoSum(t.hi, t.lo + atanTail(t.hi));
    const double c = k / 32.0;
    const Dd num = twoSum(t.hi - c, t.lo);  // t.hi - c is exact
    Dd tc = twoProd(t.hi, c);
    tc.lo += t.lo * c;
    Dd den = fastTwoSum(1.0, tc.hi);
    den.lo += tc.lo;
    const double uh = num.hi / den.hi;
    const Dd back = twoProd(uh, den.hi);
    const double ul = ((num.hi - back.hi) - back.lo + num.lo - uh * den.lo) / den.hi;
    Dd out = twoSum(kAtanTable[k].hi, uh);
    out.lo += kAtanTable[k].lo + ul + atanTail(uh);
    return fastTwoSum(out.hi, out.lo);
}

// The angle of (ax, ay) in the first quadrant, ax and ay finite and not both
// zero, as min/max and whether y was the larger: atan of the quotient as a
// double-double.
Dd firstQuadrantAtan(double ax, double ay, bool& steep) {
    steep = ay > ax;
    double num = steep ? ax : ay, den = steep ? ay : ax;
    // The exact products below need room on both sides of the exponent range.
    if (den > 0x1p900) {
        num *= 0x1p-600;
        den *= 0x1p-600;
    } else if (den < 0x1p-500) {
        num *= 0x1p600;
        den *= 0x1p600;
    }
    const double th = num / den;
    const Dd back = twoProd(th, den);
    const double tl = ((num - back.hi) - back.lo) / den;
    return atanUnit({th, tl});
}

Dd sub(Dd a, Dd b) {
    Dd s = twoSum(a.hi, -b.hi);
    s.lo += a.lo - b.lo;
    return fastTwoSum(s.hi, s.lo);
}

}  // namespace

double sin(double x) {
    if (!std::isfinite(x)) return x - x;  // NaN
    const double ax = std::fabs(x);
    const double s = ax <= kPiOver4 ? sinKernel(ax, 0) : sinOf(reduce(ax));
    return x < 0 ? -s : s;
}

double cos(double x) {
    if (!std::isfinite(x)) return x - x;
    const double ax = std::fabs(x);
    if (ax <= kPiOver4) return cosKernel(ax, 0);
    Reduced red = reduce(ax);
    red.q = (red.q + 1) & 3;  // cos(x) = sin(x + pi/2)
    return sinOf(red);
}

double sinDeg(double degrees) {
    if (!std::isfinite(degrees)) return degrees - degrees;
    bool negative = degrees < 0;
    double d = std::fmod(std::fabs(degrees), 360.0);  // fmod is exact, and so is each fold below
    if (d >= 180) {
        d -= 180;
        negative = !negative;
    }
    if (d == 0) return 0;  // unsigned, as on the axes always
    if (d == 90) return negative ? -1 : 1;
    if (d > 90) d = 180 - d;
    const double s = d > 45 ? cosDegKernel(90 - d) : sinDegKernel(d);
    return negative ? -s : s;
}

double cosDeg(double degrees) {
    if (!std::isfinite(degrees)) return degrees - degrees;
    double d = std::fmod(std::fabs(degrees), 360.0);
    if (d > 180) d = 360 - d;
    bool negative = false;
    if (d > 90) {
        d = 180 - d;
        negative = true;
    }
    if (d == 90) return 0;
    if (d == 0) return negative ? -1 : 1;
    const double c = d > 45 ? sinDegKernel(90 - d) : cosDegKernel(d);
    return negative ? -c : c;
}

double atan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    const double ax = std::fabs(x), ay = std::fabs(y);
    Dd a;
    if (ay == 0) {
        a = {0, 0};
    } else if (std::isinf(ax) || std::isinf(ay)) {
        // Infinities stand for their directions: the axes, or a diagonal for two.
        const double quarterPis = std::isinf(ay) ? (std::isinf(ax) ? 1 : 2) : 0;
        a = {quarterPis * (0.5 * kPiOver2.hi), quarterPis * (0.5 * kPiOver2.lo)};
    } else if (ax == 0) {
        a = kPiOver2;
    } else {
        bool steep;
        a = firstQuadrantAtan(ax, ay, steep);
        if (steep) a = sub(kPiOver2, a);
    }
    if (std::signbit(x)) a = sub({2 * kPiOver2.hi, 2 * kPiOver2.lo}, a);
    const double r = a.hi + a.lo;
    return std::signbit(y) ? -r : r;
}

double atan2Deg(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    const double ax = std::fabs(x), ay = std::fabs(y);
    Dd a;
    if (ay == 0) {
        a = {0, 0};
    } else if (std::isinf(ax) || std::isinf(ay)) {
        a = {std::isinf(ay) ? (std::isinf(ax) ? 45.0 : 90.0) : 0.0, 0};
    } else if (ax == 0) {
        a = {90, 0};
    } else {
        bool steep;
        const Dd rad = firstQuadrantAtan(ax, ay, steep);
        a = twoProd(rad.hi, kDegPerRad.hi);
        a.lo += rad.hi * kDegPerRad.lo + rad.lo * kDegPerRad.hi;
        a = fastTwoSum(a.hi, a.lo);
        if (steep) a = sub({90, 0}, a);
    }
    if (std::signbit(x)) a = sub({180, 0}, a);
    const double r = a.hi + a.lo;
    return std::signbit(y) ? -r : r;
}

double hypot(double x, double y) {
    double a = std::fabs(x), b = std::fabs(y);
    if (std::isinf(a) || std::isinf(b)) return HUGE_VAL;
    if (std::isnan(a) || std::isnan(b)) return a + b;
    if (b > a) std::swap(a, b);
    if (b == 0) return a;
    // b^2 below a quarter ulp of a^2: the root rounds to a.
    if (b * 0x1p30 < a) return a;
    // The exact squares below need room on both sides of the exponent range.
    double scale = 1;
    if (a > 0x1p450) {
        a *= 0x1p-600;
        b *= 0x1p-600;
        scale = 0x1p600;
    } else if (b < 0x1p-450) {
        a *= 0x1p600;
        b *= 0x1p600;
        scale = 0x1p-600;
    }
    const Dd aa = twoProd(a, a), bb = twoProd(b, b);
    Dd s = twoSum(aa.hi, bb.hi);
    s.lo += aa.lo + bb.lo;
    const double r = std::sqrt(s.hi);
    const Dd rr = twoProd(r, r);
    // One Newton step on the exact remainder s - r^2.
    const double e = ((s.hi - rr.hi) - rr.lo) + s.lo;
    return (r + e / (2 * r)) * scale;
}

}  // namespace kav::maths
