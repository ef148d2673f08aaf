#include "platform/gfx/frame_scale.h"

#include <algorithm>
#include <cstring>

namespace kav {

namespace {

// The arithmetic is 16-bit fixed point throughout, so that every step is a
// plain loop along a row that a compiler turns into vector code: a channel
// is 8.8 (its value times 256), a weight 0.16, and each product keeps its top
// 16 bits. Each product floors by under 1/256 of a step; a few of them stay
// well inside the half step of the final rounding.
inline std::uint16_t mulHigh(std::uint16_t a, std::uint16_t b) {
    return static_cast<std::uint16_t>((static_cast<std::uint32_t>(a) * b) >> 16);
}

// An input row's channels, each times w, into (or onto) the row `to`.
void weighRow(const std::uint8_t* s, std::uint16_t w, std::uint16_t* to, std::size_t n, bool add) {
    if (add) {
        for (std::size_t k = 0; k < n; ++k)
            to[k] = static_cast<std::uint16_t>(to[k] + mulHigh(static_cast<std::uint16_t>(s[k] << 8), w));
    } else {
        for (std::size_t k = 0; k < n; ++k) to[k] = mulHigh(static_cast<std::uint16_t>(s[k] << 8), w);
    }
}

// Back to 8 bits, rounded to the nearest.
void roundRow(const std::uint16_t* from, std::uint8_t* out, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) out[k] = static_cast<std::uint8_t>((from[k] + 128u) >> 8);
}

}  // namespace

AxisTaps planAxis(int from, int to) {
    AxisTaps a;
    a.from = from;
    a.to = to;
    if (from <= 0 || to <= 0) return a;
    a.first.resize(static_cast<std::size_t>(to));
    if (to >= from) {
        // SDL's nearest sampling: 16.16 fixed-point steps from half a step in.
        const std::uint32_t step =
            (static_cast<std::uint32_t>(from) << 16) / static_cast<std::uint32_t>(to);
        std::uint32_t pos = step / 2;
        for (int i = 0; i < to; ++i, pos += step) a.first[static_cast<std::size_t>(i)] = static_cast<int>(pos >> 16);
        return a;
    }
    a.averaged = true;
    const std::int64_t f = from, t = to;
    // Output pixel i spans input pixels i*f/t to ((i+1)*f - 1)/t.
    for (std::int64_t i = 0; i < t; ++i)
        a.taps = std::max(a.taps, static_cast<int>(((i + 1) * f - 1) / t - i * f / t + 1));
    a.weights.assign(static_cast<std::size_t>(to) * static_cast<std::size_t>(a.taps), 0);
    for (std::int64_t i = 0; i < t; ++i) {
        const std::int64_t lo = i * f, hi = lo + f;
        const std::int64_t j0 = lo / t, j1 = (hi - 1) / t;
        // Kept inside the row with all its taps; the spare ones weigh nothing.
        const std::int64_t first = std::min(j0, f - a.taps);
        a.first[static_cast<std::size_t>(i)] = static_cast<int>(first);
        std::uint16_t* w = &a.weights[static_cast<std::size_t>(i) * static_cast<std::size_t>(a.taps)];
        // Rounded by running total, so the weights add up to exactly one and
        // none is off by a unit or more.
        std::int64_t covered = 0, before = 0;
        for (std::int64_t j = j0; j <= j1; ++j) {
            covered += std::min(hi, (j + 1) * t) - std::max(lo, j * t);
            const std::int64_t upTo = (covered * std::int64_t{kScaleOne} + f / 2) / f;
            // Under one: the pixel covers less than the output pixel does.
            w[j - first] = static_cast<std::uint16_t>(std::min<std::int64_t>(upTo - before, 0xFFFF));
            before = upTo;
        }
    }
    return a;
}

void FrameScaler::scale(const ConstPixelRows& src, const PixelRows& dst) {
    if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) return;
    if (cols_.from != src.w || cols_.to != dst.w) {
        cols_ = planAxis(src.w, dst.w);
        // Each tap's weights spread over the four channels of its output pixel,
        // so the sums across run straight along the row.
        tapWeights_.clear();
        if (cols_.averaged) {
            const std::size_t out = static_cast<std::size_t>(dst.w), taps = static_cast<std::size_t>(cols_.taps);
            tapWeights_.resize(taps * out * 4);
            for (std::size_t t = 0; t < taps; ++t)
                for (std::size_t x = 0; x < out; ++x)
                    for (std::size_t k = 0; k < 4; ++k)
                        tapWeights_[(t * out + x) * 4 + k] = cols_.weights[x * taps + t];
        }
    }
    if (rows_.from != src.h || rows_.to != dst.h) rows_ = planAxis(src.h, dst.h);
    if (cols_.averaged || rows_.averaged)
        averaged(src, dst);
    else
        nearest(src, dst);
}

