#include "battle/CameraRotateCanvas.hpp"

#include "runtime/camera.hpp"
#include "runtime/engine.hpp"

namespace game {

void CameraRotateCanvas::start() { localStartPosition = object().local_position(); }

void CameraRotateCanvas::update() {
    if (!camera_) camera_ = engine().main_camera();
    platform::Camera* cam = camera_.get();
    if (!cam) return;
    platform::Object& o = object();
    const int axes = (BillboardX ? 1 : 0) | (BillboardY ? 2 : 0) | (BillboardZ ? 4 : 0);
    const glm::quat camera = cam->object().rotation();
    const glm::quat parent = o.parent() ? o.parent()->rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const bool unchanged = axes == turned_axes_ && platform::same_bits(o.local_rotation(), turned_local_) &&
                           platform::same_bits(camera, camera_rotation_) && platform::same_bits(parent, parent_rotation_);
    if (!unchanged) {
        // Facing the way the camera looks, with the camera's up, is the camera's
        // rotation; axes switched off are zeroed in its Euler angles.
        glm::quat facing = camera;
        if (axes != 7) {
            const glm::vec3 e = platform::euler_from_quat(facing);
            facing = platform::quat_from_euler({BillboardX ? e.x : 0.0f, BillboardY ? e.y : 0.0f, BillboardZ ? e.z : 0.0f});
        }
        o.set_rotation(facing);
        turned_axes_ = axes;
        turned_local_ = o.local_rotation();
        camera_rotation_ = camera;
        parent_rotation_ = parent;
    }
    // Restored first, so last frame's offset does not add up.
    o.set_local_position(localStartPosition);
    if (OffsetToCamera != 0.0f) o.set_position(o.position() + o.forward() * OffsetToCamera);
}

}  // namespace game
