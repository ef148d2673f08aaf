#include "field/longjump_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/gfx/sprites.h"
#include "platform/portable/maths.h"

namespace kav {

namespace longjump {

namespace {

constexpr double kRad = std::numbers::pi / 180.0;

// ---- The track picture: sky, stands, boards, grass, runway, board and pit.

constexpr Color kTartan{176, 66, 48}, kTartanDark{150, 54, 40};
constexpr Color kSand{226, 200, 142}, kSandDark{196, 168, 112};
constexpr Color kGrass{44, 140, 52}, kGrassDark{36, 120, 44};
constexpr Color kPlasticine{90, 170, 90};

// Rows of the picture, in canvas y.
constexpr int kStandsTop = 740, kBoardsTop = 872, kGrassTop = 900;
constexpr int kRunwayTop = 935, kRunwayBottom = 956;
constexpr int kPitTop = 932, kPitBottom = 960;

std::uint32_t hash(int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

Color sky(int cy) { return mix(Color{92, 150, 220}, Color{176, 210, 240}, (cy - kTrackTop) / 80.0); }

// Tiers of seats, a spectator on most of them.
Color stands(int cx, int cy) {
    int row = (cy - kStandsTop) / 11, inRow = (cy - kStandsTop) % 11;
    Color tier = row % 2 ? Color{92, 96, 108} : Color{104, 108, 120};
    if (inRow < 2) return Color{70, 72, 82};
    int seat = (cx + row * 3) / 6;
    std::uint32_t h = hash(seat, row);
    if (h % 5 == 0 || (cx + row * 3) % 6 == 5) return tier;
    static const Color shirts[] = {{220, 60, 60},  {240, 220, 80}, {70, 110, 220}, {240, 240, 240},
                                   {60, 170, 90},  {250, 150, 40}, {150, 80, 180}, {30, 30, 40}};
    if (inRow < 5) return Color{232, 190, 150};  // heads
    return shirts[(h >> 4) % 8];
}

Color boards(int cx, int cy) {
    if (cy < kBoardsTop + 2 || cy >= kGrassTop - 2) return Color{20, 24, 40};
    int panel = (cx - 25) / 125;
    return panel % 2 ? Color{24, 70, 160} : Color{230, 230, 236};
}

Color grass(int cx, int cy) {
    Color c = ((cx / 40) % 2) ? kGrass : kGrassDark;
    return hash(cx, cy) % 7 == 0 ? mix(c, colors::black, 0.15) : c;
}

Color runway(int cx, int cy) {
    if (cy == kRunwayTop || cy == kRunwayBottom - 1) return colors::white;
    Color c = hash(cx, cy) % 3 == 0 ? kTartanDark : kTartan;
    // The board, up to the foul line, and the indicator strip beyond it.
    if (cx >= kBoard - kBoardWidth + 1 && cx <= kBoard && cy > kRunwayTop + 1 && cy < kRunwayBottom - 2)
        return cx == kBoard ? Color{40, 40, 40} : colors::white;
    if (cx > kBoard && cx <= kBoard + 3 && cy > kRunwayTop + 1 && cy < kRunwayBottom - 2) return kPlasticine;
    return c;
}

Color pit(int cx, int cy) {
    if (cy < kPitTop + 2 || cy >= kPitBottom - 2 || cx < kPitStart + 2 || cx > kPitEnd - 2)
        return Color{210, 210, 200};  // the concrete rim
    std::uint32_t h = hash(cx, cy);
    Color c = h % 4 == 0 ? kSandDark : kSand;
    return h % 29 == 0 ? mix(c, colors::white, 0.4) : c;
}

Color trackColor(int cx, int cy) {
    if (cx >= kPitStart && cx <= kPitEnd && cy >= kPitTop && cy < kPitBottom) return pit(cx, cy);
    if (cy >= kRunwayTop && cy < kRunwayBottom) return runway(cx, cy);
    if (cy < kStandsTop) return sky(cy);
    if (cy < kBoardsTop) return stands(cx, cy);
    if (cy < kGrassTop) return boards(cx, cy);
    return grass(cx, cy);
}

// Digits three pixels wide and five high, one bit a pixel, rows top first.
constexpr std::uint16_t kDigits[10] = {0x7B6F, 0x2C97, 0x73E7, 0x73CF, 0x5BC9,
                                       0x79CF, 0x79EF, 0x7249, 0x7BEF, 0x7BCF};
void digit(Image& img, int d, int left, int top, int scale, Color c) {
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col)
            if (kDigits[d] >> (14 - row * 3 - col) & 1)
                img.fillRect(left + col * scale, top + row * scale, left + (col + 1) * scale,
                             top + (row + 1) * scale, c);
}

Image trackPicture() {
    Image img(kTrackW, kTrackH);
    const int x0 = static_cast<int>(kTrackAt.x);
    for (int iy = 0; iy < kTrackH; ++iy)
        for (int ix = 0; ix < kTrackW; ++ix) img.plot(ix, iy, trackColor(ix + x0, iy + kTrackTop));
    // A marker post at each metre beside the pit, its number below it.
    for (int m = 1; m <= 9; ++m) {
        double px = kBoard + m * kPixelsPerMetre - x0;
        double top = kPitBottom - kTrackTop;
        img.fillRect(px - 1, top + 1, px + 1, top + 10, colors::white);
        digit(img, m, static_cast<int>(px) - 3, static_cast<int>(top) + 13, 2, colors::white);
    }
    return img;
}

// A signpost pointing right, its tip on the board's edge from (302, 980).
Image arrowPicture() {
    Image img(70, 31);
    const std::vector<Point> outer{{0, 1}, {54, 1}, {69, 15.5}, {54, 30}, {0, 30}};
    const std::vector<Point> inner{{2, 3}, {53, 3}, {66, 15.5}, {53, 28}, {2, 28}};
    img.fillPolygon(outer, colors::white);
    img.fillPolygon(inner, Color{24, 40, 110});
    return img;
}

// ---- The figures: a jointed body drawn from a pose, the near limbs bright,
// the far ones shaded, every part outlined so that it reads on any ground.

struct Pose {
    Point hip, neck, head;
    Point knee[2], foot[2];   // near, far
    Point elbow[2], hand[2];
};

constexpr double kThigh = 21, kShin = 21, kTorso = 28, kUpperArm = 15, kForearm = 14;
constexpr double kNeckToHead = 9, kHeadRadius = 7;

// From `from`, `len` pixels at `deg` degrees forward of straight down.
Point limb(Point from, double len, double deg) {
    return {from.x + len * maths::sin(deg * kRad), from.y + len * maths::cos(deg * kRad)};
}

struct Angles {
    double lean;              // the torso, forward of straight up
    double thigh[2], shin[2];  // forward of straight down
    double arm[2], forearm[2];
};

Pose poseOf(const Angles& a, Point hip) {
    Pose p;
    p.hip = hip;
    p.neck = limb(hip, kTorso, 180 - a.lean);
    p.head = limb(p.neck, kNeckToHead, 180 - a.lean * 1.2);
    for (int i = 0; i < 2; ++i) {
        p.knee[i] = limb(hip, kThigh, a.thigh[i]);
        p.foot[i] = limb(p.knee[i], kShin, a.shin[i]);
        p.elbow[i] = limb(p.neck, kUpperArm, a.arm[i]);
        p.hand[i] = limb(p.elbow[i], kForearm, a.forearm[i]);
    }
    return p;
}

// Moves the pose so that its lowest foot stands on y = 0.
Pose grounded(const Angles& a) {
    Pose p = poseOf(a, {0, 0});
    double low = std::max(p.foot[0].y, p.foot[1].y);
    return poseOf(a, {0, -low - 2});
}

constexpr Color kOutline{16, 16, 24};

void drawPose(Image& img, const Pose& p, Point origin, Color body) {
    auto at = [&](Point q) { return Point{q.x + origin.x, q.y + origin.y}; };
    Color far = mix(body, colors::black, 0.45), shorts = mix(body, colors::black, 0.65);
    auto seg = [&](Point a, Point b, double w, Color c) {
        Point s = at(a), e = at(b);
        img.line(s.x, s.y, e.x, e.y, w + 2.5, kOutline);
        img.line(s.x, s.y, e.x, e.y, w, c);
    };
    // Far side first.
    seg(p.neck, p.elbow[1], 4.5, far);
    seg(p.elbow[1], p.hand[1], 4, far);
    seg(p.hip, p.knee[1], 6, far);
    seg(p.knee[1], p.foot[1], 5, far);
    seg(p.hip, p.neck, 8, body);
    Point waist{p.hip.x + (p.neck.x - p.hip.x) * 0.3, p.hip.y + (p.neck.y - p.hip.y) * 0.3};
    seg(p.hip, waist, 9, shorts);
    Point h = at(p.head);
    img.fillCircle(h.x, h.y, kHeadRadius + 1.3, kOutline);
    img.fillCircle(h.x, h.y, kHeadRadius, body);
    seg(p.hip, p.knee[0], 6, body);
    seg(p.knee[0], p.foot[0], 5, body);
    seg(p.neck, p.elbow[0], 4.5, body);
    seg(p.elbow[0], p.hand[0], 4, body);
}

// Every figure's picture is 110 x 100, its origin on the ground under the hip.
constexpr int kFigureW = 110, kFigureH = 100;
constexpr Point kFigureOrigin{50, 94};

Image figure(const Pose& p, Color body) {
    Image img(kFigureW, kFigureH);
    drawPose(img, p, kFigureOrigin, body);
    return img;
}

// One stride of the run in eight frames: the legs swing opposite, the knee
// folds on the way forward, the arms swing against the legs.
std::vector<Image> runFrames(Color body) {
    std::vector<Image> frames;
    for (int f = 0; f < 8; ++f) {
        Angles a{};
        a.lean = 14;
        for (int i = 0; i < 2; ++i) {
            double t = 2 * std::numbers::pi * (f / 8.0 + i * 0.5);
            a.thigh[i] = 42 * maths::sin(t);
            a.shin[i] = a.thigh[i] - (18 + 62 * std::max(0.0, maths::cos(t)));
            a.arm[i] = -40 * maths::sin(t);
            a.forearm[i] = a.arm[i] + 80;
        }
        frames.push_back(figure(grounded(a), body));
    }
    return frames;
}

// The take-off, the knee driven up; then the sail, both legs reaching forward.
Angles takeOff() {
    Angles a{};
    a.lean = 8;
    a.thigh[0] = 80, a.shin[0] = 10;
    a.thigh[1] = -30, a.shin[1] = -70;
    a.arm[0] = 150, a.forearm[0] = 160;
    a.arm[1] = -50, a.forearm[1] = 10;
    return a;
}
Angles hitch() {
    Angles a{};
    a.lean = 2;
    a.thigh[0] = 60, a.shin[0] = -10;
    a.thigh[1] = 20, a.shin[1] = -60;
    a.arm[0] = 160, a.forearm[0] = 170;
    a.arm[1] = 140, a.forearm[1] = 150;
    return a;
}
Angles sail() {
    Angles a{};
    a.lean = -4;
    a.thigh[0] = 78, a.shin[0] = 84;
    a.thigh[1] = 70, a.shin[1] = 78;
    a.arm[0] = 120, a.forearm[0] = 100;
    a.arm[1] = 110, a.forearm[1] = 90;
    return a;
}
// Sitting in the sand, reaching forward over the legs.
Angles seated() {
    Angles a{};
    a.lean = 34;
    a.thigh[0] = 84, a.shin[0] = 94;
    a.thigh[1] = 80, a.shin[1] = 90;
    a.arm[0] = 60, a.forearm[0] = 70;
    a.arm[1] = 50, a.forearm[1] = 64;
    return a;
}

Angles blend(const Angles& a, const Angles& b, double t) {
    auto m = [t](double p, double q) { return p + (q - p) * t; };
    Angles r;
    r.lean = m(a.lean, b.lean);
    for (int i = 0; i < 2; ++i) {
        r.thigh[i] = m(a.thigh[i], b.thigh[i]);
        r.shin[i] = m(a.shin[i], b.shin[i]);
        r.arm[i] = m(a.arm[i], b.arm[i]);
        r.forearm[i] = m(a.forearm[i], b.forearm[i]);
    }
    return r;
}

// In the air the hip stands a leg's length above the origin.
constexpr double kAirHip = -(kThigh + kShin) + 4;

std::vector<Image> jumpFrames(Color body) {
    return {figure(poseOf(takeOff(), {0, kAirHip}), body),
            figure(poseOf(hitch(), {0, kAirHip}), body),
            figure(poseOf(sail(), {0, kAirHip}), body)};
}

// Touch-down in the sail, the hip sinking to the sand at the origin over ten
// frames while the sand flies, then the seated pose, held from frame 39.
std::vector<Image> landFrames(Color body) {
    std::vector<Image> frames;
    for (int f = 0; f < kLandFrames; ++f) {
        double sink = std::min(1.0, f / 10.0);
        double settle = std::clamp((f - 6) / 16.0, 0.0, 1.0);
        Angles a = blend(sail(), seated(), settle);
        Point hip{0, kAirHip * (1 - sink) - 3 * sink};
        Image img(kFigureW, kFigureH);
        // A dent where the jumper came down, and sand thrown up and falling.
        img.fillEllipse(kFigureOrigin.x, kFigureOrigin.y, 10 + 6 * sink, 2.5, kSandDark);
        if (f < 24) {
            double t = f / 24.0;
            for (int g = 0; g < 14; ++g) {
                double dir = (g * 23 % 150 + 15) * kRad, v = 18 + (g * 7) % 16;
                double gx = kFigureOrigin.x + 14 + maths::cos(dir) * v * t * 1.2;
                double gy = kFigureOrigin.y - maths::sin(dir) * v * t * 1.6 + 40 * t * t;
                img.fillCircle(gx, std::min(gy, kFigureOrigin.y), 1.6, kSandDark, 1 - t * 0.7);
            }
        }
        drawPose(img, poseOf(a, hip), kFigureOrigin, body);
        frames.push_back(std::move(img));
    }
    return frames;
}

}  // namespace

}  // namespace longjump

void addLongJumpArt(SpriteStore& sprites) {
    using namespace longjump;
    // Drawn once a run: every game made in one process shares the pictures.
    struct Pictures {
        Image track = trackPicture(), arrow = arrowPicture();
        std::vector<Image> run[2] = {runFrames(colors::cyan), runFrames(colors::magenta)};
        std::vector<Image> jump[2] = {jumpFrames(colors::cyan), jumpFrames(colors::magenta)};
        std::vector<Image> land[2] = {landFrames(colors::cyan), landFrames(colors::magenta)};
    };
    // Drawn on the first look, not at start-up.
    auto pictures = []() -> const Pictures& {
        static const Pictures drawn;
        return drawn;
    };
    sprites.addLazy("spr_LongJumpTrack", [pictures] { return std::vector<Image>{pictures().track}; }, 0,
                    static_cast<int>(kRunwayY) - kTrackTop);
    sprites.addLazy("spr_RightArrow", [pictures] { return std::vector<Image>{pictures().arrow}; }, 0, 15);
    const int ox = static_cast<int>(kFigureOrigin.x), oy = static_cast<int>(kFigureOrigin.y);
    const char* run[2] = {"spr_P1Run", "spr_P2Run"};
    const char* jump[2] = {"spr_P1Jump", "spr_P2Jump"};
    const char* land[2] = {"spr_P1Land", "spr_P2Land"};
    for (int p = 0; p < 2; ++p) {
        sprites.addLazy(run[p], [pictures, p] { return pictures().run[p]; }, ox, oy);
        sprites.addLazy(jump[p], [pictures, p] { return pictures().jump[p]; }, ox, oy);
        sprites.addLazy(land[p], [pictures, p] { return pictures().land[p]; }, ox, oy);
    }
}

}  // namespace kav
