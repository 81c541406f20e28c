#pragma once
// Moves a UI element's rect at a steady speed, e.g. a coin text rising over the
// unit it was earned on. It moves the rect, not the transform, so a billboard that
// restores its object's local position each frame does not undo it.
#include <glm/glm.hpp>

#include "runtime/scene.hpp"
#include "runtime/ui.hpp"

namespace platform {

class UiDrift final : public Stepper {
public:
    UiDrift() = default;
    explicit UiDrift(glm::vec2 v) : velocity(v) {}
    glm::vec2 velocity{0.0f};  // rect pixels per second; negative y goes up
    [[nodiscard]] Phase phase() const override { return Phase::motion; }
    void step(float dt) override {
        if (!rect_) rect_ = object().get<UiRect>();
        if (!rect_) return;
        rect_->rect.x += velocity.x * dt;
        rect_->rect.y += velocity.y * dt;
    }

private:
    UiRect* rect_ = nullptr;  // on the same object, so it lives as long as this
};

}  // namespace platform
