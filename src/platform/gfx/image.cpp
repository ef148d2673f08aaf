/*
 * Fills simple shapes into an RGBA byte buffer on the CPU. The fillers work out a range of pixels,
 * cut it to the image and hand pixels whose centre passes the shape's test to plot, which writes
 * opaque paint straight and sends translucent paint to blend. A circle is an ellipse with equal
 * radii, and a line becomes a four-cornered polygon, or a disc when its ends coincide.
 */
#include "platform/gfx/image.h"

#include <algorithm>
#include <cmath>

#include "platform/portable/maths.h"

namespace kav {

Image::Image(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h * 4, 0) {}

Image solidImage(int w, int h) {
    Image img(w, h);
    img.fillRect(0, 0, w, h, colors::white);
    return img;
}

// Source-over on colour that is not premultiplied, hence the division by the resulting alpha oa.
// Half alpha over a clear pixel gives oa = 0.5, the source colour unchanged and a stored alpha of
// 128.
void Image::blend(std::uint8_t* p, Color c, double alpha) {
    double a = std::min(alpha, 1.0);
    double da = p[3] / 255.0;
    double oa = a + da * (1 - a);
    auto ch = [&](std::uint8_t src, std::uint8_t dst) {
        return static_cast<std::uint8_t>(
            std::lround((src * a + dst * da * (1 - a)) / (oa > 0 ? oa : 1)));
    };
    p[0] = ch(c.r, p[0]);
    p[1] = ch(c.g, p[1]);
    p[2] = ch(c.b, p[2]);
    p[3] = static_cast<std::uint8_t>(std::lround(oa * 255));
}

void Image::fillRect(double x1, double y1, double x2, double y2, Color c, double alpha) {
    // Pixel x has its centre at x + 0.5, so edges 0 and 4 give ceil(-0.5) = 0 to floor(3.5) = 3.
    // An edge exactly on a centre includes that pixel.
    int l = static_cast<int>(std::ceil(std::min(x1, x2) - 0.5));
    int r = static_cast<int>(std::floor(std::max(x1, x2) - 0.5));
    int t = static_cast<int>(std::ceil(std::min(y1, y2) - 0.5));
    int b = static_cast<int>(std::floor(std::max(y1, y2) - 0.5));
    for (int y = std::max(t, 0); y <= std::min(b, h_ - 1); ++y)
        for (int x = std::max(l, 0); x <= std::min(r, w_ - 1); ++x) plot(x, y, c, alpha);
}

void Image::fillEllipse(double cx, double cy, double rx, double ry, Color c, double alpha) {
    if (rx <= 0 || ry <= 0) return;
    for (int y = std::max(0, static_cast<int>(cy - ry - 1)); y <= std::min(h_ - 1, static_cast<int>(cy + ry + 1)); ++y)
        for (int x = std::max(0, static_cast<int>(cx - rx - 1)); x <= std::min(w_ - 1, static_cast<int>(cx + rx + 1)); ++x) {
            double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1) plot(x, y, c, alpha);
        }
}

void Image::fillCircle(double cx, double cy, double r, Color c, double alpha) {
    fillEllipse(cx, cy, r, r, c, alpha);
}

void Image::ring(double cx, double cy, double r, double width, Color c, double alpha) {
    double ro = r + width / 2, ri = std::max(0.0, r - width / 2);
    for (int y = std::max(0, static_cast<int>(cy - ro - 1)); y <= std::min(h_ - 1, static_cast<int>(cy + ro + 1)); ++y)
        for (int x = std::max(0, static_cast<int>(cx - ro - 1)); x <= std::min(w_ - 1, static_cast<int>(cx + ro + 1)); ++x) {
            double d = maths::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d <= ro && d >= ri) plot(x, y, c, alpha);
        }
}

void Image::fillPolygon(const std::vector<Point>& pts, Color c, double alpha) {
    if (pts.size() < 3) return;
    double minY = pts[0].y, maxY = pts[0].y;
    for (const Point& p : pts) minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    std::vector<double> xs;
    for (int y = std::max(0, static_cast<int>(std::floor(minY))); y <= std::min(h_ - 1, static_cast<int>(std::ceil(maxY))); ++y) {
        double sy = y + 0.5;
        xs.clear();
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const Point& a = pts[i];
            const Point& b = pts[(i + 1) % pts.size()];
            // The upper end of an edge counts and the lower does not, so a vertex on the scan line
            // is not counted twice and a level edge never reaches the division.
            if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy))
                xs.push_back(a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        // Sorted crossings pair up as entry and exit, the even-odd rule: where an outline overlaps
        // itself, the doubly covered part stays empty.
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
            int l = static_cast<int>(std::ceil(xs[i] - 0.5));
            int r = static_cast<int>(std::floor(xs[i + 1] - 0.5));
            for (int x = std::max(l, 0); x <= std::min(r, w_ - 1); ++x) plot(x, y, c, alpha);
        }
    }
}

void Image::line(double x1, double y1, double x2, double y2, double width, Color c,
                 double alpha) {
    double dx = x2 - x1, dy = y2 - y1;
    double len = maths::hypot(dx, dy);
    if (len == 0) {
        fillCircle(x1, y1, width / 2, c, alpha);
        return;
    }
    // Half the width along the normal: (0,0) to (10,0) at width 2 gives ny = 1, so the corners lie
    // at y = 1 and y = -1.
    double nx = -dy / len * width / 2, ny = dx / len * width / 2;
    fillPolygon({{x1 + nx, y1 + ny}, {x2 + nx, y2 + ny}, {x2 - nx, y2 - ny}, {x1 - nx, y1 - ny}},
                c, alpha);
}

}  // namespace kav
