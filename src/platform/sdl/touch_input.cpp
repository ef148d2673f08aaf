/*
 * Keeps a table of touch points in canvas coordinates and, beside it, the owner of each. Moves and
 * releases act only on points their sender owns, and feed hands the table to the frame.
 */
#include "platform/sdl/touch_input.h"

namespace kav {

void TouchInput::mouseMove(double px, double py) {
    if (points_[0].down && owners_[0] == kMouse) at(0, px, py);
}

void TouchInput::mouseUp() {
    if (owners_[0] == kMouse) up(0);
}

// A point lifted before the frame it was pressed for still carries that
// press: taking it again would lose the first tap.
bool TouchInput::isFree(int p) const { return owners_[p] == kNone && !points_[p].pressed; }

// With no free point the finger is dropped, and its later moves and release match no owner.
void TouchInput::fingerDown(SDL_FingerID id, double fx, double fy) {
    for (int p = 0; p < kTouchPoints; ++p)
        if (isFree(p)) {
            down(p, fx * fit_.windowW(), fy * fit_.windowH());
            // Must follow down(), which marks the point as the mouse's.
            owners_[p] = id;
            return;
        }
}

void TouchInput::fingerMove(SDL_FingerID id, double fx, double fy) {
    for (int p = 0; p < kTouchPoints; ++p)
        if (owners_[p] == id) at(p, fx * fit_.windowW(), fy * fit_.windowH());
}

void TouchInput::fingerUp(SDL_FingerID id) {
    for (int p = 0; p < kTouchPoints; ++p)
        if (owners_[p] == id) up(p);
}

int TouchInput::press(double x, double y) {
    for (int p = kTouchPoints - 1; p >= 0; --p)
        if (isFree(p)) {
            points_[p] = {true, true, x, y};
            owners_[p] = kKey;
            return p;
        }
    return -1;
}

void TouchInput::move(int point, double x, double y) {
    // Ignores the -1 of a failed press and a point that keys no longer own.
    if (point < 0 || point >= kTouchPoints || owners_[point] != kKey) return;
    points_[point].x = x;
    points_[point].y = y;
}

void TouchInput::lift(int point) {
    if (point >= 0 && point < kTouchPoints && owners_[point] == kKey) up(point);
}

void TouchInput::feed(TouchPoints& out) {
    out = points_;
    // A tap pressed and lifted between two feeds goes out once with pressed set and down clear;
    // only then is its point free again.
    for (TouchPoint& t : points_) t.pressed = false;
}

void TouchInput::down(int p, double px, double py) {
    at(p, px, py);
    points_[p].down = points_[p].pressed = true;
    owners_[p] = kMouse;
}

void TouchInput::at(int p, double px, double py) {
    points_[p].x = fit_.canvasX(px);
    points_[p].y = fit_.canvasY(py);
}

void TouchInput::up(int p) {
    points_[p].down = false;
    owners_[p] = kNone;
}

}  // namespace kav
