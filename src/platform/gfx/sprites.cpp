/*
 * Keeps sprites under integer ids and works out a collision mask for each frame. add() takes
 * finished images and builds their masks at once, while addLazy() registers an empty sprite and
 * parks its drawing function in pending_, for get() to have materialize() run on the first look.
 * sprites_ and pending_ grow together, so one id indexes both.
 */
#include "platform/gfx/sprites.h"

#include <cmath>

namespace kav {

namespace {

Mask maskOf(const Image& img, MaskMode mode) {
    Mask m;
    m.w = img.width();
    m.h = img.height();
    m.bits.assign(static_cast<std::size_t>(m.w) * m.h, 0);
    // Starts inside out, so an image with no opaque pixel leaves empty() true. The first hit sets
    // all four sides: a lone pixel at (2, 3) in an 8 by 8 image turns {8, 8, -1, -1} into {2, 3,
    // 2, 3}.
    m.box = {m.w, m.h, -1, -1};
    if (mode == MaskMode::FullImage) {
        if (m.w > 0 && m.h > 0) {
            m.bits.assign(m.bits.size(), 1);
            m.box = {0, 0, m.w - 1, m.h - 1};
        }
        return m;
    }
    const std::uint8_t* alpha = img.pixels().data() + 3;
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x, alpha += 4) {
            bool on = *alpha > 0;
            if (!on) continue;
            m.bits[static_cast<std::size_t>(y) * m.w + x] = 1;
            if (x < m.box.left) m.box.left = x;
            if (y < m.box.top) m.box.top = y;
            if (x > m.box.right) m.box.right = x;
            if (y > m.box.bottom) m.box.bottom = y;
        }
    return m;
}

}  // namespace

SpriteId SpriteStore::add(std::string name, std::vector<Image> frames, int originX, int originY,
                          MaskMode mode) {
    Sprite s;
    s.name = name;
    s.originX = originX;
    s.originY = originY;
    for (const Image& f : frames) s.masks.push_back(maskOf(f, mode));
    s.frames = std::move(frames);
    auto id = static_cast<SpriteId>(sprites_.size());
    sprites_.push_back(std::move(s));
    pending_.emplace_back();
    // A name added twice finds the newer sprite; the older one stays reachable by its id.
    byName_[std::move(name)] = id;
    return id;
}

SpriteId SpriteStore::addLazy(std::string name, SpriteDrawing draw, int originX, int originY,
                              MaskMode mode) {
    SpriteId id = add(std::move(name), {}, originX, originY, mode);
    pending_.back() = {std::move(draw), mode};
    return id;
}

void SpriteStore::materialize(std::size_t i) const {
    Pending p = std::move(pending_[i]);
    // A moved-from std::function is in an unspecified state, so it is cleared for get() to see
    // nothing left to draw.
    pending_[i].draw = nullptr;
    Sprite& s = sprites_[i];
    s.frames = p.draw();
    for (const Image& f : s.frames) s.masks.push_back(maskOf(f, p.mode));
}

SpriteId SpriteStore::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? kNoSprite : it->second;
}

}  // namespace kav
