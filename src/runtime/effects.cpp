/*
 * Stamps a burst with the game time, so whether it still plays needs no per-frame update.
 */
#include "runtime/effects.hpp"

#include "runtime/engine.hpp"

namespace platform {

void ParticleEffect::play() {
    started_at_ = engine().time();
    ++plays_;
}

bool ParticleEffect::playing() const { return started_at_ >= 0 && engine().time() - started_at_ < duration; }

}  // namespace platform
