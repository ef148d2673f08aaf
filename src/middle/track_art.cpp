/*
 * Paints the track, its collision shapes, the runners and the arrow buttons in code and registers
 * them as sprites. The track picture and the two wall shapes ask one question of each pixel, how
 * far its centre lies from the spine, so what is seen and what is hit agree. Areas are given in
 * canvas pixels and turned into image pixels and an origin when a sprite is added. The images are
 * made by functions handed to the store, not while addTrackArt runs.
 */
#include "middle/track_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "platform/gfx/sprites.h"
#include "platform/portable/maths.h"

namespace kav {

namespace track {

// Clamping x to the spine makes the distance purely vertical along the straights and measures it
// from the spine's end beyond them, which is what rounds the bends. For (690, 639.5) the nearest
// spine point is x = 590, so the distance is 100.
double fromSpine(double x, double y) {
    double sx = std::clamp(x, kAt.x - kSpineHalf, kAt.x + kSpineHalf);
    return maths::hypot(x - sx, y - kSpineY);
}

// Both bounds are strict because the wall shapes take the equal cases. Row 460 has its centre 179
// from the spine and is surface; row 459, at 180, is wall.
bool onSurface(int px, int py) {
    double d = fromSpine(px + 0.5, py + 0.5);
    return d > kInner && d < kOuter;
}

}  // namespace track

namespace {

using namespace track;

double spineDistance(int px, int py) { return fromSpine(px + 0.5, py + 0.5); }

// A canvas area, inclusive, drawn pixel by pixel.
struct Area {
    int left, top, right, bottom;
    // Both edges belong to the area, hence the added one: -200 to 999 is 1200 pixels.
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

// Calls colorAt with canvas coordinates and plots at image coordinates. A pixel it refuses is not
// plotted at all, and one it accepts without setting a colour comes out white, which shape()
// relies on.
Image paint(const Area& a, const std::function<bool(int, int, Color&)>& colorAt) {
    Image img(a.width(), a.height());
    for (int py = a.top; py <= a.bottom; ++py)
        for (int px = a.left; px <= a.right; ++px) {
            Color c = colors::white;
            if (colorAt(px, py, c)) img.plot(px - a.left, py - a.top, c);
        }
    return img;
}

Image shape(const Area& a, const std::function<bool(int, int)>& in) {
    return paint(a, [&](int px, int py, Color&) { return in(px, py); });
}

// Adds a shape placed so that, at `at`, its image covers the area.
void addShape(SpriteStore& sprites, const char* name, const Area& a, Point at,
              std::function<bool(int, int)> in) {
    // The lambda holds its own copies of the area and the test, since it can run after this call
    // has returned. The origin is the offset of `at` within the image: for the outer wall 400 +
    // 200 = 600 across and 640 - 240 = 400 down.
    sprites.addLazy(
        name, [a, in = std::move(in)] { return std::vector<Image>{shape(a, in)}; },
        static_cast<int>(at.x) - a.left, static_cast<int>(at.y) - a.top);
}

constexpr Color kTrack{214, 92, 38};
constexpr Color kLaneLine{236, 140, 96};
constexpr Color kInfield{40, 140, 56};
constexpr Color kInfieldDark{34, 124, 48};
constexpr Color kBoard{12, 40, 20};
constexpr Color kBoardEdge{150, 210, 156};

// 0 off the board, 1 on its edge, 2 inside: a rectangle with rounded corners
// and an edge two pixels wide.
int boardPixel(int px, int py) {
    // Finds the nearest point of the board shrunk by the corner radius, so one distance serves
    // sides and corners alike. On the left side, pixel 228 is 11.5 from x = 240 and is edge, 230
    // is 9.5 away and is inside, and 227 is 12.5 away and is off.
    const double cx = std::clamp(px + 0.5, double{kBoardLeft + kBoardCorner},
                                 double{kBoardRight + 1 - kBoardCorner});
    const double cy = std::clamp(py + 0.5, double{kBoardTop + kBoardCorner},
                                 double{kBoardBottom + 1 - kBoardCorner});
    const double d = maths::hypot(px + 0.5 - cx, py + 0.5 - cy);
    if (d > kBoardCorner) return 0;
    return d > kBoardCorner - 2 ? 1 : 2;
}

// The tests run from the outside inwards, and each relies on those before it having failed.
bool surfacePixel(int px, int py, Color& c) {
    double d = spineDistance(px, py);
    if (d >= kOuter + kEdgeWidth) return false;
    // The inner white edge takes the distances from 111.5 to 115.5, so both edges are painted on
    // wall and leave the lane its full width.
    if (d >= kOuter || (d <= kInner && d > kInner - kEdgeWidth)) {
        c = colors::white;
    } else if (d > kInner) {
        // A faint line down the middle of the lane, dashed on the straights.
        bool mid = std::fabs(d - (kInner + kOuter) / 2) <= 0.5;
        // Dashes are 12 pixels long with gaps as long, counted from canvas x = 0. The line is
        // centred at 147.5, and on a straight the rows at 147 and 148 both lie exactly 0.5 from
        // it, so it is two pixels wide.
        bool gap = std::abs(px - static_cast<int>(kAt.x)) <= kSpineHalf && (px / 12) % 2;
        c = mid && !gap ? kLaneLine : kTrack;
    } else if (int b = boardPixel(px, py)) {
        c = b == 1 ? kBoardEdge : kBoard;
    } else {
        c = (py / 24) % 2 ? kInfieldDark : kInfield;
    }
    return true;
}

// The runner seen from above, facing right: shoulders across its path, the
// head leading, arms swinging in turn.
Image runnerFrame(Color shirt, int stride) {
    // An odd size gives a true middle pixel, which is the sprite's origin and the point it turns
    // about.
    const int size = 2 * kRunnerRadius + 1;
    const double c = kRunnerRadius, k = kRunnerRadius / 10.0;  // drawn on a radius of 10
    constexpr Color kEdge{24, 24, 36}, kHair{58, 36, 22}, kSkin{226, 176, 132};
    Image img(size, size);
    double swing = (stride ? 4 : -4) * k;
    // Parts are laid from the bottom up: arms, shoulders, head. Each is drawn dark first and then
    // smaller in its colour, which leaves an outline.
    img.fillEllipse(c + swing, c - 6.5 * k, 3.4 * k, 2.6 * k, kEdge);
    img.fillEllipse(c - swing, c + 6.5 * k, 3.4 * k, 2.6 * k, kEdge);
    img.fillEllipse(c + swing, c - 6.5 * k, 2.4 * k, 1.6 * k, kSkin);
    img.fillEllipse(c - swing, c + 6.5 * k, 2.4 * k, 1.6 * k, kSkin);
    img.fillEllipse(c - k, c, 5 * k + 0.5, 8.6 * k + 0.5, kEdge);
    img.fillEllipse(c - k, c, 4 * k, 7.6 * k, shirt);
    img.fillCircle(c + 1.5 * k, c, 4.2 * k + 0.4, kEdge);
    img.fillCircle(c + 1.5 * k, c, 3.3 * k, kHair);
    return img;
}

// The rim is included, so a runner at x = 542 covers 534 to 550 and just misses the start mask,
// which ends at 533.
Image runnerShape() {
    const int size = 2 * kRunnerRadius + 1;
    Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int dx = x - kRunnerRadius, dy = y - kRunnerRadius;
            if (dx * dx + dy * dy <= kRunnerRadius * kRunnerRadius) img.plot(x, y, colors::white);
        }
    return img;
}

// An arrow pointing up the button, turned by `quarter` quarter-turns
// counter-clockwise, on a thin frame that marks the tap square.
Image arrowButton(int quarter) {
    constexpr int kSize = 151;
    constexpr double m = 75;
    constexpr Color kFrame{110, 110, 124}, kEdge{24, 24, 36};
    Image img(kSize, kSize);
    for (int i = 0; i < kSize; ++i)
        for (int t = 0; t < 3; ++t) {
            img.plot(i, t, kFrame);
            img.plot(i, kSize - 1 - t, kFrame);
            img.plot(t, i, kFrame);
            img.plot(kSize - 1 - t, i, kFrame);
        }
    // One quarter-turn sends (x, y) to (y, 150 - x): the tip at (75, 28) goes to (28, 75),
    // pointing left, then to (75, 122), down, and (122, 75), right.
    auto turned = [&](std::vector<Point> pts) {
        for (Point& p : pts)
            for (int q = 0; q < quarter; ++q) p = {p.y, 2 * m - p.x};
        return pts;
    };
    const std::vector<Point> head = {{m, 28}, {m + 44, 76}, {m - 44, 76}};
    const std::vector<Point> shaft = {{m - 16, 70}, {m + 16, 70}, {m + 16, 122}, {m - 16, 122}};
    const std::vector<Point> headEdge = {{m, 20}, {m + 54, 81}, {m - 54, 81}};
    const std::vector<Point> shaftEdge = {{m - 21, 70}, {m + 21, 70}, {m + 21, 127}, {m - 21, 127}};
    // Both dark shapes must come before either white one, or the shaft's outline would cut across
    // the head. The white shapes overlap from row 70 to 76 and so join without a seam.
    img.fillPolygon(turned(headEdge), kEdge);
    img.fillPolygon(turned(shaftEdge), kEdge);
    img.fillPolygon(turned(head), colors::white);
    img.fillPolygon(turned(shaft), colors::white);
    return img;
}

}  // namespace

void addTrackArt(SpriteStore& sprites) {
    // The reach of 373.5 is cut to 373, giving a picture from x 27 to 773 and y 456 to 823.
    const int outerReach = static_cast<int>(kSpineHalf + kOuter + kEdgeWidth);
    const Area picture{static_cast<int>(kAt.x) - outerReach, static_cast<int>(kSpineY - kOuter - kEdgeWidth),
                       static_cast<int>(kAt.x) + outerReach,
                       static_cast<int>(kSpineY + kOuter + kEdgeWidth)};
    sprites.addLazy(
        "spr_1500mTrackSurface",
        [picture] { return std::vector<Image>{paint(picture, surfacePixel)}; },
        static_cast<int>(kAt.x) - picture.left, static_cast<int>(kAt.y) - picture.top);

    // The outer wall reaches 200 pixels past the canvas's sides and as far
    // above and below the track: all round the running surface is wall.
    addShape(sprites, "msk_1500mTrackOuter", {-200, 240, 999, 1039}, kAt,
             [](int px, int py) { return spineDistance(px, py) >= kOuter; });
    addShape(sprites, "msk_1500mTrackInner", {80, 500, 720, 780}, kAt,
             [](int px, int py) { return spineDistance(px, py) <= kInner; });
    const int straightLeft = static_cast<int>(kAt.x - kSpineHalf);
    // Areas include their last pixel, so the straights end at 589, one short of the spine's end at
    // 590.
    const int straightRight = static_cast<int>(kAt.x + kSpineHalf) - 1;
    // The two straights' shapes meet between rows 639 and 640 without sharing a pixel, and each
    // extends well beyond its lane.
    addShape(sprites, "msk_1500mTrackTopMask", {straightLeft, 440, straightRight, 639}, kAt,
             [](int, int) { return true; });
    addShape(sprites, "msk_1500mTrackBottomMask", {straightLeft, 640, straightRight, 839}, kAt,
             [](int, int) { return true; });
    // The start and finish shapes overlap the lane by six rows on either side: 454 to 529 around
    // 460 to 523, and 749 to 824 around 755 to 818.
    addShape(sprites, "msk_1500mStartMask", {kStartMaskLeft, 454, kStartMaskRight, 529},
             kStartMaskAt, [](int, int) { return true; });
    addShape(sprites, "msk_1500mFinishMask", {kFinishMaskLeft, 749, kFinishMaskRight, 824},
             kFinishMaskAt, [](int, int) { return true; });

    // Has the size and origin of both runner pictures, so it lies exactly over them and stays the
    // same from stride to stride.
    sprites.addLazy(
        "msk_1500mRunner", [] { return std::vector<Image>{runnerShape()}; }, kRunnerRadius,
        kRunnerRadius);
    sprites.addLazy(
        "spr_1500mRunnerP1",
        [] { return std::vector<Image>{runnerFrame(colors::cyan, 0), runnerFrame(colors::cyan, 1)}; },
        kRunnerRadius, kRunnerRadius);
    sprites.addLazy(
        "spr_1500mRunnerP2",
        [] {
            return std::vector<Image>{runnerFrame(colors::magenta, 0), runnerFrame(colors::magenta, 1)};
        },
        kRunnerRadius, kRunnerRadius);

    // The numbers follow the counter-clockwise turn in arrowButton, so left is 1 and right is 3.
    const std::pair<const char*, int> arrows[] = {{"spr_1500mArrowUp", 0},
                                                  {"spr_1500mArrowLeft", 1},
                                                  {"spr_1500mArrowDown", 2},
                                                  {"spr_1500mArrowRight", 3}};
    for (const auto& arrow : arrows) {
        const int quarter = arrow.second;  // a plain copy: clang 14 cannot capture a binding
        sprites.addLazy(
            arrow.first, [quarter] { return std::vector<Image>{arrowButton(quarter)}; }, 75, 75,
            MaskMode::FullImage);
    }
}

}  // namespace kav
