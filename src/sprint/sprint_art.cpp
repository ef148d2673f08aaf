#include "sprint/sprint_art.h"

#include <utility>
#include <vector>

#include "platform/gfx/image.h"
#include "platform/gfx/sprites.h"

namespace kav {

namespace {

// The button's tap rectangle, 120 by 200 with inclusive bounds.
constexpr int kW = 121, kH = 201;

constexpr Color kSole{250, 250, 252};
constexpr Color kShade{196, 200, 212};
// Dark edge so the print reads on the cyan and purple highlights as on black.
constexpr Color kEdge{22, 22, 34};

// Footprint shapes in foot coordinates: u grows towards the big toe (the
// inner side), y down the image from the toes to the heel.
struct Pad {
    double u, y, ru, ry;
};

constexpr Pad kToes[] = {
    {24, 32, 15, 18},    // big toe, on the inner side
    {0, 26, 9, 11},
    {-15, 33, 8, 10},
    {-28, 43, 7, 9},
    {-39, 56, 6.5, 8},
};
constexpr Pad kBall{4, 82, 37, 28};
constexpr Pad kHeel{-4, 162, 26, 28};

// The outer side carries the weight between ball and heel, in u and y.
constexpr Point kOuter[] = {{-33, 86}, {-32, 106}, {-30, 128}, {-29, 152}};
// The inner side curves in where the arch lifts off the ground: a quadratic
// curve from the ball to the heel.
constexpr Point kArch[] = {{22, 160}, {-14, 126}, {32, 94}};

// Centres the print: its widest parts span u = -45.5 .. 39.
constexpr double kMidU = -3.25;

// innerSide is +1 when the big toe is on the image's right (a left foot).
Point place(double u, double y, double innerSide) {
    return {kW / 2.0 + innerSide * (u - kMidU), y};
}

void fillPad(Image& img, const Pad& p, double side, Color c) {
    Point at = place(p.u, p.y, side);
    img.fillEllipse(at.x, at.y, p.ru, p.ry, c);
}

// Greys the print's pixels near its edge and, more deeply, along its lower
// side: a soft relief, lit from above, that keeps the shapes crisp.
void shadeRim(Image& img, int rim, int drop) {
    Image src = img;
    auto outside = [&](int x, int y) { return src.alphaAt(x, y) == 0; };
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (outside(x, y)) continue;
            bool edge = outside(x, y + drop);
            for (int dy = -rim; dy <= rim && !edge; ++dy)
                for (int dx = -rim; dx <= rim && !edge; ++dx)
                    edge = dx * dx + dy * dy <= rim * rim && outside(x + dx, y + dy);
            if (edge) img.plot(x, y, kShade);
        }
}

// A dark band `radius` pixels wide around everything drawn.
Image withEdge(const Image& art, int radius) {
    Image out(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            bool near = false;
            for (int dy = -radius; dy <= radius && !near; ++dy)
                for (int dx = -radius; dx <= radius && !near; ++dx)
                    near = dx * dx + dy * dy <= radius * radius + radius && art.alphaAt(x + dx, y + dy) > 0;
            if (near) out.plot(x, y, kEdge);
        }
    const auto& px = art.pixels();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            std::size_t i = (static_cast<std::size_t>(y) * kW + x) * 4;
            if (px[i + 3] > 0) out.plot(x, y, {px[i], px[i + 1], px[i + 2]}, px[i + 3] / 255.0);
        }
    return out;
}

Image footprint(double innerSide) {
    Image img(kW, kH);
    for (const Pad& t : kToes) fillPad(img, t, innerSide, kSole);
    fillPad(img, kBall, innerSide, kSole);
    fillPad(img, kHeel, innerSide, kSole);
    std::vector<Point> band;
    for (Point p : kOuter) band.push_back(place(p.x, p.y, innerSide));
    for (int i = 0; i <= 16; ++i) {
        double t = i / 16.0, a = (1 - t) * (1 - t), b = 2 * t * (1 - t), c = t * t;
        band.push_back(place(a * kArch[0].x + b * kArch[1].x + c * kArch[2].x,
                             a * kArch[0].y + b * kArch[1].y + c * kArch[2].y, innerSide));
    }
    img.fillPolygon(band, kSole);
    shadeRim(img, 2, 5);
    return withEdge(img, 3);
}

// The half-turn the player at the top edge sees: the same foot, toes down.
Image halfTurn(const Image& img) {
    Image out(img.width(), img.height());
    const auto& px = img.pixels();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            std::size_t i = (static_cast<std::size_t>(y) * img.width() + x) * 4;
            if (px[i + 3] > 0)
                out.plot(img.width() - 1 - x, img.height() - 1 - y, {px[i], px[i + 1], px[i + 2]},
                         px[i + 3] / 255.0);
        }
    return out;
}

}  // namespace

void addSprintArt(SpriteStore& sprites) {
    // Drawn on the first look, not at start-up.
    auto foot = [](double side) -> const Image& {
        static const Image left = footprint(+1), right = footprint(-1);
        return side > 0 ? left : right;
    };
    sprites.addLazy("spr_LeftFootP2", [foot] { return std::vector<Image>{halfTurn(foot(+1))}; },
                    kW - 1, kH - 1, MaskMode::FullImage);
    sprites.addLazy("spr_RightFootP2", [foot] { return std::vector<Image>{halfTurn(foot(-1))}; },
                    kW - 1, kH - 1, MaskMode::FullImage);
    sprites.addLazy("spr_LeftFootP1", [foot] { return std::vector<Image>{foot(+1)}; }, 0, 0,
                    MaskMode::FullImage);
    sprites.addLazy("spr_RightFootP1", [foot] { return std::vector<Image>{foot(-1)}; }, 0, 0,
                    MaskMode::FullImage);
}

}  // namespace kav
