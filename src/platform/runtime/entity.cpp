/*
 * Keeps an entity's own state, which World's stages act on: they count timers down, play one move
 * a frame and sweep out the destroyed.
 */
#include "platform/runtime/entity.h"

#include <cmath>

#include "platform/gfx/draw_list.h"
#include "platform/runtime/angles.h"
#include "platform/runtime/world.h"

namespace kav {

void Entity::draw(Canvas& canvas) const {
    if (sprite == kNoSprite) return;
    canvas.sprite(sprite, world().sprites().wrapFrame(sprite, frame), x, y, xscale, yscale,
                  imageAngle, tint, alpha);
}

void Entity::setDirection(double degrees) { direction_ = wrapDegrees(degrees); }

void Entity::setTimer(int n, double frames) {
    if (n < 0 || n >= kTimerCount) return;
    // Rounded up, 0.2 frames still runs for 1 instead of cancelling.
    timers_[n] = frames <= 0 ? 0 : static_cast<int>(std::ceil(frames));
    const auto bit = static_cast<std::uint8_t>(1u << n);
    timersOn_ = static_cast<std::uint8_t>(timers_[n] > 0 ? timersOn_ | bit : timersOn_ & ~bit);
}

void Entity::playSequence(const MoveSequence& seq) {
    // Held by pointer, so seq must outlive its playing. An empty one becomes null, since the
    // update stage reads a move before checking for the end.
    seq_ = seq.moves.empty() ? nullptr : &seq;
    seqPos_ = 0;
}

const std::string& Entity::kindName() const { return world_->kinds().name(kind_); }

void Entity::destroy() {
    if (alive_ && world_) world_->sweepDue_ = true;
    alive_ = false;
}

bool Entity::inFamily(KindId k) const { return world_->kinds().isA(kind_, k); }

}  // namespace kav
