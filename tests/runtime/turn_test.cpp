/*
 * Steps a small engine at 60 frames a second and checks how turn_toward() swings an object's
 * heading to face a point. A test gets a one-scene engine from make(), asks for a turn, advances
 * with run() and compares headings in degrees. The turning is done by a Turner component while
 * frames are stepped, so a half-second turn is spread over 30 frames. Heading 0 looks along -Z,
 * and +X is -90.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/engine.hpp"
#include "devices/log.hpp"
#include "runtime/turn.hpp"

using namespace platform;

namespace {

struct PlatformTurn : ::testing::Test {
    Log log;
    Services services{.log = &log};
    std::unique_ptr<Engine> engine;

    // Builds a new engine and loads its only scene, with an archer and whatever build adds. The
    // returned reference belongs to that engine, so a second make() leaves references from the
    // first dangling.
    Object& make(std::function<void(Engine&)> build = {}) {
        engine = std::make_unique<Engine>(services,
                                          std::vector<SceneDef>{{"field",
                                                                 [build](Engine& e) {
                                                                     e.create("archer");
                                                                     if (build) build(e);
                                                                 }}},
                                          60);
        engine->load_scene_now(0);
        return *engine->find_any("archer");
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) engine->step();
    }
};

}  // namespace

TEST_F(PlatformTurn, ReachesTheTargetHeadingExactlyAtTheEndLinearlyOnTheWay) {
    Object& archer = make();
    archer.set_position({1.0f, 0.0f, 1.0f});
    turn_toward(archer, {11.0f, 4.0f, 1.0f}, 0.5);  // to +X: heading -90
    run(15);
    EXPECT_NEAR(heading_degrees(archer), -45.0f, 1e-3f) << "half way after half the time";
    run(14);
    EXPECT_NEAR(heading_degrees(archer), -87.0f, 1e-3f) << "not there one frame early";
    run(1);
    EXPECT_NEAR(heading_degrees(archer), -90.0f, 1e-4f) << "there after 0.5 s (30 frames)";
    EXPECT_NEAR(archer.forward().x, 1.0f, 1e-6f);
    EXPECT_NEAR(archer.forward().y, 0.0f, 1e-6f) << "the point's height is ignored";
    run(30);
    EXPECT_NEAR(heading_degrees(archer), -90.0f, 1e-4f) << "and stays";
    EXPECT_FALSE(archer.get<Turner>()->turning());
}

TEST_F(PlatformTurn, TurnsOnlyAboutTheVerticalAxisTheShortWay) {
    struct Case {
        glm::vec3 start_euler;  // degrees
        glm::vec3 point;
        float expected_heading;
    };
    for (const Case c : {
             Case{{20.0f, 170.0f, 10.0f}, {1.0f, 0.0f, 10.0f}, -174.2894f},  // through 180, not the long way
             Case{{0.0f, -170.0f, 0.0f}, {-1.0f, 0.0f, 10.0f}, 174.2894f},
             Case{{-15.0f, 0.0f, 5.0f}, {-3.0f, 9.0f, -3.0f}, 45.0f},
         }) {
        Object& archer = make();
        archer.set_euler_angles(c.start_euler);
        const float start = heading_degrees(archer);
        turn_toward(archer, c.point, 0.5);
        run(1);
        // Differences go through shortest_turn() because 180 and -180 are the same direction. In
        // the first case the way from 170 to -174.2894 is +15.7106 degrees through 180, so the
        // first frame adds about 0.524.
        const float first = shortest_turn(start, heading_degrees(archer));
        const float total = shortest_turn(start, c.expected_heading);
        EXPECT_NEAR(first, total / 30.0f, 1e-3f) << "the first frame turns a 30th of the short way";
        run(29);
        EXPECT_NEAR(shortest_turn(heading_degrees(archer), c.expected_heading), 0.0f, 1e-3f);
        const glm::vec3 e = archer.euler_angles();
        // remainder() brings the difference into -180 to 180, so an angle that comes back a whole
        // turn away still counts as kept.
        EXPECT_NEAR(std::remainder(e.x - c.start_euler.x, 360.0f), 0.0f, 1e-3f) << "tilt kept";
        EXPECT_NEAR(std::remainder(e.z - c.start_euler.z, 360.0f), 0.0f, 1e-3f) << "roll kept";
    }
}

TEST_F(PlatformTurn, ANewTurnReplacesTheRunningOneAndRenewedEveryFrameConverges) {
    // An archer renews a 0.5 s turn toward its target every frame.
    struct Aimer : Behaviour {
        glm::vec3 target{0.0f, 0.0f, 10.0f};  // behind: heading 180
        std::vector<float> headings;
        void update() override {
            headings.push_back(heading_degrees(object()));
            turn_toward(object(), target, 0.5);
        }
    };
    Object& archer = make();
    Aimer& aim = archer.add<Aimer>();
    run(241);
    ASSERT_EQ(aim.headings.size(), 241u);
    // update() records the heading before it asks for a turn, so headings[1] shows what the first
    // frame did: 180 / 30 = 6 degrees.
    EXPECT_NEAR(std::abs(aim.headings[1]), 180.0f / 30.0f, 1e-3f) << "it turns in the very frame it was asked";
    for (std::size_t i = 2; i < aim.headings.size(); ++i)
        EXPECT_GE(std::abs(aim.headings[i]), std::abs(aim.headings[i - 1]) - 1e-4f) << "never turns back";
    // A renewed turn covers a 30th of what is left each frame, so it closes in without landing
    // exactly. After 241 frames about 180 * (29/30)^241 = 0.05 degrees remain, within the 0.1
    // allowed here.
    EXPECT_GT(std::abs(heading_degrees(archer)), 179.9f) << "faces the target after 4 s";
    EXPECT_EQ(archer.components().size(), 2u) << "one Turner, reused";
    aim.target = {10.0f, 0.0f, 0.0f};  // the target moves to +X: heading -90
    run(240);
    EXPECT_NEAR(heading_degrees(archer), -90.0f, 0.1f) << "follows a target that moved";
    archer.set_position({20.0f, 0.0f, 0.0f});  // now the target lies to -X: heading 90
    run(240);
    EXPECT_NEAR(heading_degrees(archer), 90.0f, 0.1f) << "and an archer that moved";
}

TEST_F(PlatformTurn, TurnsAChildInWorldSpaceUnderATurnedParent) {
    // A player archer turns the holder it stands on; the holder sits in a turned cell.
    Object& archer = make([](Engine& e) {
        Object& cell = e.create("cell");
        cell.set_position({2.0f, 0.0f, 2.0f});
        cell.set_euler_angles({0.0f, 30.0f, 0.0f});
        e.create("holder", &cell);
    });
    Object& holder = *engine->find_any("holder");
    archer.set_parent(&holder);
    turn_toward(holder, {2.0f, 0.0f, 12.0f}, 0.25);
    run(15);
    // The cell is already turned by 30, so the holder needs a local yaw of 150 for a world heading
    // of 180. Writing 180 as the local yaw would give 210, the same as -150, and fail here.
    EXPECT_NEAR(std::abs(heading_degrees(holder)), 180.0f, 1e-3f);
    EXPECT_NEAR(std::abs(heading_degrees(archer)), 180.0f, 1e-3f) << "the archer turns with its holder";
}
