#include "field/discus_art.h"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/gfx/sprites.h"
#include "platform/portable/maths.h"

namespace kav {

namespace discus {

namespace {

constexpr double kRad = std::numbers::pi / 180.0;
const double kSectorCos = maths::cos(kSectorHalfAngle * kRad);
const double kSectorSin = maths::sin(kSectorHalfAngle * kRad);

// A pixel's centre relative to the circle's centre, y growing downward.
struct Offset {
    double dx, dy;
    double squared() const { return dx * dx + dy * dy; }
};
Offset offsetOf(int px, int py) { return {px + 0.5 - kCentre.x, py + 0.5 - kCentre.y}; }

// Signed distances from the two sector lines, positive towards the sector.
double insideRight(Offset o) { return -o.dx * kSectorCos - o.dy * kSectorSin; }
double insideLeft(Offset o) { return o.dx * kSectorCos - o.dy * kSectorSin; }

bool onSectorLine(Offset o) {
    if (o.dy >= 0 || o.squared() < kRimOuter * kRimOuter) return false;
    double half = kSectorLineWidth / 2;
    return std::fabs(insideRight(o)) <= half || std::fabs(insideLeft(o)) <= half;
}

bool inSector(Offset o) {
    double half = kSectorLineWidth / 2;
    return insideRight(o) > half && insideLeft(o) > half && o.squared() > kRimOuter * kRimOuter;
}

// The grass, mown in bands across the field.
Color grass(int py) {
    constexpr Color light{46, 150, 52}, dark{36, 128, 44};
    int band = static_cast<int>(std::floor((py - kFieldAt.y) / 50.0));
    return band % 2 ? dark : light;
}

constexpr Color kConcrete{150, 150, 146};
constexpr Color kNet{214, 218, 224};
constexpr Color kPost{84, 84, 96};

bool onCageNet(Offset o) {
    if (o.dy <= 0) {
        double ax = std::fabs(o.dx);
        return ax >= kCageOuter - kCageThickness && ax <= kCageOuter && o.dy >= kCageAt.y - kCentre.y;
    }
    double inner = kCageOuter - kCageThickness;
    return o.squared() >= inner * inner && o.squared() <= kCageOuter * kCageOuter;
}

Color fieldColor(int px, int py) {
    Offset o = offsetOf(px, py);
    double r2 = o.squared();
    if (r2 < kRimInner * kRimInner) return kConcrete;
    if (r2 <= kRimOuter * kRimOuter || onSectorLine(o)) return colors::white;
    Color c = grass(py);
    if (inSector(o)) {
        // Faint arcs every 10 m help the eye judge a throw.
        double r = std::sqrt(r2);
        for (int m = 10; m <= 70; m += 10)
            if (std::fabs(r - (kRimOuter + m * kPixelsPerMetre)) <= 0.5)
                return mix(c, colors::white, 0.35);
    }
    return c;
}

Image fieldPicture() {
    Image img(kFieldSize, kFieldSize);
    for (int iy = 0; iy < kFieldSize; ++iy)
        for (int ix = 0; ix < kFieldSize; ++ix)
            img.plot(ix, iy,
                     fieldColor(ix + static_cast<int>(kFieldAt.x), iy + static_cast<int>(kFieldAt.y)));
    return img;
}

Image sectorShape() {
    Image img(kFieldSize, kFieldSize);
    for (int iy = 0; iy < kFieldSize; ++iy)
        for (int ix = 0; ix < kFieldSize; ++ix)
            if (inSector(offsetOf(ix + static_cast<int>(kFieldAt.x), iy + static_cast<int>(kFieldAt.y))))
                img.plot(ix, iy, colors::white);
    return img;
}

// Every pixel of the net is at least half opaque, so the shape has no holes;
// the mesh is drawn stronger over a see-through base.
Image cagePicture() {
    Image img(kCageW, kCageH);
    for (int iy = 0; iy < kCageH; ++iy)
        for (int ix = 0; ix < kCageW; ++ix) {
            Offset o = offsetOf(ix + static_cast<int>(kCageAt.x), iy + static_cast<int>(kCageAt.y));
            if (!onCageNet(o)) continue;
            bool mesh = (ix + iy) % 4 == 0 || (ix - iy + 400) % 4 == 0;
            img.plot(ix, iy, kNet, mesh ? 0.95 : 0.5);
            // The posts at the mouth, one net's thickness square.
            if (iy < kCageThickness) img.plot(ix, iy, kPost);
        }
    return img;
}

Image circleShape() {
    Image img(80, 80);
    img.fillCircle(40, 40, kRimOuter, colors::white);
    return img;
}

// A yellow disc with a dark rim; a white glint turns with the frames so
// that the disc spins as it flies.
std::vector<Image> discFrames() {
    std::vector<Image> frames;
    const int size = 2 * kDiscRadius + 1;
    const double c = kDiscRadius + 0.5;
    for (int f = 0; f < 4; ++f) {
        Image img(size, size);
        img.fillCircle(c, c, kDiscRadius + 0.5, Color{150, 110, 0});
        img.fillCircle(c, c, kDiscRadius - 0.8, Color{255, 222, 40});
        double a = f * 45 * kRad, len = kDiscRadius - 1.5;
        img.line(c - len * maths::cos(a), c - len * maths::sin(a), c + len * maths::cos(a),
                 c + len * maths::sin(a), 1.6, colors::white, 0.8);
        frames.push_back(std::move(img));
    }
    return frames;
}

}  // namespace

bool inSector(int px, int py) { return inSector(offsetOf(px, py)); }

}  // namespace discus

void addDiscusArt(SpriteStore& sprites) {
    using namespace discus;
    // Drawn once a run: every game made in one process shares the pictures.
    struct Pictures {
        Image field = fieldPicture(), sector = sectorShape(), cage = cagePicture(),
              circle = circleShape();
        std::vector<Image> disc = discFrames();
    };
    // Drawn on the first look, not at start-up.
    auto pictures = []() -> const Pictures& {
        static const Pictures drawn;
        return drawn;
    };
    sprites.addLazy("spr_DiscusField", [pictures] { return std::vector<Image>{pictures().field}; }, 0, 0);
    sprites.addLazy("msk_DiscusLegal", [pictures] { return std::vector<Image>{pictures().sector}; }, 0, 0);
    sprites.addLazy("spr_DiscusCage", [pictures] { return std::vector<Image>{pictures().cage}; }, 0, 0);
    sprites.addLazy("msk_DiscusCircle", [pictures] { return std::vector<Image>{pictures().circle}; }, 0, 0);
    sprites.addLazy("spr_Discus", [pictures] { return pictures().disc; }, kDiscRadius, kDiscRadius);
}

}  // namespace kav
