#pragma once
// The window's haptics: a desktop has no vibration motor, so a pulse or a plain
// vibration rumbles every connected SDL game controller (opened when first
// needed; none connected is fine) and asks the renderer, through `on_shake`,
// for a short, small camera shake. A heavy pulse shakes harder and shorter than
// the plain vibration. In a phone's browser the vibration motor runs as well.
// Every request is also recorded by the base class.
#include <cstdint>
#include <functional>
#include <vector>

#include "devices/haptics.hpp"

struct _SDL_GameController;

namespace platform {

// One felt effect: its camera shake and its controller rumble.
struct HapticFeel {
    float strength;         // camera shake, 0..1 of the renderer's largest shake
    float seconds;          // how long the shake and the rumble last
    std::uint16_t low;      // low-frequency (heavy) rumble motor, 0..65535
    std::uint16_t high;     // high-frequency (light) rumble motor, 0..65535
};

[[nodiscard]] HapticFeel feel_of(HapticKind kind);
[[nodiscard]] HapticFeel vibration_feel();

class SdlHaptics final : public Haptics {
public:
    using Shake = std::function<void(float strength, float seconds)>;

    explicit SdlHaptics(Shake shake = {}) : on_shake(std::move(shake)) {}
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    void pulse(const HapticRequest& request) override;
    void vibrate() override;

    // Set by the renderer; may stay empty.
    Shake on_shake;

private:
    // Rumbles the controller with that joystick instance id, or all of them for -1.
    void rumble(const HapticFeel& feel, int controller_id);
    void refresh_controllers();

    std::vector<_SDL_GameController*> controllers_;
    bool subsystem_ = false;       // this object initialised SDL's controller subsystem
    bool subsystem_failed_ = false;
};

}  // namespace platform
