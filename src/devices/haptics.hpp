#pragma once
// Haptic feedback: a heavy-impact pulse with its full request, and the device's
// plain vibration. The recording implementation keeps every request so a test can
// check each argument; the window's implementation also rumbles a controller.
#include <cstdint>
#include <vector>

#include "devices/recent.hpp"

namespace platform {

class Object;

enum class HapticKind { light_impact, medium_impact, heavy_impact };

struct HapticRequest {
    HapticKind kind = HapticKind::heavy_impact;
    bool fallback_to_vibration = true;   // vibrate where the device has no haptics
    bool rumble_gamepad = true;          // also rumble a connected game controller
    const Object* timed_object = nullptr;  // object for timed playback; none here
    int controller_id = -1;              // -1: any controller
    bool operator==(const HapticRequest&) const = default;
};

class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void pulse(const HapticRequest& request);
    virtual void vibrate();

    // The newest pulse requests, oldest first, and how many were ever given.
    [[nodiscard]] const std::vector<HapticRequest>& pulses() const { return pulses_.items(); }
    [[nodiscard]] std::uint64_t pulse_count() const { return pulses_.total(); }
    [[nodiscard]] int vibrations() const { return vibrations_; }

private:
    Recent<HapticRequest> pulses_;
    int vibrations_ = 0;
};

// Headless: the base class already records everything and does nothing else.
using RecordingHaptics = Haptics;

}  // namespace platform
