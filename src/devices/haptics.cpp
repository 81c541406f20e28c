#include "devices/haptics.hpp"

namespace platform {

void Haptics::pulse(const HapticRequest& request) { pulses_.push_back(request); }
void Haptics::vibrate() { ++vibrations_; }

}  // namespace platform
