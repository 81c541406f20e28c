#pragma once
// Keeps a flat world canvas (a unit's health bar) turned like the main camera,
// optionally about some axes only, and pushed a set distance along its own
// facing. Touches nothing but its own object's rotation and position.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "runtime/camera.hpp"
#include "runtime/scene.hpp"

namespace game {

class CameraRotateCanvas : public platform::Behaviour {
public:
    bool BillboardX = true;             // keep the x Euler angle of the camera's rotation
    bool BillboardY = true;             // keep the y angle
    bool BillboardZ = true;             // keep the z angle
    float OffsetToCamera = 0.0f;        // scene units along the canvas's forward after turning
    glm::vec3 localStartPosition{0.0f};  // local position on the first frame

    void start() override;
    void update() override;
    // Turning a bar to the camera is for the eye only: the game never reads it back.
    [[nodiscard]] bool view_only() const override { return true; }

private:
    platform::Ref<platform::Camera> camera_;  // the main camera, looked up once while it lives
    // The last turn worked out, kept so that a frame in which nothing it
    // depends on changed (most frames: the camera holds still) does not work
    // it out again. The turn follows from the camera's world rotation, our
    // parent's world rotation, the axis flags and our own local rotation; it
    // is reused only while all of them are bit for bit what they were when it
    // was worked out. Any change of one turns the canvas afresh.
    int turned_axes_ = -1;  // BillboardX | Y << 1 | Z << 2 when turned
    glm::quat turned_local_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat camera_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat parent_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace game
