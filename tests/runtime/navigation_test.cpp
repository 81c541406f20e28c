/*
 * Steps a small engine frame by frame and checks how agents walk the ground plane: pace, stopping,
 * paths, crowd separation, detours round blockers and turning. A test builds its scene through
 * make(), gives agents destinations by name, runs frames, then reads the positions back. Motion
 * happens inside a step, so a destination has to be set before the frames that should use it.
 * Calling make() again replaces the engine and ends the life of references taken from the earlier
 * scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "runtime/engine.hpp"
#include "devices/log.hpp"
#include "runtime/navigation.hpp"
#include "runtime/turn.hpp"

using namespace platform;

namespace {

// The engine is handed a pointer to the log, so the log is declared first: members are destroyed
// in reverse order, and the engine goes while the log still exists.
struct PlatformNavigation : ::testing::Test {
    Log log;
    Services services{.log = &log};
    std::unique_ptr<Engine> engine;

    // The scene is loaded before make() returns, so the builder has run by then and its objects
    // can be looked up at once.
    void make(std::function<void(Engine&)> build, int fps = 60) {
        engine = std::make_unique<Engine>(services, std::vector<SceneDef>{{"field", std::move(build)}}, fps);
        engine->load_scene_now(0);
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) engine->step();
    }
    NavAgent& agent(const char* name) { return *engine->find_any(name)->get<NavAgent>(); }
    glm::vec3 at(const char* name) { return engine->find_any(name)->position(); }
};

NavAgent& add_agent(Engine& e, const char* name, glm::vec3 position, float speed = 3.0f) {
    Object& o = e.create(name);
    o.set_position(position);
    NavAgent& a = o.add<NavAgent>();
    a.speed = speed;
    return a;
}

// Height is dropped by measuring x and z alone. The inner loop starts at i + 1, so a point is
// never compared with itself and a pair is measured once; with fewer than two points the result
// stays at the largest float.
float min_gap(const std::vector<glm::vec3>& points) {
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < points.size(); ++i)
        for (std::size_t j = i + 1; j < points.size(); ++j)
            best = std::min(best, glm::length(glm::vec2(points[i].x - points[j].x, points[i].z - points[j].z)));
    return best;
}

}  // namespace

TEST_F(PlatformNavigation, WalksSpeedOverFpsEachFrameKeepingItsHeight) {
    make([](Engine& e) { add_agent(e, "unit", {0.0f, 0.25f, 0.0f}, 3.0f); });
    NavAgent& a = agent("unit");
    // A speed of 3 at 60 fps is 0.05 a frame, so frame 60 should show x = 3 and 7 left to go. The
    // destination is 6.75 higher than the agent; counting that height would make the first
    // distance about 12.07 instead of 10.
    ASSERT_TRUE(a.set_destination({10.0f, 7.0f, 0.0f}));
    for (int k = 1; k <= 60; ++k) {
        engine->step();
        EXPECT_NEAR(at("unit").x, 0.05f * k, 1e-4f) << "frame " << k;
        EXPECT_NEAR(a.remaining_distance(), 10.0f - 0.05f * k, 1e-4f) << "frame " << k;
    }
    EXPECT_FLOAT_EQ(at("unit").y, 0.25f) << "the agent moves on the ground plane only";
    EXPECT_FLOAT_EQ(at("unit").z, 0.0f);
    EXPECT_NEAR(a.velocity().x, 3.0f, 1e-3f);
}

TEST_F(PlatformNavigation, StopsWithinStoppingDistanceAndKeepsItsPath) {
    struct Case {
        float stopping, speed;
    };
    // The 300 frames run below must suit the slowest case. Speed 2 covers 1/30 a frame, and after
    // 299 frames 0.033 is left, still more than the 0.01 allowed, so that agent stops on frame
    // 300.
    for (const Case c : {Case{0.0f, 3.0f}, Case{1.5f, 3.0f}, Case{1.5f, 7.0f}, Case{0.01f, 2.0f}}) {
        SCOPED_TRACE(testing::Message() << "stopping " << c.stopping << " speed " << c.speed);
        make([c](Engine& e) { add_agent(e, "unit", {0.0f, 0.0f, 0.0f}, c.speed).stopping_distance = c.stopping; });
        NavAgent& a = agent("unit");
        ASSERT_TRUE(a.set_destination({0.0f, 0.0f, -10.0f}));
        run(300);
        // One frame's walk is the most an agent can overshoot its stopping distance. With stopping
        // 1.5 and speed 7 a frame covers 0.1167: 72 frames leave 1.6, so it walks once more and
        // rests at about 1.483, between 1.383 and 1.5.
        const float step = c.speed / 60.0f;
        EXPECT_LE(a.remaining_distance(), c.stopping + 1e-4f);
        EXPECT_GT(a.remaining_distance(), c.stopping - step - 1e-4f) << "stops on the first frame within reach";
        EXPECT_GE(at("unit").z, -10.0f - 1e-4f) << "never walks past the destination";
        EXPECT_TRUE(a.has_path()) << "the path stays after the stop";
        const glm::vec3 stopped = at("unit");
        run(10);
        EXPECT_EQ(at("unit"), stopped);
        EXPECT_EQ(a.velocity(), glm::vec3(0.0f));
    }
}

TEST_F(PlatformNavigation, RemainingDistanceIsTheNewPathAsSoonAsTheDestinationIsSet) {
    // A unit's per-frame logic sets a new destination and reads the distance in
    // the same update; it must see the new path, not a stale or zero value.
    struct Walker : Behaviour {
        std::vector<float> read_after_set;
        void update() override {
            NavAgent& a = *object().get<NavAgent>();
            const glm::vec3 p = object().position();
            // The offset of 6 and 8 is taken from where the unit stands now, so the ground
            // distance is 10 on each frame however far it has walked. With the 3 of height counted
            // it would be about 10.44.
            a.set_destination({p.x + 6.0f, 3.0f, p.z + 8.0f});
            read_after_set.push_back(a.remaining_distance());
        }
    };
    Walker* walker = nullptr;
    make([&](Engine& e) {
        add_agent(e, "unit", {1.0f, 0.0f, 1.0f});
        walker = &e.find_any("unit")->add<Walker>();
    });
    NavAgent& a = agent("unit");
    EXPECT_FALSE(a.has_path()) << "no destination yet";
    EXPECT_EQ(a.remaining_distance(), std::numeric_limits<float>::infinity());
    run(5);
    ASSERT_EQ(walker->read_after_set.size(), 5u);
    for (float d : walker->read_after_set) EXPECT_NEAR(d, 10.0f, 1e-4f) << "ground distance, heights ignored";
    EXPECT_TRUE(a.has_path());
}

TEST_F(PlatformNavigation, SwitchedOffAgentLosesItsPathAndStandsStill) {
    make([](Engine& e) { add_agent(e, "unit", {0.0f, 0.0f, 0.0f}); });
    NavAgent& a = agent("unit");
    ASSERT_TRUE(a.set_destination({10.0f, 0.0f, 0.0f}));
    run(10);
    a.set_enabled(false);
    const glm::vec3 here = at("unit");
    EXPECT_FALSE(a.has_path());
    EXPECT_EQ(a.remaining_distance(), std::numeric_limits<float>::infinity());
    EXPECT_FALSE(a.set_destination({-5.0f, 0.0f, 0.0f})) << "ignored while off";
    run(10);
    EXPECT_EQ(at("unit"), here);

    a.set_enabled(true);
    EXPECT_FALSE(a.has_path()) << "switched on again, it waits for a destination";
    run(10);
    EXPECT_EQ(at("unit"), here);
    ASSERT_TRUE(a.set_destination({10.0f, 0.0f, 0.0f}));
    run(1);
    EXPECT_NEAR(at("unit").x, here.x + 0.05f, 1e-4f);

    // Unlike switching off, is_stopped holds the agent without dropping the path.
    a.is_stopped = true;
    run(5);
    EXPECT_NEAR(at("unit").x, here.x + 0.05f, 1e-4f) << "stopped holds still";
    EXPECT_TRUE(a.has_path()) << "and keeps the path";
}

TEST_F(PlatformNavigation, AgentsOfAGroupKeepApartOthersPassThrough) {
    // Six agents of one group and six of another all head for the same point.
    make([](Engine& e) {
        for (int i = 0; i < 12; ++i) {
            static const char* names[] = {"a0", "a1", "a2", "a3", "a4", "a5", "b0", "b1", "b2", "b3", "b4", "b5"};
            // Each side starts as a row 3 apart, from x = -7.5 to 7.5, with z = -8 or 8. The
            // outermost agents have about 10.97 to walk, some 220 frames at 0.05, so 600 frames
            // leave time for the crowd to settle.
            NavAgent& a = add_agent(e, names[i], {static_cast<float>(i % 6) * 3.0f - 7.5f, 0.0f, i < 6 ? -8.0f : 8.0f});
            a.group = i < 6 ? 1 : 2;
            a.radius = 0.5f;
        }
    });
    for (const char* n : {"a0", "a1", "a2", "a3", "a4", "a5", "b0", "b1", "b2", "b3", "b4", "b5"})
        ASSERT_TRUE(agent(n).set_destination({0.0f, 0.0f, 0.0f}));
    run(600);
    std::vector<glm::vec3> side_a, side_b;
    for (const char* n : {"a0", "a1", "a2", "a3", "a4", "a5"}) side_a.push_back(at(n));
    for (const char* n : {"b0", "b1", "b2", "b3", "b4", "b5"}) side_b.push_back(at(n));
    // All of them keep pressing toward the point, so they pack a little closer than their radii.
    EXPECT_GT(min_gap(side_a), 0.9f) << "one side's agents do not walk through each other";
    EXPECT_GT(min_gap(side_b), 0.9f);
    EXPECT_LT(glm::length(side_a[0] - side_b[0]), 2.5f) << "the two sides meet in the middle";
    for (const auto& p : side_a) EXPECT_LT(glm::length(p), 2.0f) << "the crowd gathers near the point";
}

TEST_F(PlatformNavigation, SwitchedOffAgentsNeitherPushNorArePushed) {
    make([](Engine& e) {
        add_agent(e, "walker", {-3.0f, 0.0f, 0.0f});
        add_agent(e, "striker", {0.0f, 0.0f, 0.0f}).set_enabled(false);
    });
    ASSERT_TRUE(agent("walker").set_destination({0.0f, 0.0f, 0.0f}));
    run(120);
    EXPECT_EQ(at("striker"), glm::vec3(0.0f)) << "a switched-off agent does not move";
    EXPECT_NEAR(at("walker").x, 0.0f, 1e-4f) << "and does not stand in the way";
}

TEST_F(PlatformNavigation, BlockingAgentKeepsWalkersOutWithoutMoving) {
    make([](Engine& e) {
        add_agent(e, "walker", {-3.0f, 0.0f, 0.05f});
        NavAgent& striker = add_agent(e, "striker", {0.0f, 0.0f, 0.0f});
        striker.blocks_when_off = true;
        striker.set_enabled(false);
        NavAgent& other_side = add_agent(e, "other side", {0.0f, 0.0f, 0.0f});
        other_side.group = 1;
        other_side.blocks_when_off = true;
        other_side.set_enabled(false);
    });
    ASSERT_TRUE(agent("walker").set_destination({3.0f, 0.0f, 0.0f}));
    float closest = 10.0f;
    // 240 frames are worth 12 units of walking against 6 in a straight line. The gap is sampled on
    // every frame, since the closest moment lies midway and the final position says nothing about
    // it.
    for (int k = 0; k < 240; ++k) {
        engine->step();
        closest = std::min(closest, glm::length(at("walker") - at("striker")));
    }
    EXPECT_EQ(at("striker"), glm::vec3(0.0f));
    EXPECT_GT(closest, 0.9f) << "the walker goes around the blocker of its group";
    EXPECT_NEAR(at("walker").x, 3.0f, 1e-3f) << "and still gets where it was going";
}

TEST_F(PlatformNavigation, WalkerGoesRoundBlockersStraightInItsWayInBoundedTime) {
    // Blockers dead on the straight line (a push straight back would hold the
    // walker there for ever), a pair touching with a notch facing the walker,
    // and a blocker just off the line. The walk is at most the straight one
    // plus half the way round the blockers' circles.
    struct Case {
        float distance;
        std::vector<glm::vec2> blockers;  // as fractions of the way (x), and sideways (z)
        float round;                      // extra length allowed, scene units
    };
    const float touch = 1.0f;  // two radii of 0.5
    const Case cases[] = {
        {4.0f, {{0.5f, 0.0f}}, 3.1416f * touch},
        {8.0f, {{0.5f, 0.0f}}, 3.1416f * touch},
        {16.0f, {{0.5f, 0.0f}}, 3.1416f * touch},
        {16.0f, {{0.5f, 0.02f}}, 3.1416f * touch},
        {8.0f, {{0.25f, 0.0f}, {0.75f, 0.0f}}, 2.0f * 3.1416f * touch},
        {8.0f, {{0.5f, 0.45f}, {0.5f, -0.45f}}, 3.1416f * (touch + 0.45f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "distance " << c.distance << ", " << c.blockers.size() << " blocker(s)");
        make([&c](Engine& e) {
            add_agent(e, "walker", {0.0f, 0.0f, 0.0f}, 3.0f);
            for (std::size_t k = 0; k < c.blockers.size(); ++k) {
                NavAgent& b = add_agent(e, k == 0 ? "b0" : "b1",
                                        {c.blockers[k].x * c.distance, 0.0f, c.blockers[k].y});
                b.blocks_when_off = true;
                b.set_enabled(false);
            }
        });
        ASSERT_TRUE(agent("walker").set_destination({c.distance, 0.0f, 0.0f}));
        // For distance 4 the path may be 4 + 3.1416 long; at 3 a second and 60 fps that is 142.8
        // frames, rounded up to 143, plus 6 spare, so 149.
        const int bound = static_cast<int>(std::ceil((c.distance + c.round) / 3.0f * 60.0f)) + 6;
        int frames = 0;
        float closest = 10.0f;
        // Runs on to three times the bound so that a late arrival is reported with its frame
        // count, while a walker that never arrives still ends the loop.
        for (; frames < 3 * bound && agent("walker").remaining_distance() > 1e-3f; ++frames) {
            engine->step();
            // b1 is absent in the cases with one blocker, hence the look-up before at(), which
            // would dereference it.
            for (const char* b : {"b0", "b1"})
                if (engine->find_any(b)) closest = std::min(closest, glm::length(at("walker") - at(b)));
        }
        EXPECT_LE(frames, bound) << "arrives within the straight walk plus the way round";
        EXPECT_NEAR(at("walker").x, c.distance, 1e-3f);
        EXPECT_NEAR(at("walker").z, 0.0f, 1e-3f);
        EXPECT_GT(closest, 0.9f) << "never through a blocker";
    }
}

TEST_F(PlatformNavigation, AgentsOnTheSameSpotPartTheSameWayEveryRun) {
    auto play = [this] {
        make([](Engine& e) {
            // With both on one point there is no direction from one to the other, so the way they
            // part has to come from a fixed rule instead of from geometry.
            add_agent(e, "first", {2.0f, 0.0f, 2.0f});
            add_agent(e, "second", {2.0f, 0.0f, 2.0f});
        });
        run(30);
        return std::pair{at("first"), at("second")};
    };
    const auto [first, second] = play();
    EXPECT_LT(first.x, second.x) << "the agent that joined first goes to -x";
    EXPECT_NEAR(second.x - first.x, 1.0f, 1e-3f) << "two radii of 0.5 apart";
    EXPECT_FLOAT_EQ(first.z, 2.0f);
    const auto again = play();
    EXPECT_EQ(again.first, first);
    EXPECT_EQ(again.second, second);
}

TEST_F(PlatformNavigation, CrowdIsTheSameWhateverTheOrderTheAgentsStepIn) {
    // Separation reads only the positions at the start of the motion phase, so
    // building the same crowd in reverse order gives the same positions; with
    // blockers among them, the walkers go round them the same way too.
    for (const int blocking_every : {0, 5}) {
        auto play = [this, blocking_every](bool reversed) {
            make([reversed, blocking_every](Engine& e) {
                for (int n = 0; n < 40; ++n) {
                    // Reversing changes the order of creation alone: name, position, radius and
                    // role are worked out from i, so agent u7 is the same agent in both runs.
                    const int i = reversed ? 39 - n : n;
                    const std::string name = "u" + std::to_string(i);
                    Object& o = e.create(name);
                    // For i = 5 this gives x = 0.85 and z = 4.55 + 0.05 = 4.60. No two x values
                    // repeat among the 40, which matters because agents on one spot part by the
                    // order they joined, and that order differs between the runs.
                    o.set_position({std::fmod(i * 1.37f, 6.0f), 0.0f, std::fmod(i * 2.11f, 6.0f) + 0.01f * i});
                    NavAgent& a = o.add<NavAgent>();
                    a.radius = 0.4f + 0.01f * (i % 5);
                    a.set_enabled(true);
                    // With 5 the blockers are 2, 7, 12 and so on to 37, eight of the 40. The first
                    // test also guards the remainder, which would divide by zero for
                    // blocking_every = 0.
                    if (blocking_every > 0 && i % blocking_every == 2) {
                        a.blocks_when_off = true;
                        a.set_enabled(false);
                    }
                }
            });
            for (int i = 0; i < 40; ++i) {
                NavAgent& a = *engine->find_any("u" + std::to_string(i))->get<NavAgent>();
                if (a.enabled()) {
                    EXPECT_TRUE(a.set_destination({0, 0, 0}));
                }
            }
            std::vector<glm::vec3> out;
            int detours = 0;  // walker-frames spent going round a blocker
            for (int frame = 0; frame < 240; ++frame) {
                run(1);
                for (int i = 0; i < 40; ++i) detours += agent(("u" + std::to_string(i)).c_str()).detouring();
            }
            for (int i = 0; i < 40; ++i) out.push_back(engine->find_any("u" + std::to_string(i))->position());
            return std::pair{out, detours};
        };
        const auto [forward, forward_detours] = play(false);
        const auto [backward, backward_detours] = play(true);
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(forward[i], backward[i]) << "agent " << i << ", to the last bit, blocking every " << blocking_every;
        EXPECT_EQ(forward_detours, backward_detours);
        // Two detour counts of zero would also compare as equal, so this makes sure the blockers
        // were really met.
        if (blocking_every > 0) {
            EXPECT_GT(forward_detours, 0) << "the walkers do meet the blockers";
        }
    }
}

TEST_F(PlatformNavigation, FacesTheWayItWalksAtItsAngularSpeed) {
    make([](Engine& e) { add_agent(e, "unit", {0.0f, 0.0f, 0.0f}).angular_speed = 90.0f; });
    ASSERT_FLOAT_EQ(heading_degrees(*engine->find_any("unit")), 0.0f);  // faces -Z
    // The target is far enough that the unit is still walking after the 90 frames, having covered
    // 4.5. It turns 1.5 degrees a frame: 30 frames give 45, the next 30 finish the quarter turn
    // and the last 30 must not overshoot.
    ASSERT_TRUE(agent("unit").set_destination({100.0f, 0.0f, 0.0f}));
    run(30);
    EXPECT_NEAR(heading_degrees(*engine->find_any("unit")), -45.0f, 1e-3f) << "90 degrees/s for half a second";
    run(60);
    EXPECT_NEAR(heading_degrees(*engine->find_any("unit")), -90.0f, 1e-3f) << "faces +X and stays there";
}

TEST_F(PlatformNavigation, AnUndrawnEngineWalksTheSameWayWithoutTurning) {
    // Two walkers of one group that meet head on: the push is in the walk.
    auto walk = [this](bool drawn) {
        make([](Engine& e) {
            add_agent(e, "a", {0.0f, 0.0f, 0.0f}).angular_speed = 90.0f;
            // The gap of 6 closes by 0.1 a frame, so the two come within touching distance after
            // about 50 of the 90 frames, and the push is part of what is compared.
            add_agent(e, "b", {6.0f, 0.0f, 0.3f}).angular_speed = 90.0f;
        });
        engine->set_drawn(drawn);
        EXPECT_TRUE(agent("a").set_destination({6.0f, 0.0f, 0.0f}));
        EXPECT_TRUE(agent("b").set_destination({0.0f, 0.0f, 0.0f}));
        run(90);
        return std::vector<glm::vec3>{at("a"), at("b")};
    };
    const std::vector<glm::vec3> drawn = walk(true);
    // Has to be read before the second walk, which replaces the engine and with it this agent.
    EXPECT_LT(heading_degrees(*engine->find_any("a")), -10.0f) << "drawn, it turns the way it walks";
    const std::vector<glm::vec3> undrawn = walk(false);
    EXPECT_FLOAT_EQ(heading_degrees(*engine->find_any("a")), 0.0f) << "nobody sees it, so it never turns";
    EXPECT_EQ(drawn, undrawn) << "where it goes does not depend on where it faces, to the last bit";
}

TEST_F(PlatformNavigation, WalksInWorldSpaceUnderATurnedParent) {
    make([](Engine& e) {
        Object& group = e.create("group");
        group.set_position({5.0f, 1.7f, 5.0f});
        group.set_euler_angles({0.0f, 90.0f, 0.0f});
        Object& unit = e.create("unit", &group);
        // The child is lowered by the parent's height, so the unit starts at (5, 0, 5) in the
        // world. The target lies 6 along world -Z, which is +X in the parent's turned space, so
        // mixing the two spaces would send it the wrong way. At 0.1 a frame the walk takes 60 of
        // the 120 frames.
        unit.set_local_position({0.0f, -1.7f, 0.0f});
        unit.add<NavAgent>().speed = 6.0f;
    });
    ASSERT_TRUE(agent("unit").set_destination({5.0f, 0.0f, -1.0f}));
    run(120);
    EXPECT_NEAR(at("unit").x, 5.0f, 1e-3f);
    EXPECT_NEAR(at("unit").z, -1.0f, 1e-3f);
    EXPECT_NEAR(at("unit").y, 0.0f, 1e-4f);
}
