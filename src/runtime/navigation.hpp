#pragma once
// Navigation agents on the flat, open ground (y = 0): a melee unit walks a
// straight path to its destination at a constant speed, turns to face the way
// it goes, and keeps apart from the agents of its own side. The facing is for
// the eye alone (nothing reads it back), so in an engine that draws nothing
// (Engine::drawn) an agent walks without turning.
//
// Path and remaining distance. The ground is open, so the straight path to a
// destination exists at once: right after set_destination() the agent has a
// path and remaining_distance() is the ground distance (heights ignored) from
// where the agent stands to the destination, never a stale or zero value.
// remaining_distance() is measured when it is read, so a behaviour that sets a
// destination and reads the distance in the same update sees the new path.
// Without a path it reads +infinity ("unknown"), so a reader that forgets
// has_path() never takes it for an arrival.
//
// Walking and stopping. Each motion phase a walking agent moves
// min(speed / fps, remaining) straight toward the destination, as long as the
// remaining distance is above stopping_distance; it ends within
// stopping_distance of the destination (less by up to one frame's walk, never
// past the destination). It keeps its path there: has_path() stays true and the
// remaining distance keeps reading, until it is switched off, reset_path() is
// called or a new destination is set. Pushed out of its stopping distance by a
// neighbour, it walks back. The agent moves its object in x and z only; the
// object's height stays as it was.
//
// On and off. Switched off, the agent neither moves nor is pushed, and it
// loses its path: switched on again it has no path until the next
// set_destination(), which is ignored (returning false) while it is off. It
// pushes nobody unless blocks_when_off is set (off by default); then walkers
// of its group go around it, as around a unit that stands striking. is_stopped
// holds an agent still but keeps its path (it still pushes and is pushed).
//
// Going round. A walker that touches a blocker and walks into it slides round
// the blocker's circle at its full speed, on the side nearer its way, until its
// straight way is clear (see Detour in navigation.cpp): on open ground it gets
// past any one blocker with at most half that circle added to its walk.
//
// Keeping apart. Switched-on agents of the same group (shown objects only,
// group >= 0) whose circles (radius) overlap are pushed apart, each by half the
// overlap (a walker takes all of it from a blocker), at most its own radius per
// frame. Every push of a frame is worked out from where all agents would stand
// after this frame's walk, as planned when the motion phase began, so the
// result does not depend, to the last bit, on the order in which agents step
// or joined; two agents on the very same spot part along x, the one that
// joined first going to -x. A crowd that keeps pressing toward one point packs
// somewhat closer than its radii. The neighbours come from a uniform grid
// rebuilt once a frame, so a frame costs about linear time in the number of
// agents. An agent joins the crowd when it is switched on or on its first
// frame, whichever comes first; agents joining after the frame's grid was
// built are taken in from the next frame.
#include <cstdint>
#include <glm/glm.hpp>

#include "runtime/scene.hpp"

namespace platform {

class NavCrowd;

class NavAgent : public Stepper {
public:
    [[nodiscard]] Phase phase() const override { return Phase::motion; }
    void step(float dt) override;

    float speed = 3.5f;              // ground units per second
    float angular_speed = 120.0f;    // degrees per second turned toward the travel direction; 0 never turns
    float stopping_distance = 0.0f;  // ground units; stops once this close to the destination
    float radius = 0.5f;             // ground units; agents of a group keep their circles apart
    int group = 0;                   // agents of the same group keep apart; negative: keeps apart from none
    bool is_stopped = false;         // holds still, keeping the path
    bool blocks_when_off = false;    // switched off, still keeps its group's walkers out (never moves); a unit that stands striking, never a dead one

    // The on/off switch that the units use. Off clears the path.
    void set_enabled(bool on);
    [[nodiscard]] bool enabled() const { return enabled_; }

    // Sets the destination (its height is ignored) and with it a straight path.
    // Ignored, returning false, while the agent is switched off.
    bool set_destination(const glm::vec3& point);
    void reset_path();
    [[nodiscard]] bool has_path() const { return enabled_ && has_path_; }
    [[nodiscard]] const glm::vec3& destination() const { return destination_; }
    // Ground distance from the agent to its destination; +infinity without a path.
    [[nodiscard]] float remaining_distance() const;
    // World velocity of the last motion phase (walk and push together), units per second.
    [[nodiscard]] const glm::vec3& velocity() const { return velocity_; }
    // Going round a blocker that stands in its way (see "Going round").
    [[nodiscard]] bool detouring() const { return detour_side_ != 0; }

private:
    friend class NavCrowd;
    void join_crowd();
    // This frame's walk from `from` toward the destination (zero when it holds
    // still). Inline: the crowd's snapshot asks it of every agent each frame.
    [[nodiscard]] inline glm::vec2 planned_walk(const glm::vec3& from, float dt) const;

    bool enabled_ = true;
    bool has_path_ = false;
    glm::vec3 destination_{0.0f};
    glm::vec3 velocity_{0.0f};
    NavCrowd* crowd_ = nullptr;      // the engine's crowd, once joined
    std::int64_t crowd_frame_ = -1;  // frame whose grid holds this agent at crowd_index_
    std::int32_t crowd_index_ = -1;
    int detour_side_ = 0;            // going round a blocker: +1 anticlockwise, -1 clockwise, 0 not
};

}  // namespace platform
