/*
 * Hands each address to the base class first, then to SDL, logging SDL's error on failure.
 */
#include <SDL.h>

#include <string>

#include "platform/links.hpp"
#include "platform/log.hpp"

namespace platform {

void SystemLinks::open(std::string_view url) {
    Links::open(url);
    const std::string u(url);
    if (SDL_OpenURL(u.c_str()) != 0) log_.info("could not open " + u + ": " + SDL_GetError());
}

}  // namespace platform
