#include "shell/shell_art.h"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/gfx/image.h"
#include "platform/gfx/sprites.h"
#include "platform/portable/maths.h"

namespace kav {

namespace {

// One warm off-white for every icon, so the buttons read as a set on brown.
constexpr Color kIcon{255, 236, 200};
// A darker brown than the backing: the icon's edge looks pressed into it.
constexpr Color kIconEdge{52, 22, 0};
constexpr Color kFigure{255, 255, 255};

constexpr double kPi = std::numbers::pi;

Point at(double cx, double cy, double r, double deg) {
    double a = deg * kPi / 180;
    return {cx + r * maths::cos(a), cy + r * maths::sin(a)};
}

// A straight stroke with round ends, so joints of chained strokes stay smooth.
void limb(Image& img, Point a, Point b, double width, Color c) {
    img.line(a.x, a.y, b.x, b.y, width, c);
    img.fillCircle(a.x, a.y, width / 2, c);
    img.fillCircle(b.x, b.y, width / 2, c);
}

void roundRect(Image& img, double x1, double y1, double x2, double y2, double r, Color c) {
    img.fillRect(x1 + r, y1, x2 - r, y2, c);
    img.fillRect(x1, y1 + r, x2, y2 - r, c);
    img.fillCircle(x1 + r, y1 + r, r, c);
    img.fillCircle(x2 - r, y1 + r, r, c);
    img.fillCircle(x1 + r, y2 - r, r, c);
    img.fillCircle(x2 - r, y2 - r, r, c);
}

// A polygon grown by `corner` on every side, which rounds its corners.
void softPolygon(Image& img, const std::vector<Point>& pts, double corner, Color c) {
    img.fillPolygon(pts, c);
    for (std::size_t i = 0; i < pts.size(); ++i)
        limb(img, pts[i], pts[(i + 1) % pts.size()], 2 * corner, c);
}

// A thick arc from deg0 to deg1, clockwise on screen (y grows downwards).
void arc(Image& img, double cx, double cy, double r, double width, double deg0, double deg1,
         Color c, bool roundEnds) {
    std::vector<Point> pts;
    const int steps = 48;
    auto deg = [&](int i) { return deg0 + (deg1 - deg0) * i / steps; };
    for (int i = 0; i <= steps; ++i) pts.push_back(at(cx, cy, r + width / 2, deg(i)));
    for (int i = steps; i >= 0; --i) pts.push_back(at(cx, cy, r - width / 2, deg(i)));
    img.fillPolygon(pts, c);
    if (!roundEnds) return;
    Point a = at(cx, cy, r, deg0), b = at(cx, cy, r, deg1);
    img.fillCircle(a.x, a.y, width / 2, c);
    img.fillCircle(b.x, b.y, width / 2, c);
}

// The art with an edge of `radius` pixels around everything it covers; the
// edge keeps light shapes apart from whatever they are drawn over.
Image withEdge(const Image& art, Color edge, int radius, double edgeAlpha) {
    const int w = art.width(), h = art.height();
    Image out(w, h);
    std::vector<std::pair<int, int>> disc;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (dx * dx + dy * dy <= radius * radius + radius) disc.emplace_back(dx, dy);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (auto [dx, dy] : disc)
                if (art.alphaAt(x + dx, y + dy) > 0) {
                    out.plot(x, y, edge, edgeAlpha);
                    break;
                }
    const auto& px = art.pixels();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
            if (px[i + 3] > 0) out.plot(x, y, {px[i], px[i + 1], px[i + 2]}, px[i + 3] / 255.0);
        }
    return out;
}

// ---- square-button icons, 100 x 100, drawn in kIcon ----

Image menuIcon() {
    Image img(100, 100);
    for (double y : {25.0, 50.0, 75.0}) limb(img, {19, y}, {81, y}, 16, kIcon);
    return img;
}

Image restartIcon() {
    Image img(100, 100);
    const double cx = 50, cy = 53, r = 30, endDeg = 240;
    arc(img, cx, cy, r, 14, -30, endDeg, kIcon, true);
    // The head points along the arc's clockwise direction at its end.
    Point base = at(cx, cy, r, endDeg);
    double a = endDeg * kPi / 180;
    Point radial{maths::cos(a), maths::sin(a)}, ahead{-maths::sin(a), maths::cos(a)};
    softPolygon(img,
                {{base.x + radial.x * 17, base.y + radial.y * 17},
                 {base.x + ahead.x * 20, base.y + ahead.y * 20},
                 {base.x - radial.x * 17, base.y - radial.y * 17}},
                2, kIcon);
    return img;
}

Image soundIcon() {
    Image img(100, 100);
    softPolygon(img, {{15, 39}, {29, 39}, {48, 21}, {48, 79}, {29, 61}, {15, 61}}, 3, kIcon);
    arc(img, 50, 50, 16, 9, -42, 42, kIcon, true);
    arc(img, 50, 50, 32, 9, -48, 48, kIcon, true);
    return img;
}

Image shareIcon() {
    Image img(100, 100);
    Point a{72, 23}, b{28, 50}, c{72, 77};
    limb(img, a, b, 9, kIcon);
    limb(img, b, c, 9, kIcon);
    for (Point p : {a, b, c}) img.fillCircle(p.x, p.y, 14, kIcon);
    return img;
}

Image rankIcon() {
    Image img(100, 100);
    // Handles first, so the cup covers their inner halves.
    img.ring(26, 36, 13, 7, kIcon);
    img.ring(74, 36, 13, 7, kIcon);
    std::vector<Point> cup{{21, 14}, {79, 14}};
    for (int i = 0; i <= 16; ++i) cup.push_back(at(50, 24, 29, 180.0 * i / 16));
    img.fillPolygon(cup, kIcon);
    img.fillRect(44, 50, 56, 70, kIcon);
    roundRect(img, 33, 68, 67, 77, 3, kIcon);
    roundRect(img, 26, 77, 74, 88, 3, kIcon);
    return img;
}

Image resumeIcon() {
    Image img(100, 100);
    // Moved right of the box centre so the triangle's mass looks centred.
    softPolygon(img, {{35, 21}, {83, 50}, {35, 79}}, 5, kIcon);
    return img;
}

Image pauseIcon() {
    Image img(56, 56);
    roundRect(img, 11, 8, 24, 48, 3, kIcon);
    roundRect(img, 32, 8, 45, 48, 3, kIcon);
    return img;
}

Image buttonIcon(const Image& art) { return withEdge(art, kIconEdge, 3, 0.6); }

// ---- event pictograms, 150 x 150 ----

// A figure's joints; hands, feet and toes end the limbs.
struct Pose {
    Point head, neck, hip;
    Point farElbow, farHand, nearElbow, nearHand;
    Point farKnee, farFoot, farToe, nearKnee, nearFoot, nearToe;
};

constexpr double kArm = 11, kLeg = 14, kTorso = 20, kHead = 12, kShoe = 10;

// Far limbs in a paler tone, near limbs cut out of what they cross by a
// groove of the tile colour: the classic pictogram depth without shading.
void drawFigure(Image& img, const Pose& p, Color tile, Color far) {
    auto arm = [&](Point e, Point h, Color c, double grow) {
        limb(img, p.neck, e, kArm + grow, c);
        limb(img, e, h, kArm + grow, c);
    };
    auto leg = [&](Point k, Point f, Point t, Color c, double grow) {
        limb(img, p.hip, k, kLeg + grow, c);
        limb(img, k, f, kLeg + grow, c);
        limb(img, f, t, kShoe + grow, c);
    };
    auto body = [&] {
        limb(img, p.neck, p.hip, kTorso, kFigure);
        img.fillCircle(p.head.x, p.head.y, kHead, kFigure);
    };
    arm(p.farElbow, p.farHand, far, 0);
    leg(p.farKnee, p.farFoot, p.farToe, far, 0);
    body();
    arm(p.nearElbow, p.nearHand, tile, 6);
    leg(p.nearKnee, p.nearFoot, p.nearToe, tile, 6);
    body();
    arm(p.nearElbow, p.nearHand, kFigure, 0);
    leg(p.nearKnee, p.nearFoot, p.nearToe, kFigure, 0);
}

// A rounded tile with a darker lip along its bottom, like a key cap.
Image tile(Color accent) {
    Image img(150, 150);
    roundRect(img, 0, 0, 150, 150, 24, mix(accent, colors::black, 0.35));
    roundRect(img, 0, 0, 150, 144, 24, accent);
    return img;
}

Color pale(Color accent, double t) { return mix(accent, colors::white, t); }

Image runSymbol() {
    const Color accent{24, 146, 170};
    Image img = tile(accent);
    // Speed streaks, shorter further down, and the lane line.
    for (double y : {48.0, 68.0, 88.0})
        limb(img, {16, y}, {34 - (y - 48) / 4, y}, 6, pale(accent, 0.45));
    limb(img, {14, 128}, {136, 128}, 4, pale(accent, 0.45));
    const Pose p{.head = {86, 25},
                 .neck = {78, 48},
                 .hip = {66, 80},
                 .farElbow = {96, 64},
                 .farHand = {112, 47},
                 .nearElbow = {56, 61},
                 .nearHand = {44, 78},
                 .farKnee = {50, 104},
                 .farFoot = {30, 116},
                 .farToe = {24, 107},
                 .nearKnee = {94, 86},
                 .nearFoot = {88, 114},
                 .nearToe = {99, 118}};
    drawFigure(img, p, accent, pale(accent, 0.6));
    return img;
}

Image jumpSymbol() {
    const Color accent{204, 146, 24};
    Image img = tile(accent);
    // The sand pit and the take-off board.
    img.fillEllipse(92, 128, 48, 9, {246, 222, 160});
    roundRect(img, 10, 124, 34, 131, 2, kFigure);
    // The flight path, from the board to the jumper.
    for (int i = 0; i < 5; ++i) {
        Point d = at(62, 118, 40, 200 + i * 14);
        img.fillCircle(d.x, d.y, 3, pale(accent, 0.5));
    }
    const Pose p{.head = {78, 26},
                 .neck = {70, 48},
                 .hip = {60, 80},
                 .farElbow = {52, 34},
                 .farHand = {44, 18},
                 .nearElbow = {93, 50},
                 .nearHand = {116, 47},
                 .farKnee = {87, 79},
                 .farFoot = {113, 86},
                 .farToe = {118, 77},
                 .nearKnee = {86, 93},
                 .nearFoot = {112, 103},
                 .nearToe = {119, 95}};
    drawFigure(img, p, accent, pale(accent, 0.6));
    return img;
}

Image discusSymbol() {
    const Color accent{58, 150, 78};
    Image img = tile(accent);
    // The throwing circle, seen at a slant.
    img.fillEllipse(72, 124, 46, 11, pale(accent, 0.45));
    img.fillEllipse(72, 124, 40, 7, accent);
    const Pose p{.head = {84, 25},
                 .neck = {78, 47},
                 .hip = {72, 80},
                 .farElbow = {98, 58},
                 .farHand = {104, 43},
                 .nearElbow = {54, 50},
                 .nearHand = {32, 55},
                 .farKnee = {90, 98},
                 .farFoot = {98, 122},
                 .farToe = {108, 124},
                 .nearKnee = {58, 99},
                 .nearFoot = {46, 122},
                 .nearToe = {56, 124}};
    drawFigure(img, p, accent, pale(accent, 0.6));
    // The disc, face-on at the end of the straight throwing arm.
    img.fillEllipse(26, 56, 13, 13, accent);
    img.fillEllipse(26, 56, 10, 10, kFigure);
    img.fillEllipse(26, 56, 3.5, 3.5, pale(accent, 0.3));
    return img;
}

Image milerSymbol() {
    const Color accent{214, 102, 46};
    Image img = tile(accent);
    // An oval track round the runner: this race is laps, not a straight.
    img.fillEllipse(75, 108, 62, 28, pale(accent, 0.4));
    img.fillEllipse(75, 108, 50, 18, accent);
    const Pose p{.head = {80, 21},
                 .neck = {76, 45},
                 .hip = {70, 78},
                 .farElbow = {60, 60},
                 .farHand = {50, 72},
                 .nearElbow = {92, 62},
                 .nearHand = {105, 50},
                 .farKnee = {90, 96},
                 .farFoot = {86, 120},
                 .farToe = {96, 122},
                 .nearKnee = {58, 100},
                 .nearFoot = {40, 110},
                 .nearToe = {36, 101}};
    drawFigure(img, p, accent, pale(accent, 0.6));
    return img;
}

}  // namespace

