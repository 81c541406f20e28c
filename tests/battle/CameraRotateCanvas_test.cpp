/*
 * Tests the component that turns a health bar towards the camera. A small scene holds a camera, a
 * unit and a bar attached to the unit. The tests move or turn one of them, step the engine and
 * compare the bar's world rotation and position with the camera's. The flags choose the axes that
 * follow the camera, and the offset moves the bar along the camera's view from its starting place.
 * The last test covers the saved rotation, which must be worked out again when something it
 * depends on changes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "battle/CameraRotateCanvas.hpp"
#include "runtime/camera.hpp"
#include "runtime/engine.hpp"
#include "devices/log.hpp"

using game::CameraRotateCanvas;
using namespace platform;

namespace {

// The order of the members matters: the services point to the log and the engine is built on the
// services, so the engine has to be destroyed first. The plain pointers refer to objects in the
// engine's scene and hold until the next make.
struct BattleBillboard : ::testing::Test {
    Log log;
    Services services{.log = &log};
    std::unique_ptr<Engine> engine;
    Object* camera = nullptr;
    Object* unit = nullptr;
    Object* bar = nullptr;
    CameraRotateCanvas* canvas = nullptr;

    // A tilted, turned camera, and a unit carrying a bar 2 units above it.
    void make(bool x, bool y, bool z, float offset) {
        // Replacing the engine destroys the old scene, so a test may call make again for a fresh
        // start. The scene function captures the arguments by value because the engine keeps it
        // after make has returned.
        engine = std::make_unique<Engine>(services,
                                          std::vector<SceneDef>{{"s", [=, this](Engine& e) {
                                              camera = &e.create("camera");
                                              camera->add<Camera>();
                                              camera->set_local_position({0, 12, 10});
                                              // The angles are nonzero on all three axes, so a bar
                                              // that followed just some of them would not pass for
                                              // a full match.
                                              camera->set_euler_angles({-40, 25, 10});
                                              unit = &e.create("unit");
                                              unit->set_local_position({3, 0, -2});
                                              bar = &e.create("bar", unit);
                                              bar->set_local_position({0, 2, 0});
                                              canvas = &bar->add<CameraRotateCanvas>();
                                              canvas->BillboardX = x;
                                              canvas->BillboardY = y;
                                              canvas->BillboardZ = z;
                                              canvas->OffsetToCamera = offset;
                                          }}},
                                          60);
        // Loads at once, so the object pointers are set before make returns.
        engine->load_scene_now(0);
    }
};

// A quaternion and its negative describe the same rotation, so the sign of the dot product is
// dropped before it is compared with 1.
void expect_same_rotation(const glm::quat& a, const glm::quat& b) {
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f);
}

void expect_near(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

}  // namespace

TEST_F(BattleBillboard, AllFlagsTakeTheCameraRotationWhateverTheUnitsTurn) {
    make(true, true, true, 0.0f);
    for (float turn : {0.0f, 70.0f, -135.0f}) {
        // The bar hangs below the unit and would turn with it, so its local rotation must cancel
        // this turn for its world rotation to match the camera.
        unit->set_euler_angles({0, turn, 0});
        engine->step();
        expect_same_rotation(bar->rotation(), camera->rotation());
        expect_near(bar->local_position(), {0, 2, 0});
    }
}

TEST_F(BattleBillboard, OnlyYFollowsTheHeadingAndStaysUpright) {
    make(false, true, false, 0.0f);
    unit->set_euler_angles({0, 50, 0});
    engine->step();
    const glm::vec3 e = bar->euler_angles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, camera->euler_angles().y, 1e-3f);
    // Rotating the up vector and getting it back shows that the bar does not lean, whatever its
    // heading.
    expect_near(bar->rotation() * glm::vec3(0, 1, 0), {0, 1, 0});
}

TEST_F(BattleBillboard, OffsetIsTakenFromTheStartPositionEveryFrameAndFollowsAMovingParent) {
    make(true, true, true, 0.5f);
    engine->step();
    // The camera looks along its negative z axis.
    const glm::vec3 forward = camera->rotation() * glm::vec3(0, 0, -1);
    // The bar starts at (3, 0, -2) + (0, 2, 0) = (3, 2, -2) in the world and moves half a unit
    // along the view from there.
    expect_near(bar->position(), glm::vec3(3, 2, -2) + forward * 0.5f);
    unit->set_local_position({-4, 0, 6});
    engine->step();
    engine->step();
    // Three frames have run by now. Adding the offset to the current position each time would have
    // carried the bar 1.5 units instead of 0.5.
    expect_near(bar->position(), glm::vec3(-4, 2, 6) + forward * 0.5f);
    EXPECT_EQ(canvas->localStartPosition, glm::vec3(0, 2, 0));
}

// The canvas keeps last frame's turn while nothing it depends on changed; each
// of those changes between two frames must still turn it afresh.
TEST_F(BattleBillboard, TurnsAfreshWhenTheCameraTheParentTheFlagsOrItsOwnRotationChange) {
    struct Case {
        const char* what;
        std::function<void(BattleBillboard&)> change;
    };
    const std::vector<Case> cases{
        {"camera turns", [](BattleBillboard& f) { f.camera->set_euler_angles({-30, 80, 0}); }},
        {"unit turns", [](BattleBillboard& f) { f.unit->set_euler_angles({0, -60, 0}); }},
        {"unit put under a turned holder",
         [](BattleBillboard& f) {
             // Here the turn comes from an object above the unit, so the change reaches the bar
             // through two levels of parents.
             Object& holder = f.engine->create("holder");
             holder.set_euler_angles({0, 45, 0});
             f.unit->set_parent(&holder);
         }},
        {"bar overwritten", [](BattleBillboard& f) { f.bar->set_local_rotation(glm::quat(1, 0, 0, 0)); }},
        {"flags change", [](BattleBillboard& f) { f.canvas->BillboardX = f.canvas->BillboardZ = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Builds a new scene for each case, so the changes do not add up.
        make(true, true, true, 0.0f);
        engine->step();
        engine->step();  // a frame with nothing changed keeps the turn
        expect_same_rotation(bar->rotation(), camera->rotation());
        c.change(*this);
        // One frame must be enough: keeping the saved rotation even one frame too long fails the
        // checks below.
        engine->step();
        // The case that changes the flags leaves just Y on, so the bar must then stand upright and
        // share the camera's heading alone.
        if (canvas->BillboardX) {
            expect_same_rotation(bar->rotation(), camera->rotation());
        } else {
            const glm::vec3 e = bar->euler_angles();
            EXPECT_NEAR(e.x, 0.0f, 1e-3f);
            EXPECT_NEAR(e.y, camera->euler_angles().y, 1e-3f);
        }
    }
}
