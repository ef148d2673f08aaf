#include "platform/sdl/stretch.h"

#include <cstdint>
#include <cstring>

namespace kav {

namespace {

// SDL's nearest sampling: 16.16 fixed-point steps from half a step in.
void sample(std::vector<int>& out, int from, int to) {
    out.resize(static_cast<std::size_t>(to));
    const std::uint32_t step = (static_cast<std::uint32_t>(from) << 16) / static_cast<std::uint32_t>(to);
    std::uint32_t pos = step / 2;
    for (int i = 0; i < to; ++i, pos += step) out[static_cast<std::size_t>(i)] = static_cast<int>(pos >> 16);
}

}  // namespace

void Stretcher::stretch(const SDL_Surface& src, SDL_Surface& dst, const SDL_Rect& to) {
    if (to.w <= 0 || to.h <= 0 || src.w <= 0 || src.h <= 0) return;
    if (src.w != srcW_ || to.w != dstW_) sample(cols_, srcW_ = src.w, dstW_ = to.w);
    if (src.h != srcH_ || to.h != dstH_) sample(rows_, srcH_ = src.h, dstH_ = to.h);
    const auto* in = static_cast<const std::uint8_t*>(src.pixels);
    auto* out = static_cast<std::uint8_t*>(dst.pixels) + static_cast<std::ptrdiff_t>(to.y) * dst.pitch +
                static_cast<std::ptrdiff_t>(to.x) * 4;
    const std::size_t rowBytes = static_cast<std::size_t>(to.w) * 4;
    const int* cols = cols_.data();
    for (int y = 0; y < to.h; ++y, out += dst.pitch) {
        // A row that shows the same source row as the one above is a copy of it.
        if (y > 0 && rows_[static_cast<std::size_t>(y)] == rows_[static_cast<std::size_t>(y - 1)]) {
            std::memcpy(out, out - dst.pitch, rowBytes);
            continue;
        }
        const auto* s = reinterpret_cast<const std::uint32_t*>(
            in + static_cast<std::ptrdiff_t>(rows_[static_cast<std::size_t>(y)]) * src.pitch);
        auto* d = reinterpret_cast<std::uint32_t*>(out);
        int x = 0;
        for (; x + 4 <= to.w; x += 4) {
            const std::uint32_t a = s[cols[x]], b = s[cols[x + 1]], c = s[cols[x + 2]],
                                e = s[cols[x + 3]];
            d[x] = a;
            d[x + 1] = b;
            d[x + 2] = c;
            d[x + 3] = e;
        }
        for (; x < to.w; ++x) d[x] = s[cols[x]];
    }
}

}  // namespace kav
