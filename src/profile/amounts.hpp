#pragma once
// The profile's level and counters saturate with the same arithmetic as the
// coins; it lives with the coin rules in economy/amounts.hpp.
#include "economy/amounts.hpp"

namespace game {

using economy::saturate;
using economy::saturating_add;
using economy::saturating_mul;

}  // namespace game