void addShellArt(SpriteStore& sprites) {
    // Drawn on first look, so that start-up draws only what the first screen
    // shows. The origin is the picture's centre, so its size is given here.
    auto centred = [&](const char* name, int size, Image (*draw)()) {
        sprites.addLazy(name, [draw] { return std::vector<Image>{draw()}; }, size / 2, size / 2,
                        MaskMode::Precise);
    };
    centred("spr_MenuBtn", 100, [] { return buttonIcon(menuIcon()); });
    centred("spr_RestartBtn", 100, [] { return buttonIcon(restartIcon()); });
    centred("spr_SoundBtn", 100, [] { return buttonIcon(soundIcon()); });
    centred("spr_ShareBtn", 100, [] { return buttonIcon(shareIcon()); });
    centred("spr_RankBtn", 100, [] { return buttonIcon(rankIcon()); });
    centred("spr_ResumeBtn", 100, [] { return buttonIcon(resumeIcon()); });
    centred("spr_PauseBtn", 56, [] { return buttonIcon(pauseIcon()); });
    centred("spr_RunSymbol", 150, runSymbol);
    centred("spr_JumpSymbol", 150, jumpSymbol);
    centred("spr_DiscusSymbol", 150, discusSymbol);
    centred("spr_1500mSymbol", 150, milerSymbol);
}

}  // namespace kav
