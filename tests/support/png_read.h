// Reads a PNG the game wrote back as an RGBA32 surface, through libpng's
// simple reader. Null on failure, with the reason in SDL_GetError().
#pragma once

#include <SDL.h>
#include <png.h>

#include <string>

namespace kav::test {

inline SDL_Surface* loadPng(const std::string& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        SDL_SetError("%s: %s", file.c_str(), image.message);
        return nullptr;
    }
    image.format = PNG_FORMAT_RGBA;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(image.width),
                                                    static_cast<int>(image.height), 32,
                                                    SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        png_image_free(&image);
        return nullptr;
    }
    if (!png_image_finish_read(&image, nullptr, s->pixels, s->pitch, nullptr)) {
        SDL_SetError("%s: %s", file.c_str(), image.message);
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

}  // namespace kav::test
