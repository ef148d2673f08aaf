// Where the render surface stands in the window, and so which canvas point a
// window point shows. One object serves both the drawing and the touches, and
// it follows the window's size.
#pragma once

#include "platform/runtime/world.h"

namespace kav {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};

class SurfaceFit {
public:
    // `view` is the canvas fitting made at start-up; the surface is vw x vh.
    SurfaceFit(const ViewFit& view, int windowW, int windowH);

    // The window's new size in window pixels.
    void resize(int windowW, int windowH);

    // The surface's rectangle in the window: as large as fits with its shape
    // kept, centred, black bars around it.
    const PixelRect& destination() const { return dest_; }

    int windowW() const { return windowW_; }
    int windowH() const { return windowH_; }

    // The canvas point shown at a window point.
    double canvasX(double windowX) const;
    double canvasY(double windowY) const;

private:
    ViewFit view_;
    int windowW_ = 1, windowH_ = 1;
    PixelRect dest_;
};

}  // namespace kav
