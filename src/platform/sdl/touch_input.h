// Touch points from the mouse, the fingers and the keys: the left mouse button
// is point 0; fingers take the first free points of 0 to 4, keys the last.
#pragma once

#include <SDL.h>

#include <array>

#include "platform/runtime/world.h"
#include "platform/sdl/key_controls.h"
#include "platform/sdl/surface_fit.h"

namespace kav {

using TouchPoints = std::array<TouchPoint, kTouchPoints>;

class TouchInput : public KeyTouches {
public:
    // Positions map through `fit` as it stands when each event arrives.
    explicit TouchInput(const SurfaceFit& fit) : fit_(fit) {}

    // Window pixels.
    void mouseDown(double px, double py) { down(0, px, py); }
    void mouseMove(double px, double py);
    void mouseUp();
    // Fractions of the window's width and height.
    void fingerDown(SDL_FingerID id, double fx, double fy);
    void fingerMove(SDL_FingerID id, double fx, double fy);
    void fingerUp(SDL_FingerID id);

    // Canvas coordinates.
    int press(double x, double y) override;
    void move(int point, double x, double y) override;
    void lift(int point) override;

    // Hands the points to the frame; `pressed` lasts one frame.
    void feed(TouchPoints& out);

private:
    static constexpr SDL_FingerID kNone = -1, kMouse = -2, kKey = -3;
    bool isFree(int p) const;
    void down(int p, double px, double py);
    void at(int p, double px, double py);
    void up(int p);

    const SurfaceFit& fit_;
    TouchPoints points_{};
    SDL_FingerID owners_[kTouchPoints] = {kNone, kNone, kNone, kNone, kNone};
};

}  // namespace kav
