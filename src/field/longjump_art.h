// The long jump's one geometry, in canvas pixels: the runway, the take-off
// board and the sand pit are drawn from it, and the jump is measured on it.
#pragma once

#include "platform/gfx/color.h"
#include "platform/gfx/image.h"

namespace kav {

class SpriteStore;

namespace longjump {

inline constexpr double kRunwayY = 945;  // the jumper's feet on the runway
inline constexpr double kStartX = -240;  // left of the canvas, under the mask box
inline constexpr double kEarliestStop = 80;
inline constexpr double kBoard = 371;  // the board's far edge: the foul line
inline constexpr double kPixelsPerMetre = 42;
inline constexpr double kShortestLanding = 381;  // a landing at or before it fouls
inline constexpr double kPanPoint = 475;

// The track picture's origin stands at (25, 945); it spans both views of the
// inset camera, x 25 to 775 and y 665 to 1025.
inline constexpr Point kTrackAt{25, kRunwayY};
inline constexpr int kTrackW = 750, kTrackH = 360;
inline constexpr int kTrackTop = 665;

inline constexpr double kBoardWidth = 8;   // 20 cm, up to the foul line
inline constexpr double kPitStart = 382;   // the first pixel a landing counts from
inline constexpr double kPitEnd = 772;     // past the legs of the longest jump

// The landing plays frames 0 to 39 and holds the last.
inline constexpr int kLandFrames = 40;

}  // namespace longjump

// Adds spr_LongJumpTrack, spr_RightArrow and each player's figures:
// spr_P1Run/spr_P2Run, spr_P1Jump/spr_P2Jump and spr_P1Land/spr_P2Land.
void addLongJumpArt(SpriteStore& sprites);

}  // namespace kav
