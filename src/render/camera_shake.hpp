#pragma once
// The brief camera shake a haptic pulse asks for: an offset of the view that
// fades out over the pulse's length, following game time (so a pause holds it
// and a screenshot is repeatable).
#include <cmath>
#include <glm/glm.hpp>

namespace render {

class CameraShake {
public:
    static constexpr float kLargest = 0.18f;  // world units of the strongest shake

    void start(double now, float strength, float seconds) {
        start_ = now;
        strength_ = strength;
        seconds_ = seconds;
    }
    [[nodiscard]] glm::vec2 offset(double now) const {
        const double t = now - start_;
        if (seconds_ <= 0 || t < 0 || t >= seconds_) return {0, 0};
        const float fade = 1.0f - static_cast<float>(t / seconds_);
        const float a = kLargest * strength_ * fade;
        const float w = static_cast<float>(t) * 70.0f;
        return {a * std::sin(w), a * 0.7f * std::cos(w * 1.3f)};
    }

private:
    double start_ = 0;
    float strength_ = 0;
    float seconds_ = 0;
};

}  // namespace render
