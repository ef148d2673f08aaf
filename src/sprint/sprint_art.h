// The 100 m foot buttons' pictures, drawn by code at start-up.
#pragma once

namespace kav {

class SpriteStore;

// Adds spr_LeftFootP1 and spr_RightFootP1 (toes up, origin at the top-left)
// and spr_LeftFootP2 and spr_RightFootP2 (the same turned a half-turn for the
// player at the top edge, origin at the bottom-right pixel). Each is 121 x 201
// and taps on its whole rectangle.
void addSprintArt(SpriteStore& sprites);

}  // namespace kav
