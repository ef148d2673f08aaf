// The frame's stretch into the window in software: the nearest pixel where it
// grows (the same pixels SDL's own stretch picks, at a fraction of its cost),
// the area average where it shrinks.
#pragma once

#include <SDL.h>

#include "platform/gfx/frame_scale.h"

namespace kav {

class Stretcher {
public:
    // Copies all of src into dst's rectangle `to`, which must lie inside dst.
    // Both are 32-bit surfaces of the same format.
    void stretch(const SDL_Surface& src, SDL_Surface& dst, const SDL_Rect& to);

private:
    FrameScaler scaler_;
};

}  // namespace kav
