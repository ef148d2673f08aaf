/*
 * Chooses the view that keeps the whole canvas visible at the display's aspect, and maps canvas
 * rectangles to display pixels under it.
 */
#include "shell/display_fit.h"

#include <cmath>

namespace kav {

ViewFit fitDisplay(int displayW, int displayH) {
    ViewFit f;
    double aspect = static_cast<double>(displayW) / displayH;
    if (aspect <= kCanvasAspect) {
        f.viewW = kCanvasW;
        f.viewH = kCanvasW / aspect;
        f.xpos = 0;
    } else {
        f.viewH = kCanvasH;
        f.viewW = kCanvasH * aspect;
        f.xpos = -(f.viewW - kCanvasH * kCanvasAspect) / 2;
    }
    f.vw = static_cast<int>(std::floor(f.viewW));
    f.vh = static_cast<int>(std::floor(f.viewH));
    return f;
}

Rect portOf(const ViewFit& fit, int displayW, int displayH, double left, double top,
            double width, double height) {
    // Divides by the floored sizes, which the main camera's source also uses, so both share one
    // scale.
    double kx = static_cast<double>(displayW) / fit.vw, ky = static_cast<double>(displayH) / fit.vh;
    return {(left - fit.xpos) * kx, top * ky, width * kx, height * ky};
}

}  // namespace kav