void FrameScaler::nearest(const ConstPixelRows& src, const PixelRows& dst) {
    const std::size_t rowBytes = static_cast<std::size_t>(dst.w) * 4;
    const int* cols = cols_.first.data();
    const int* rows = rows_.first.data();
    std::uint8_t* out = dst.pixels;
    for (int y = 0; y < dst.h; ++y, out += dst.pitch) {
        // A row that shows the same input row as the one above is a copy of it.
        if (y > 0 && rows[y] == rows[y - 1]) {
            std::memcpy(out, out - dst.pitch, rowBytes);
            continue;
        }
        std::uint32_t s4[4];
        const std::uint8_t* s = src.pixels + static_cast<std::ptrdiff_t>(rows[y]) * src.pitch;
        int x = 0;
        for (; x + 4 <= dst.w; x += 4) {
            for (int k = 0; k < 4; ++k) std::memcpy(&s4[k], s + static_cast<std::size_t>(cols[x + k]) * 4, 4);
            std::memcpy(out + static_cast<std::size_t>(x) * 4, s4, 16);
        }
        for (; x < dst.w; ++x)
            std::memcpy(out + static_cast<std::size_t>(x) * 4, s + static_cast<std::size_t>(cols[x]) * 4, 4);
    }
}

// Down the column first, into one row, then across it: each input row is read
// straight along, and everything in between stays in a few kilobytes.
void FrameScaler::averaged(const ConstPixelRows& src, const PixelRows& dst) {
    const std::size_t n = static_cast<std::size_t>(src.w) * 4, m = static_cast<std::size_t>(dst.w) * 4;
    down_.resize(n);
    gathered_.resize(m * static_cast<std::size_t>(std::max(cols_.taps, 1)));
    across_.resize(m);
    std::uint16_t* down = down_.data();
    std::uint16_t* gathered = gathered_.data();
    const int* firstCol = cols_.first.data();
    for (int y = 0; y < dst.h; ++y) {
        std::uint8_t* out = dst.pixels + static_cast<std::ptrdiff_t>(y) * dst.pitch;
        const std::uint8_t* s =
            src.pixels + static_cast<std::ptrdiff_t>(rows_.first[static_cast<std::size_t>(y)]) * src.pitch;
        if (!rows_.averaged) {
            for (std::size_t k = 0; k < n; ++k) down[k] = static_cast<std::uint16_t>(s[k] << 8);
        } else {
            const std::size_t taps = static_cast<std::size_t>(rows_.taps);
            const std::uint16_t* wy = &rows_.weights[static_cast<std::size_t>(y) * taps];
            bool started = false;
            for (std::size_t t = 0; t < taps; ++t, s += src.pitch) {
                if (wy[t] == 0) continue;
                weighRow(s, wy[t], down, n, started);
                started = true;
            }
        }
        if (!cols_.averaged) {
            for (int x = 0; x < dst.w; ++x)
                std::memcpy(gathered + static_cast<std::size_t>(x) * 4,
                            down + static_cast<std::size_t>(firstCol[x]) * 4, 8);
            roundRow(gathered, out, m);
            continue;
        }
        switch (cols_.taps) {
            case 2: across<2>(down, out, m); break;
            case 3: across<3>(down, out, m); break;
            case 4: across<4>(down, out, m); break;
            default: acrossAny(down, out, m); break;
        }
    }
}

// Across: what each output pixel reads at each of its T taps is gathered into
// output order, one row per tap, then weighed, summed and rounded in one pass
// straight along.
template <int T>
void FrameScaler::across(const std::uint16_t* down, std::uint8_t* out, std::size_t m) {
    std::uint16_t* g = gathered_.data();
    const int* first = cols_.first.data();
    const std::size_t n = static_cast<std::size_t>(cols_.to);
    for (std::size_t x = 0; x < n; ++x) {
        const std::uint16_t* from = down + static_cast<std::size_t>(first[x]) * 4;
        for (int t = 0; t < T; ++t) std::memcpy(g + t * m + x * 4, from + t * 4, 8);
    }
    const std::uint16_t* w = tapWeights_.data();
    for (std::size_t k = 0; k < m; ++k) {
        std::uint32_t sum = 128;
        for (int t = 0; t < T; ++t) sum += mulHigh(g[t * m + k], w[t * m + k]);
        out[k] = static_cast<std::uint8_t>(sum >> 8);
    }
}

// The same for any number of taps (a shrink to under a quarter), a tap at a
// time.
void FrameScaler::acrossAny(const std::uint16_t* down, std::uint8_t* out, std::size_t m) {
    std::uint16_t* g = gathered_.data();
    std::uint16_t* sums = across_.data();
    const int* first = cols_.first.data();
    const std::size_t n = static_cast<std::size_t>(cols_.to);
    for (int t = 0; t < cols_.taps; ++t) {
        for (std::size_t x = 0; x < n; ++x)
            std::memcpy(g + x * 4, down + static_cast<std::size_t>(first[x] + t) * 4, 8);
        const std::uint16_t* w = tapWeights_.data() + static_cast<std::size_t>(t) * m;
        if (t == 0) {
            for (std::size_t k = 0; k < m; ++k) sums[k] = mulHigh(g[k], w[k]);
        } else {
            for (std::size_t k = 0; k < m; ++k) sums[k] = static_cast<std::uint16_t>(sums[k] + mulHigh(g[k], w[k]));
        }
    }
    roundRow(sums, out, m);
}

}  // namespace kav
