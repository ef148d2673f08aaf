/*
 * Rasterises a draw list on the CPU into a memory surface and writes that surface out as a PNG,
 * scaled first when the display size differs. Surface, SDL renderer and rasterizer are built
 * together on the first render and reused until a list of another size arrives. Failures come back
 * as false, with a message if the caller passed a string.
 */
#include "platform/gfx/screenshot.h"

#include <cstdint>

#include "platform/gfx/frame_scale.h"
#include "platform/gfx/png_file.h"

namespace kav {

namespace {

// Only for failures SDL reports, since it appends SDL_GetError(); the size checks below set their
// own text.
bool fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + SDL_GetError();
    return false;
}

}  // namespace

OffscreenRenderer::OffscreenRenderer(const SpriteStore& sprites, FontCache& fonts)
    : sprites_(sprites), fonts_(fonts) {}

OffscreenRenderer::~OffscreenRenderer() { release(); }

void OffscreenRenderer::release() {
    rasterizer_.reset();  // before the renderer that owns its textures
    // The software renderer draws into surface_, so it goes before the surface is freed.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    renderer_ = nullptr;
    surface_ = nullptr;
}

bool OffscreenRenderer::render(const DrawList& list, std::string* error) {
    if (list.surfaceW <= 0 || list.surfaceH <= 0) {
        if (error) *error = "empty render surface";
        return false;
    }
    if (!surface_ || surface_->w != list.surfaceW || surface_->h != list.surfaceH) {
        release();
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, list.surfaceW, list.surfaceH, 32,
                                                  SDL_PIXELFORMAT_RGBA32);
        if (!surface_) return fail(error, "cannot make the render surface");
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        // Dropping the surface too makes the next render() start afresh instead of finding a
        // matching surface with no rasterizer.
        if (!renderer_) {
            release();
            return fail(error, "cannot make the software renderer");
        }
        rasterizer_ = std::make_unique<Rasterizer>(renderer_, sprites_, fonts_);
        rasterizer_->setSurfaceFormat(surface_->format->format);
    }
    rasterizer_->render(list);
    // SDL may queue draw commands; presenting flushes them, so the pixels are complete when
    // savePng() reads them.
    SDL_RenderPresent(renderer_);
    return true;
}

bool OffscreenRenderer::savePng(const DrawList& list, int displayW, int displayH,
                                const std::string& file, std::string* error) {
    if (!render(list, error)) return false;
    SDL_Surface* out = surface_;
    if (displayW != surface_->w || displayH != surface_->h) {
        // render() guarantees a positive surface size, so a zero or negative display size always
        // differs and is caught here.
        if (displayW <= 0 || displayH <= 0) {
            if (error) *error = "bad display size";
            return false;
        }
        out = SDL_CreateRGBSurfaceWithFormat(0, displayW, displayH, 32, SDL_PIXELFORMAT_RGBA32);
        if (!out) return fail(error, "cannot make the display surface");
        // As the window stretches it: the nearest pixel where the display is
        // larger, the area average where it is smaller.
        FrameScaler scaler;
        scaler.scale({static_cast<const std::uint8_t*>(surface_->pixels), surface_->w, surface_->h,
                      surface_->pitch},
                     {static_cast<std::uint8_t*>(out->pixels), out->w, out->h, out->pitch});
    }
    const bool ok = writePng(*out, file, error);
    // At equal sizes out is surface_ itself, which stays owned by this object for the next shot.
    if (out != surface_) SDL_FreeSurface(out);
    return ok;
}

bool renderToPng(const DrawList& list, const SpriteStore& sprites, FontCache& fonts, int displayW,
                 int displayH, const std::string& file, std::string* error) {
    OffscreenRenderer r(sprites, fonts);
    return r.savePng(list, displayW, displayH, file, error);
}

}  // namespace kav
