// Fitting the 800 x 1280 canvas to the display, once at start-up.
#pragma once

#include "platform/runtime/world.h"

namespace kav {

inline constexpr double kCanvasW = 800, kCanvasH = 1280, kCanvasAspect = 0.625;

// A display at least as tall as the canvas for its width shows extra rows
// below; a wider one shows equal strips left and right.
ViewFit fitDisplay(int displayW, int displayH);

// The port in display pixels of a canvas rectangle, under the fitting.
Rect portOf(const ViewFit& fit, int displayW, int displayH, double left, double top,
            double width, double height);

}  // namespace kav
