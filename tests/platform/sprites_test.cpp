// Sprites registered now and drawn on the first look match sprites drawn at once.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/sprites.h"

namespace kav {
namespace {

Image ringArt() {
    Image img(21, 15);
    img.fillCircle(10, 7, 6, colors::cyan);
    img.fillCircle(10, 7, 3, colors::white, 0.5);
    return img;
}

// Runs once per mask mode, with a blank second frame so that an empty picture's mask is compared
// too.
TEST(SpriteStore, LazySpriteIsDrawnOnceOnFirstLookAndEqualsEagerOne) {
    struct Case {
        MaskMode mode;
    } cases[] = {{MaskMode::Precise}, {MaskMode::FullImage}};
    for (const Case& c : cases) {
        // A new store each time lets both names be used again.
        SpriteStore store;
        int draws = 0;
        SpriteId eager = store.add("eager", {ringArt(), Image(21, 15)}, 10, 7, c.mode);
        SpriteId lazy = store.addLazy(
            "lazy",
            [&] {
                ++draws;
                return std::vector<Image>{ringArt(), Image(21, 15)};
            },
            10, 7, c.mode);
        // Looking up the id or the name must not draw; the count is still 0 after both.
        EXPECT_EQ(store.find("lazy"), lazy);
        EXPECT_EQ(store.name(lazy), "lazy");
        EXPECT_EQ(draws, 0);
        // This reference is still read after the lazy sprite is drawn, so that drawing must not
        // move or change the eager sprite.
        const Sprite& a = store.get(eager);
        const Sprite& b = store.get(lazy);
        EXPECT_EQ(draws, 1);
        // These two stop the test before the loop could index past a short list.
        ASSERT_EQ(b.frames.size(), 2u);
        ASSERT_EQ(b.masks.size(), 2u);
        EXPECT_EQ(b.originX, 10);
        EXPECT_EQ(b.originY, 7);
        for (std::size_t f = 0; f < 2; ++f) {
            EXPECT_EQ(b.frames[f].pixels(), a.frames[f].pixels());
            EXPECT_EQ(b.masks[f].bits, a.masks[f].bits);
            EXPECT_EQ(b.masks[f].box.left, a.masks[f].box.left);
            EXPECT_EQ(b.masks[f].box.top, a.masks[f].box.top);
            EXPECT_EQ(b.masks[f].box.right, a.masks[f].box.right);
            EXPECT_EQ(b.masks[f].box.bottom, a.masks[f].box.bottom);
        }
        // Asking for the frame count after the first look must reuse the drawn frames, leaving the
        // count at 1.
        EXPECT_EQ(store.frameCount(lazy), 2);
        EXPECT_EQ(draws, 1);
    }
}

}  // namespace
}  // namespace kav
