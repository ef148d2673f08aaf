// Sprites by name: animation frames, an origin, and a collision mask per frame.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gfx/image.h"

namespace kav {

// static_cast<int>(std::floor(v)), without the library call where the
// truncation alone is exact.
inline int floorToInt(double v) {
    if (v > -2147483648.0 && v < 2147483647.0) {
        const int t = static_cast<int>(v);
        return static_cast<double>(t) > v ? t - 1 : t;
    }
    return static_cast<int>(std::floor(v));
}

using SpriteId = int;
inline constexpr SpriteId kNoSprite = -1;

// Collision box in image pixels, inclusive on every side.
struct PixelBox {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool empty() const { return right < left || bottom < top; }
};

// One byte per image pixel, row by row: 1 where the pixel collides, else 0.
struct Mask {
    int w = 0, h = 0;
    std::vector<std::uint8_t> bits;
    PixelBox box;
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < w && y < h && bits[static_cast<std::size_t>(y) * w + x];
    }
};

enum class MaskMode {
    Precise,   // opaque pixels collide
    FullImage  // the whole image rectangle collides (buttons, tap areas)
};

struct Sprite {
    std::string name;
    std::vector<Image> frames;
    std::vector<Mask> masks;
    int originX = 0, originY = 0;
};

// Draws a sprite's frames when they are first needed.
using SpriteDrawing = std::function<std::vector<Image>()>;

class SpriteStore {
public:
    SpriteId add(std::string name, std::vector<Image> frames, int originX, int originY,
                 MaskMode mode = MaskMode::Precise);
    // Registers the name now and draws the frames (and their masks) on the
    // first look, so start-up pays only for the pictures a scene shows.
    SpriteId addLazy(std::string name, SpriteDrawing draw, int originX, int originY,
                     MaskMode mode = MaskMode::Precise);
    // kNoSprite when there is no such sprite.
    SpriteId find(const std::string& name) const;
    const Sprite& get(SpriteId id) const {
        auto i = static_cast<std::size_t>(id);
        if (pending_[i].draw) materialize(i);
        return sprites_[i];
    }
    const std::string& name(SpriteId id) const { return sprites_[static_cast<std::size_t>(id)].name; }
    std::size_t size() const { return sprites_.size(); }
    int frameCount(SpriteId id) const { return static_cast<int>(get(id).frames.size()); }
    // Frame index wrapped into the sprite's frames, as animation shows it.
    // Kept in the header, with the one-frame sprites answered at once: every
    // sprite drawn in every frame asks.
    int wrapFrame(SpriteId id, double frame) const {
        const int n = frameCount(id);
        if (n <= 1) return 0;
        const int f = floorToInt(frame) % n;
        return f < 0 ? f + n : f;
    }

private:
    struct Pending {
        SpriteDrawing draw;
        MaskMode mode = MaskMode::Precise;
    };
    void materialize(std::size_t i) const;

    // Lazily drawn sprites are filled in place by the const lookups.
    mutable std::vector<Sprite> sprites_;
    mutable std::vector<Pending> pending_;
    std::unordered_map<std::string, SpriteId> byName_;
};

}  // namespace kav
