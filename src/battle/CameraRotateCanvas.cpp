#include "battle/CameraRotateCanvas.hpp"

#include "platform/camera.hpp"
#include "platform/engine.hpp"

namespace game {

void CameraRotateCanvas::start() { localStartPosition = object().local_position; }

void CameraRotateCanvas::update() {
    if (!camera_) camera_ = engine().main_camera();
    platform::Camera* cam = camera_.get();
    if (!cam) return;
    platform::Object& o = object();
    // Facing the way the camera looks, with the camera's up, is the camera's
    // rotation; axes switched off are zeroed in its Euler angles.
    glm::quat facing = cam->object().rotation();
    if (!(BillboardX && BillboardY && BillboardZ)) {
        const glm::vec3 e = platform::euler_from_quat(facing);
        facing = platform::quat_from_euler({BillboardX ? e.x : 0.0f, BillboardY ? e.y : 0.0f, BillboardZ ? e.z : 0.0f});
    }
    o.set_rotation(facing);
    // Restored first, so last frame's offset does not add up.
    o.local_position = localStartPosition;
    if (OffsetToCamera != 0.0f) o.set_position(o.position() + o.forward() * OffsetToCamera);
}

}  // namespace game
