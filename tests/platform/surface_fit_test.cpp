// Where the picture stands in the window and where a touch lands, through the
// one object that both the drawing and the touches use.
#include "platform/sdl/surface_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/sdl/touch_input.h"
#include "shell/display_fit.h"

namespace kav {
namespace {

struct WindowPoint {
    double x, y;
};

// The window point at which the drawing shows a canvas point: the surface
// pixel's place in the stretched destination rectangle.
WindowPoint drawnAt(const SurfaceFit& fit, const ViewFit& view, double cx, double cy) {
    const PixelRect& d = fit.destination();
    return {d.x + (cx - view.xpos) * d.w / view.vw, d.y + cy * d.h / view.vh};
}

TEST(SurfaceFit, TouchesLandWhereThePictureIs) {
    struct Case {
        const char* name;
        int displayW, displayH;  // the start-up size the game fitted the canvas to
        int windowW, windowH;    // the window's size now
        PixelRect dest;
        WindowPoint at;
        double cx, cy;  // the canvas point shown there
    } cases[] = {
        {"unchanged", 400, 640, 400, 640, {0, 0, 400, 640}, {200, 320}, 400, 640},
        {"grown, lower part of 1 Player", 400, 640, 675, 1080, {0, 0, 675, 1080},
         {337.5, 497.8125}, 400, 590},
        {"grown, the gap below 1 Player", 400, 640, 675, 1080, {0, 0, 675, 1080},
         {337.5, 531.5625}, 400, 630},
        {"tall display, rows below the canvas", 720, 1280, 720, 1280, {0, 0, 720, 1280},
         {360, 1280}, 400, 1422},
        {"wide display, strips beside the canvas", 960, 1280, 960, 1280, {0, 0, 960, 1280},
         {0, 0}, -80, 0},
        {"a view rounded down to whole pixels", 1601, 2600, 1601, 2600, {0, 0, 1601, 2600},
         {0, 2600}, 0, 1299},
        {"made wider: bars left and right", 400, 640, 1000, 800, {250, 0, 500, 800},
         {250, 400}, 0, 640},
        {"made taller: bars above and below", 400, 640, 400, 1000, {0, 180, 400, 640},
         {200, 500}, 400, 640},
    };
    for (const Case& c : cases) {
        const ViewFit view = fitDisplay(c.displayW, c.displayH);
        SurfaceFit fit(view, c.displayW, c.displayH);
        fit.resize(c.windowW, c.windowH);
        const PixelRect& d = fit.destination();
        EXPECT_EQ(d.x, c.dest.x) << c.name;
        EXPECT_EQ(d.y, c.dest.y) << c.name;
        EXPECT_EQ(d.w, c.dest.w) << c.name;
        EXPECT_EQ(d.h, c.dest.h) << c.name;
        EXPECT_NEAR(fit.canvasX(c.at.x), c.cx, 1e-9) << c.name;
        EXPECT_NEAR(fit.canvasY(c.at.y), c.cy, 1e-9) << c.name;
        // Every touch maps back to the window point where that canvas point is drawn.
        for (double wx = 0; wx <= c.windowW; wx += c.windowW / 7.0)
            for (double wy = 0; wy <= c.windowH; wy += c.windowH / 9.0) {
                WindowPoint p = drawnAt(fit, view, fit.canvasX(wx), fit.canvasY(wy));
                EXPECT_NEAR(p.x, wx, 1e-6) << c.name;
                EXPECT_NEAR(p.y, wy, 1e-6) << c.name;
            }
    }
}

TEST(TouchInput, FollowsTheWindowsSize) {
    SurfaceFit fit(fitDisplay(400, 640), 400, 640);
    TouchInput touch(fit);
    TouchPoints points{};

    touch.mouseDown(200, 160);
    touch.feed(points);
    EXPECT_TRUE(points[0].down && points[0].pressed);
    EXPECT_DOUBLE_EQ(points[0].x, 400);
    EXPECT_DOUBLE_EQ(points[0].y, 320);
    touch.mouseUp();

    fit.resize(675, 1080);
    touch.mouseDown(337.5, 497.8125);
    touch.feed(points);
    EXPECT_DOUBLE_EQ(points[0].x, 400);
    EXPECT_DOUBLE_EQ(points[0].y, 590);
    touch.fingerDown(7, 0.5, 0.25);  // fractions of the window
    touch.feed(points);
    EXPECT_FALSE(points[0].pressed);
    EXPECT_TRUE(points[1].down && points[1].pressed);
    EXPECT_DOUBLE_EQ(points[1].x, 400);
    EXPECT_DOUBLE_EQ(points[1].y, 320);
}

// Taps that begin and end between two frames each reach the next frame, on
// points of their own, however quickly they follow each other.
TEST(TouchInput, QuickTapsBetweenTwoFramesAllReachTheNextFrame) {
    SurfaceFit fit(fitDisplay(800, 1280), 800, 1280);
    TouchInput in(fit);
    in.lift(in.press(100, 200));
    in.lift(in.press(300, 400));
    in.fingerDown(7, 0.5, 0.5);
    in.fingerUp(7);
    in.fingerDown(8, 0.25, 0.25);
    in.fingerUp(8);
    TouchPoints frame{};
    in.feed(frame);
    std::vector<std::pair<double, double>> pressed;
    for (const TouchPoint& t : frame) {
        EXPECT_FALSE(t.down);
        if (t.pressed) pressed.push_back({t.x, t.y});
    }
    EXPECT_EQ(pressed.size(), 4u);
    for (auto at : {std::pair{100.0, 200.0}, {300.0, 400.0}, {400.0, 640.0}, {200.0, 320.0}})
        EXPECT_NE(std::find(pressed.begin(), pressed.end(), at), pressed.end())
            << at.first << "," << at.second;

    // The next frame has the points back for new taps.
    in.feed(frame);
    for (const TouchPoint& t : frame) EXPECT_FALSE(t.pressed);
    EXPECT_EQ(in.press(1, 1), kTouchPoints - 1);
}

}  // namespace
}  // namespace kav
