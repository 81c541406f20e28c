#pragma once
// Particle effects started on demand: the merge and deploy bursts, the win
// confetti. The state is kept here; the window draws the burst from the time
// since the last play().
#include "runtime/scene.hpp"
#include "runtime/ui.hpp"

namespace platform {

class ParticleEffect : public Component {
public:
    enum class Kind { sparkle, ring, confetti };
    ParticleEffect() = default;
    ParticleEffect(Kind k, Color c, float seconds = 1.0f) : kind(k), color(c), duration(seconds) {}

    Kind kind = Kind::sparkle;
    Color color;
    float duration = 1.0f;  // seconds a burst lasts

    void play();
    [[nodiscard]] bool playing() const;
    [[nodiscard]] double started_at() const { return started_at_; }  // game time, < 0 before the first play
    [[nodiscard]] int plays() const { return plays_; }

private:
    double started_at_ = -1.0;
    int plays_ = 0;
};

}  // namespace platform
