// Agents at or heading to places no level holds (a huge or non-finite
// coordinate from damaged data) never stall the frame: the step returns and the
// agents that can still be placed keep their crowd.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "devices/log.hpp"
#include "runtime/engine.hpp"
#include "runtime/navigation.hpp"

using namespace platform;

TEST(PlatformNavigationFar, HugeAndNonFinitePlacesNeverStallTheStep) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const struct {
        glm::vec3 a, b;          // where the two agents stand
        glm::vec3 destination;   // where the first one walks
    } cases[] = {
        {{3e38f, 0, 0}, {-3e38f, 0, 0}, {0, 0, 0}},
        {{0, 0, 0}, {1, 0, 0}, {inf, 0, 0}},
        {{0, 0, 0}, {1, 0, 0}, {std::nanf(""), 0, 0}},
        {{1e30f, 0, -1e30f}, {0, 0, 0}, {-1e30f, 0, 1e30f}},
    };
    for (const auto& c : cases) {
        Log log;
        Services services{.log = &log};
        Engine engine(services,
                      std::vector<SceneDef>{{"field",
                                             [&](Engine& e) {
                                                 for (auto [name, at] : {std::pair{"a", c.a}, std::pair{"b", c.b}}) {
                                                     Object& o = e.create(name);
                                                     o.set_position(at);
                                                     NavAgent& n = o.add<NavAgent>();
                                                     n.radius = 0.5f;
                                                 }
                                             }}},
                      60);
        engine.load_scene_now(0);
        engine.step();
        ASSERT_TRUE(engine.find_any("a")->get<NavAgent>()->set_destination(c.destination));
        ASSERT_TRUE(engine.find_any("b")->get<NavAgent>()->set_destination(c.b));
        for (int i = 0; i < 3; ++i) engine.step();
        EXPECT_TRUE(std::isfinite(engine.find_any("b")->position().x));
    }
}
