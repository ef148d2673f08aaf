#include "platform/sdl/desktop_services.h"

#include <SDL.h>

namespace kav {

// Only web addresses leave the game; SDL hands them to the system's opener
// without a shell.
void DesktopServices::openUrl(const std::string& address) {
    if (address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0)
        SDL_OpenURL(address.c_str());
}

}  // namespace kav
