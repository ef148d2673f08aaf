// Draw lists to PNG files without a window: a software renderer on a memory
// surface, so it works with no video subsystem and no display.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/gfx/draw_list.h"
#include "platform/gfx/fonts.h"
#include "platform/gfx/rasterizer.h"
#include "platform/gfx/sprites.h"

namespace kav {

// Keeps its renderer, and so its sprite and text textures, from one
// screenshot to the next.
class OffscreenRenderer {
public:
    OffscreenRenderer(const SpriteStore& sprites, FontCache& fonts);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    // Rasterises into surface(), list.surfaceW x list.surfaceH RGBA32 pixels.
    bool render(const DrawList& list, std::string* error);
    SDL_Surface* surface() const { return surface_; }

    // render(), scaled to displayW x displayH as the window scales it, saved
    // as PNG.
    bool savePng(const DrawList& list, int displayW, int displayH, const std::string& file,
                 std::string* error);

private:
    void release();

    const SpriteStore& sprites_;
    FontCache& fonts_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<Rasterizer> rasterizer_;
};

// One-off form of OffscreenRenderer::savePng; keep an OffscreenRenderer for
// repeated shots.
bool renderToPng(const DrawList& list, const SpriteStore& sprites, FontCache& fonts, int displayW,
                 int displayH, const std::string& file, std::string* error);

}  // namespace kav
