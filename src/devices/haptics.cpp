/*
 * Adds each pulse request to a history and merely counts plain vibrations.
 */
#include "devices/haptics.hpp"

namespace platform {

void Haptics::pulse(const HapticRequest& request) { pulses_.add(request); }
void Haptics::vibrate() { ++vibrations_; }

}  // namespace platform
