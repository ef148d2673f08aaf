#include "platform/sdl/surface_fit.h"

#include <algorithm>
#include <cmath>

namespace kav {

SurfaceFit::SurfaceFit(const ViewFit& view, int windowW, int windowH) : view_(view) {
    resize(windowW, windowH);
}

void SurfaceFit::resize(int windowW, int windowH) {
    windowW_ = std::max(1, windowW);
    windowH_ = std::max(1, windowH);
    const double W = windowW_, H = windowH_;
    const double kx = W / view_.vw, ky = H / view_.vh;
    const double k = std::min(kx, ky);
    double w = view_.vw * k, h = view_.vh * k;
    // A gap narrower than one surface pixel comes from the whole-pixel view of
    // the start-up fitting, not from a window of another shape: fill it.
    if (W - w < k) w = W;
    if (H - h < k) h = H;
    dest_.w = std::max(1, static_cast<int>(std::lround(w)));
    dest_.h = std::max(1, static_cast<int>(std::lround(h)));
    dest_.x = (static_cast<int>(W) - dest_.w) / 2;
    dest_.y = (static_cast<int>(H) - dest_.h) / 2;
}

double SurfaceFit::canvasX(double windowX) const {
    return (windowX - dest_.x) * view_.vw / dest_.w + view_.xpos;
}

double SurfaceFit::canvasY(double windowY) const {
    return (windowY - dest_.y) * view_.vh / dest_.h;
}

}  // namespace kav
