#include "devices/haptics_sdl.hpp"

#include <SDL.h>

#include <algorithm>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform {

namespace {

// A phone's browser reaches the vibration motor a desktop lacks, where it offers
// the vibration API (not every browser does; then this does nothing). Before
// the player's first tap the browser refuses it with a console error: it is
// not asked then.
void vibrate_motor([[maybe_unused]] float seconds) {
#ifdef __EMSCRIPTEN__
    EM_ASM(
        {
            const touched = !navigator.userActivation || navigator.userActivation.hasBeenActive;
            if (navigator.vibrate && touched) navigator.vibrate($0);
        },
        static_cast<int>(seconds * 1000.0f));
#endif
}

}  // namespace

HapticFeel feel_of(HapticKind kind) {
    switch (kind) {
        case HapticKind::light_impact: return {0.35f, 0.06f, 0x3000, 0x9000};
        case HapticKind::medium_impact: return {0.6f, 0.09f, 0x7000, 0xB000};
        case HapticKind::heavy_impact: break;
    }
    return {1.0f, 0.12f, 0xFFFF, 0xC000};
}

HapticFeel vibration_feel() { return {0.45f, 0.4f, 0x9000, 0x9000}; }

SdlHaptics::~SdlHaptics() {
    for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlHaptics::pulse(const HapticRequest& request) {
    Haptics::pulse(request);
    const HapticFeel feel = feel_of(request.kind);
    if (request.rumble_gamepad) rumble(feel, request.controller_id);
    if (request.fallback_to_vibration) vibrate_motor(feel.seconds);
    if (on_shake) on_shake(feel.strength, feel.seconds);
}

void SdlHaptics::vibrate() {
    Haptics::vibrate();
    const HapticFeel feel = vibration_feel();
    rumble(feel, -1);
    vibrate_motor(feel.seconds);
    if (on_shake) on_shake(feel.strength, feel.seconds);
}

void SdlHaptics::refresh_controllers() {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        // Tried once: a machine without controller support simply gets no rumble.
        if (subsystem_failed_) return;
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            subsystem_failed_ = true;
            return;
        }
        subsystem_ = true;
    }
    std::erase_if(controllers_, [](SDL_GameController* c) {
        if (SDL_GameControllerGetAttached(c)) return false;
        SDL_GameControllerClose(c);
        return true;
    });
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        if (!SDL_IsGameController(i)) continue;
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        const bool open = std::any_of(controllers_.begin(), controllers_.end(), [id](SDL_GameController* c) {
            return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id;
        });
        if (open) continue;
        if (SDL_GameController* c = SDL_GameControllerOpen(i)) controllers_.push_back(c);
    }
}

void SdlHaptics::rumble(const HapticFeel& feel, int controller_id) {
    refresh_controllers();
    const auto ms = static_cast<Uint32>(feel.seconds * 1000.0f);
    for (SDL_GameController* c : controllers_) {
        if (controller_id >= 0 && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != controller_id)
            continue;
        // A controller without rumble motors refuses; that is not an error here.
        SDL_GameControllerRumble(c, feel.low, feel.high, ms);
    }
}

}  // namespace platform
