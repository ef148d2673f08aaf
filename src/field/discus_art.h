// The discus field's one geometry, in canvas pixels: the field picture, the
// legal sector, the throwing circle, the cage and the disc are all drawn from
// it, and their collision shapes are read from the same pixels.
#pragma once

#include "platform/gfx/image.h"

namespace kav {

class SpriteStore;

namespace discus {

// The field picture and the legal sector both stand with their top-left at
// (50, 400), 700 pixels square: the square the zoomed-out inset shows.
inline constexpr Point kFieldAt{50, 400};
inline constexpr int kFieldSize = 700;

// Distances are measured from the circle's centre; the white rim runs from
// 34 to 37 pixels out, so the thrower steps on it at y = 986 and a distance
// counts from the rim's outer edge.
inline constexpr Point kCentre{400, 1020};
inline constexpr double kRimInner = 34;
inline constexpr double kRimOuter = 37;
inline constexpr double kFrontLine = kCentre.y - kRimInner;  // 986
inline constexpr double kPixelsPerMetre = 8;

// The inset shows the circle enlarged until the disc passes the top of that
// view.
inline constexpr double kZoomOutLine = 900;

// The sector lines leave the circle's centre 17.46 degrees either side of
// straight up (a 34.92 degree sector) and are 3 pixels wide.
inline constexpr double kSectorHalfAngle = 17.46;
inline constexpr double kSectorLineWidth = 3;

// The cage: a net 7 pixels thick (more than a disc travels in a frame, so a
// disc cannot pass through it between two tests), two straight sides from the
// mouth down to the circle's centre line and a half-round back. Its mouth,
// x 332 to 468 at y = 923, is wider than the sector there.
inline constexpr Point kCageAt{325, 923};
inline constexpr int kCageW = 151, kCageH = 173;
inline constexpr double kCageOuter = 75, kCageThickness = 7;

// The circle's marker stands at the top-left of the circle's 80 pixel square.
inline constexpr Point kCircleMaskAt{360, 980};

inline constexpr int kDiscRadius = 5;

// Is canvas pixel (px, py) inside the legal sector, between the inner edges of
// the white lines and beyond the circle?
bool inSector(int px, int py);

}  // namespace discus

// Adds spr_DiscusField, spr_DiscusCage, spr_Discus and the shapes of the legal
// sector and of the circle's marker.
void addDiscusArt(SpriteStore& sprites);

}  // namespace kav
