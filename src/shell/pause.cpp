#include "shell/pause.h"

#include "platform/gfx/draw_list.h"

namespace kav {

void addPauseShapes(SpriteStore& sprites) {
    sprites.add(kPauseShape, {solidImage(80, 80)}, 40, 40, MaskMode::FullImage);
}

void PauseButton::create() { icon_ = game().spriteId("spr_PauseBtn"); }

void PauseButton::draw(Canvas& c) {
    if (gs().gamepaused == 0) {
        c.rect(x - 40, y - 40, x + 39, y + 39, colors::brown);
        c.sprite(icon_, 0, x, y);
        return;
    }
    c.rect(-200, -200, 1000, 1480, colors::black);
    c.text(400, 250, "Kavindor", Font::J36, colors::white, HAlign::Center, VAlign::Top);
    c.text(400, 350, "Game Paused", Font::J24, colors::white, HAlign::Center, VAlign::Top);
}

}  // namespace kav
