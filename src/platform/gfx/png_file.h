// Writing a picture as a PNG file. The desktop writes through libpng, which
// the font library has loaded already, so screenshots add nothing to the
// start; the web and Windows builds through SDL_image's own encoder.
#pragma once

#include <SDL.h>

#include <string>

namespace kav {

// Saves an RGBA32 surface as an 8-bit RGBA PNG. On failure says why in
// *error (naming the file) and returns false.
bool writePng(const SDL_Surface& rgba, const std::string& file, std::string* error);

}  // namespace kav
