// Sprites by name: animation frames, an origin, and a collision mask per frame.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gfx/image.h"

namespace kav {

using SpriteId = int;
inline constexpr SpriteId kNoSprite = -1;

// Collision box in image pixels, inclusive on every side.
struct PixelBox {
    int left = 0, top = 0, right = -1, bottom = -1;
    bool empty() const { return right < left || bottom < top; }
};

// One bit per image pixel.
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

class SpriteStore {
public:
    SpriteId add(std::string name, std::vector<Image> frames, int originX, int originY,
                 MaskMode mode = MaskMode::Precise);
    // kNoSprite when there is no such sprite.
    SpriteId find(const std::string& name) const;
    const Sprite& get(SpriteId id) const { return sprites_[static_cast<std::size_t>(id)]; }
    const std::string& name(SpriteId id) const { return get(id).name; }
    std::size_t size() const { return sprites_.size(); }
    int frameCount(SpriteId id) const { return static_cast<int>(get(id).frames.size()); }
    // Frame index wrapped into the sprite's frames, as animation shows it.
    int wrapFrame(SpriteId id, double frame) const;

private:
    std::vector<Sprite> sprites_;
    std::unordered_map<std::string, SpriteId> byName_;
};

}  // namespace kav
