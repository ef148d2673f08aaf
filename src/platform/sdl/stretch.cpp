/*
 * Describes the two SDL surfaces to the scaler as raw pixel views, the target one starting at the
 * rectangle's corner.
 */
#include "platform/sdl/stretch.h"

#include <cstdint>

namespace kav {

void Stretcher::stretch(const SDL_Surface& src, SDL_Surface& dst, const SDL_Rect& to) {
    if (to.w <= 0 || to.h <= 0 || src.w <= 0 || src.h <= 0) return;
    // With to at (10, 2) and a pitch of 400, out starts 840 bytes in.
    auto* out = static_cast<std::uint8_t*>(dst.pixels) + static_cast<std::ptrdiff_t>(to.y) * dst.pitch +
                static_cast<std::ptrdiff_t>(to.x) * 4;
    scaler_.scale({static_cast<const std::uint8_t*>(src.pixels), src.w, src.h, src.pitch},
                  {out, to.w, to.h, dst.pitch});
}

}  // namespace kav
