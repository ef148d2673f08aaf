#include <gtest/gtest.h>

#include "platform/gfx/draw_list.h"

namespace kav {
namespace {

// Records are reused from frame to frame: whatever the last frame set in one,
// the next call that takes it starts from a fresh record.
TEST(DrawList, AReusedRecordCarriesNothingOver) {
    DrawList list;
    Canvas c(list);
    c.setCamera(CameraId::Inset);
    c.text(1, 2, "a text longer than any short string", Font::J36, Color{1, 2, 3},
           HAlign::Right, VAlign::Bottom, 45, 0.5);
    c.sprite(7, 3, 4, 5, 2, 3, 90, Color{4, 5, 6}, 0.25);
    c.gauge(1, 2, 3, 4, 50, FillFrom::Right, Color{7, 8, 9}, Color{10, 11, 12});
    c.triangle(1, 2, 3, 4, 5, 6, Color{}, false, 0.5);
    c.line(1, 2, 3, 4, 9, Color{});
    ASSERT_EQ(list.size(), 5u);
    list.clear();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list.push(), DrawCall{}) << "record " << i;
}

}  // namespace
}  // namespace kav
