#include "platform/gfx/png_file.h"

#ifdef KAV_PNG_SDL_IMAGE
#include <SDL_image.h>
#else
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>
#endif

namespace kav {

#ifdef KAV_PNG_SDL_IMAGE

bool writePng(const SDL_Surface& rgba, const std::string& file, std::string* error) {
    if (IMG_SavePNG(const_cast<SDL_Surface*>(&rgba), file.c_str()) == 0) return true;
    if (error) *error = "cannot write " + file + ": " + SDL_GetError();
    return false;
}

#else

namespace {

// libpng reports a failure by calling this, which must not return.
void onPngError(png_structp png, png_const_charp message) {
    auto* why = static_cast<std::string*>(png_get_error_ptr(png));
    *why = message;
    png_longjmp(png, 1);
}

// libpng's defaults throughout (compression, filters): the bytes the gallery
// in docs/ was written with. Alone in its function so that nothing the jump
// back could leave stale is changed after setjmp.
bool encode(png_structp png, png_infop info, std::FILE* out, const SDL_Surface& rgba, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(rgba.w), static_cast<png_uint_32>(rgba.h), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

}  // namespace

bool writePng(const SDL_Surface& rgba, const std::string& file, std::string* error) {
    std::string why;
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) why = std::strerror(errno);
    png_structp png = out ? png_create_write_struct(PNG_LIBPNG_VER_STRING, &why, onPngError, nullptr)
                          : nullptr;
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_bytep> rows(static_cast<std::size_t>(rgba.h));
    for (int y = 0; y < rgba.h; ++y)
        rows[static_cast<std::size_t>(y)] = static_cast<png_bytep>(rgba.pixels) + y * rgba.pitch;
    bool ok = info && encode(png, info, out, rgba, rows.data());
    if (out && !info) why = "out of memory";
    png_destroy_write_struct(&png, &info);
    if (out && std::fclose(out) != 0 && ok) {
        ok = false;
        why = "the file could not be completed";
    }
    if (!ok && error) *error = "cannot write " + file + ": " + why;
    return ok;
}

#endif

}  // namespace kav
