// A small CPU raster on which the game's art is drawn by code at start-up. A
// sprite frame is one Image; its collision mask is read from the same pixels,
// so what the player sees and what collides cannot disagree.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/gfx/color.h"

namespace kav {

struct Point {
    double x = 0, y = 0;
};

class Image {
public:
    Image() = default;
    Image(int w, int h);

    int width() const { return w_; }
    int height() const { return h_; }
    // RGBA, 4 bytes a pixel, rows top to bottom.
    const std::vector<std::uint8_t>& pixels() const { return px_; }
    std::uint8_t alphaAt(int x, int y) const {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
        return px_[(static_cast<std::size_t>(y) * w_ + x) * 4 + 3];
    }

    // Drawing with coverage: shapes are filled where a pixel's centre lies
    // inside them; alpha 0..1 blends over what is there.
    void fillRect(double x1, double y1, double x2, double y2, Color c, double alpha = 1);
    void fillCircle(double cx, double cy, double r, Color c, double alpha = 1);
    void fillEllipse(double cx, double cy, double rx, double ry, Color c, double alpha = 1);
    void fillPolygon(const std::vector<Point>& pts, Color c, double alpha = 1);
    void line(double x1, double y1, double x2, double y2, double width, Color c, double alpha = 1);
    void ring(double cx, double cy, double r, double width, Color c, double alpha = 1);
    void plot(int x, int y, Color c, double alpha = 1) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || alpha <= 0) return;
        std::uint8_t* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
        // Opaque paint replaces what is there: the blend below gives the same bytes.
        if (alpha >= 1) {
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = 255;
            return;
        }
        blend(p, c, alpha);
    }

private:
    static void blend(std::uint8_t* p, Color c, double alpha);

    int w_ = 0, h_ = 0;
    std::vector<std::uint8_t> px_;
};

// A fully opaque white image: the shape of a tap area or a line that is
// drawn some other way.
Image solidImage(int w, int h);

}  // namespace kav
