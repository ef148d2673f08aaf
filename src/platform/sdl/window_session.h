// The SDL objects of one windowed run, released in the right order.
#pragma once

#include <SDL.h>

#include "platform/host.h"

namespace kav {

// The largest portrait window of the canvas's shape that fits the screen.
DisplaySize defaultWindowSize();

class WindowSession {
public:
    WindowSession() = default;
    ~WindowSession();
    WindowSession(const WindowSession&) = delete;
    WindowSession& operator=(const WindowSession&) = delete;

    // Each step prints why it failed and returns false.
    bool startVideo();
    // Gamepads plugged in already arrive as events once this has run; a
    // failure leaves the game without them.
    // False if SDL has none to offer.
    bool startGamepads();
    // gpu: an accelerated renderer where there is one. Else the frame is
    // drawn in software into `canvas` and stretched into a plain window
    // framebuffer by the game itself, unless the user named another render
    // driver. highDensity: the window's pixels follow the screen's density.
    // embedded: the frame is drawn in software into `canvas` (RGBA32) and
    // shown by the window's host; SDL draws nothing in the window.
    bool openWindow(DisplaySize size, bool gpu, bool highDensity = false, bool embedded = false);
    // The frame at canvas resolution, and the renderer that draws it.
    bool makeSurface(int w, int h);

    DisplaySize windowSize() const;
    // The same in pixels: more of them on a high-density screen.
    DisplaySize pixelSize() const;

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* surface = nullptr;  // the frame at canvas resolution, with a window renderer
    SDL_Surface* canvas = nullptr;   // the same without one: `renderer` draws into it

private:
    bool started_ = false;
    bool direct_ = false;    // software, into the window's framebuffer
    bool embedded_ = false;  // software, shown by the window's host
};

}  // namespace kav
