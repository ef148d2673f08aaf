// The plain way to scale a frame as the display shows it, for the tests to
// hold the game's fixed-point scaler against: per axis, the nearest pixel as
// SDL picks it where the axis grows or stays, else every input pixel weighted
// by the length of it that the output pixel covers, summed in exact integers
// and rounded to the nearest, half up.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace kav::test {

// Four bytes a pixel, rows packed.
struct Rgba {
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    Rgba() = default;
    Rgba(int w_, int h_) : w(w_), h(h_), px(static_cast<std::size_t>(w_) * h_ * 4) {}
    std::uint8_t& at(int x, int y, int c) { return px[(static_cast<std::size_t>(y) * w + x) * 4 + c]; }
    std::uint8_t at(int x, int y, int c) const {
        return px[(static_cast<std::size_t>(y) * w + x) * 4 + c];
    }
};

// What output pixel i of an axis reads: (input pixel, weight) pairs. Output i
// spans [i * from / to, (i + 1) * from / to), here counted in 1/to.
inline std::vector<std::pair<int, long long>> axisReads(int from, int to, int i) {
    if (to >= from) {
        const std::uint32_t step = (static_cast<std::uint32_t>(from) << 16) / static_cast<std::uint32_t>(to);
        return {{static_cast<int>((step / 2 + step * static_cast<std::uint32_t>(i)) >> 16), 1}};
    }
    std::vector<std::pair<int, long long>> out;
    const long long lo = static_cast<long long>(i) * from, hi = lo + from;
    for (int j = 0; j < from; ++j) {
        const long long o = std::min(hi, (j + 1LL) * to) - std::max(lo, static_cast<long long>(j) * to);
        if (o > 0) out.push_back({j, o});
    }
    return out;
}

inline Rgba referenceScale(const Rgba& src, int dw, int dh) {
    Rgba dst(dw, dh);
    std::vector<std::vector<std::pair<int, long long>>> cols(static_cast<std::size_t>(dw));
    for (int x = 0; x < dw; ++x) cols[static_cast<std::size_t>(x)] = axisReads(src.w, dw, x);
    for (int y = 0; y < dh; ++y) {
        const auto rows = axisReads(src.h, dh, y);
        for (int x = 0; x < dw; ++x)
            for (int c = 0; c < 4; ++c) {
                long long sum = 0, area = 0;
                for (auto [sy, wy] : rows)
                    for (auto [sx, wx] : cols[static_cast<std::size_t>(x)]) {
                        sum += wy * wx * src.at(sx, sy, c);
                        area += wy * wx;
                    }
                dst.at(x, y, c) = static_cast<std::uint8_t>((2 * sum + area) / (2 * area));
            }
    }
    return dst;
}

// The largest difference of any byte.
inline int worstDifference(const Rgba& a, const Rgba& b) {
    int worst = 0;
    for (std::size_t i = 0; i < a.px.size() && i < b.px.size(); ++i)
        worst = std::max(worst, std::abs(int(a.px[i]) - int(b.px[i])));
    return worst;
}

}  // namespace kav::test
