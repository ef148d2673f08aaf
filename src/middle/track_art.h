// The 1500 m track's one geometry, in canvas pixels: the track picture, both
// walls, the two straights, the start and finish masks and the runners are all
// drawn from it, and their collision shapes are read from the same pixels.
#pragma once

#include "platform/gfx/image.h"

namespace kav {

class SpriteStore;

namespace track {

// Every track entity stands at the track centre.
inline constexpr Point kAt{400, 640};

// A stadium: two straights joined by half-round bends about the ends of a
// spine. Pixel rows 460 to 523 are the top straight's lane and 755 to 818 the
// bottom's, so the spine runs along y = 639.5, between rows 639 and 640.
inline constexpr double kSpineY = 639.5;
inline constexpr double kSpineHalf = 190;  // the straights run from x 210 to 590
inline constexpr double kInner = 115.5;    // the infield's edge, from the spine
inline constexpr double kOuter = 179.5;    // the running surface's outer edge
inline constexpr double kEdgeWidth = 4;    // the white edges, outside the surface

// The runner is a disc this many pixels about its position, whichever way it
// faces: small enough that a runner can pass one standing in the middle of the
// lane, which it must to reach its own mark.
inline constexpr int kRunnerRadius = 8;

// The longest move a runner makes between two looks at what it touches: less
// than its own width, so that no frame, however long, carries it over a wall,
// a line's mask or the other runner. At 60 frames per second a runner (10
// pixels a frame at full speed) moves in one.
inline constexpr double kRunnerStride = 2 * kRunnerRadius;

// The start mask lies behind the drawn line and ends one pixel short of a
// runner on its mark (x = 542), so the first step off the mark touches it.
inline constexpr Point kStartMaskAt{512, 454};
inline constexpr int kStartMaskLeft = 452, kStartMaskRight = 542 - kRunnerRadius - 1;
// The finish mask begins at the drawn line and reaches far past it, so no
// frame's move can carry a runner over it.
inline constexpr Point kFinishMaskAt{538, 749};
inline constexpr int kFinishMaskLeft = 530, kFinishMaskRight = 609;

// The dark board in the middle of the infield, under the lines the screen
// writes there (the title, laps to go, the false-start warnings, each with
// player 2's copy), so that each of their colours reads against it: the
// infield's green is about as light as red or magenta.
inline constexpr int kBoardLeft = 228, kBoardTop = 560, kBoardRight = 571, kBoardBottom = 719;
inline constexpr int kBoardCorner = 12;

// Distance of a canvas point from the spine.
double fromSpine(double x, double y);
// Is the pixel's centre on the running surface, where no wall is?
bool onSurface(int px, int py);

}  // namespace track

// Adds spr_1500mTrackSurface; the shapes of both walls, both straights, the
// start and finish masks and the runner; spr_1500mRunnerP1 and P2 (facing
// right, two strides); and the four spr_1500mArrow* buttons, 151 pixels
// square with their origin in the middle, tapped on their whole square.
void addTrackArt(SpriteStore& sprites);

}  // namespace kav
