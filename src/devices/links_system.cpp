/*
 * Records an address first, then gives SDL a null-terminated copy, so refused addresses are
 * recorded too.
 */
#include <SDL.h>

#include <string>

#include "devices/links.hpp"
#include "devices/log.hpp"

namespace platform {

void SystemLinks::open(std::string_view url) {
    Links::open(url);
    const std::string u(url);
    if (SDL_OpenURL(u.c_str()) != 0) log_.info("could not open " + u + ": " + SDL_GetError());
}

}  // namespace platform
