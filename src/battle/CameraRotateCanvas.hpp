#pragma once
// Keeps a flat world canvas (a unit's health bar) turned like the main camera,
// optionally about some axes only, and pushed a set distance along its own
// facing. Touches nothing but its own object's rotation and position.
#include <glm/glm.hpp>

#include "platform/camera.hpp"
#include "platform/scene.hpp"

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

private:
    platform::Ref<platform::Camera> camera_;  // the main camera, looked up once while it lives
};

}  // namespace game
