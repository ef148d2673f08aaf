// The frame's stretch into the window in software: nearest neighbour, the
// same pixels SDL's own stretch picks, at a fraction of its cost.
#pragma once

#include <SDL.h>

#include <vector>

namespace kav {

class Stretcher {
public:
    // Copies all of src into dst's rectangle `to`, which must lie inside dst.
    // Both are 32-bit surfaces of the same format.
    void stretch(const SDL_Surface& src, SDL_Surface& dst, const SDL_Rect& to);

private:
    // Which source column and row each destination one shows; made again
    // only when the sizes change.
    std::vector<int> cols_, rows_;
    int srcW_ = 0, srcH_ = 0, dstW_ = 0, dstH_ = 0;
};

}  // namespace kav
