#include "runtime/navigation.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "runtime/engine.hpp"
#include "runtime/turn.hpp"

namespace platform {

namespace {

// A blocker stands still, so pushing a walker straight back out of it would
// hold a walker whose destination lies behind it on the spot for ever. A
// walker in contact with a blocker that it walks into therefore slides along
// the blocker's circle at its full speed instead, round the side nearer its
// way (anticlockwise on a tie), and keeps that side until its straight way is
// clear of the blockers near it, so in a notch between two blockers it
// follows one way round the pair rather than turning back and forth. Round
// one blocker the walk is at most half the circle longer than the straight
// one. A blocker whose circle holds the destination is not gone round: the
// walker has come as close as it can.
//
// The blockers are met in the grid's fixed order, along with the rest of the
// walker's neighbours, as NavCrowd::move() adds up its pushes.
class Detour {
public:
    // A walker of radius r that planned to walk `walk` and stand at `planned`.
    Detour(glm::vec2 planned, glm::vec2 walk, float r, glm::vec2 destination)
        : walk_(walk),
          destination_(destination),
          here_(planned - walk),
          way_(destination - here_),
          step_(glm::length(walk_)),
          way_len2_(glm::dot(way_, way_)),
          r_(r) {}

    // A blocker of the walker's group, other than the walker, planned at `at`.
    void meet(glm::vec2 at, float radius) {
        if (count_ == tangents_.size()) return;
        const float reach = r_ + radius;
        if (glm::length(destination_ - at) < reach) return;
        const glm::vec2 d = here_ - at;
        if (way_len2_ > 0.0f) {
            const float t = std::clamp(glm::dot(at - here_, way_) / way_len2_, 0.0f, 1.0f);
            const glm::vec2 gap = here_ + way_ * t - at;
            if (glm::dot(gap, gap) < reach * reach) way_blocked_ = true;
        }
        const float dist = glm::length(d);
        if (dist >= reach + step_ + 1e-3f || dist <= 1e-6f) return;
        const glm::vec2 n = d / dist;                  // the way out of it
        if (glm::dot(walk_, n) >= 0.0f) return;        // walking away from it or along it
        tangents_[count_++] = glm::vec2(-n.y, n.x);    // the way round it anticlockwise
    }

    // The walk turned to slide round the blockers met; updates the side.
    [[nodiscard]] glm::vec2 walk(int& side) const {
        if (count_ == 0) {
            // Between two contacts of one detour the side is kept, so a walker
            // pushed off for a frame does not choose again (and turn back).
            if (!way_blocked_) side = 0;
            return walk_;
        }
        if (side == 0) {
            float lean = 0.0f;
            for (std::size_t k = 0; k < count_; ++k) lean += glm::dot(walk_, tangents_[k]);
            side = lean >= 0.0f ? 1 : -1;
        }
        glm::vec2 round(0.0f);
        for (std::size_t k = 0; k < count_; ++k) round += tangents_[k] * static_cast<float>(side);
        const float len = glm::length(round);
        if (len <= 1e-6f) return walk_;  // squeezed between two: the push decides
        return round * (step_ / len);
    }

private:
    glm::vec2 walk_, destination_, here_, way_;
    float step_, way_len2_, r_;
    std::array<glm::vec2, 8> tangents_;  // of the contacts, in the grid's order: [0, count_) are set
    std::size_t count_ = 0;
    bool way_blocked_ = false;  // the straight way passes through a blocker near by
};

}  // namespace

// The agents of one engine and, once a frame, a snapshot of where the
// switched-on ones would stand after this frame's walk, bucketed in a uniform
// grid whose cells are at least as wide as the largest pair of radii, so every
// overlap of an agent lies in the 3x3 cells around it. Pushes are worked out
// on those planned positions, so two agents walking into each other end the
// frame apart instead of a frame's walk inside each other. Within a cell the
// agents are sorted by position, which makes every sum of pushes, to the last
// bit, independent of the order in which agents joined.
class NavCrowd : public EngineShared {
public:
    void join(NavAgent& agent) { members_.emplace_back(&agent); }

    // Builds the frame's snapshot the first time an agent steps in that frame.
    void prepare(std::int64_t frame, float dt) {
        if (frame == frame_) return;
        frame_ = frame;
        rebuild(dt);
    }

    // The agent's move this frame: its walk, turned along any blocker it walks
    // into, plus the push that keeps it clear of its group. Agents not in the
    // snapshot only walk. Updates the agent's detour side.
    // `walk` receives the walk alone, for the way the agent faces.
    [[nodiscard]] glm::vec2 move(NavAgent& agent, float dt, glm::vec2& walk) const;

private:
    void rebuild(float dt);
    [[nodiscard]] int cell_x(float x) const { return cell_of((x - origin_.x) / cell_, nx_); }
    [[nodiscard]] int cell_z(float z) const { return cell_of((z - origin_.y) / cell_, nz_); }
    // Clamped before the cast: the span of far-flung agents overflows a float.
    [[nodiscard]] static int cell_of(float q, int count) {
        if (!(q > 0.0f)) return 0;
        return q >= static_cast<float>(count - 1) ? count - 1 : static_cast<int>(q);
    }

    std::vector<Ref<NavAgent>> members_;  // in the order they joined
    std::int64_t frame_ = -1;
    // Snapshot, in member order: where each agent would stand after its
    // planned walk, and what the pushes need of it (one record per agent).
    struct Planned {
        glm::vec2 pos;
        glm::vec2 walk;
        float radius;
        int group;
        std::int32_t cx = 0, cz = 0;  // its cell: column and row
        std::int32_t cell = 0;        // and the cell's place in the grid, cz * nx + cx
        bool fixed;  // switched off but blocking: pushes, is never pushed
    };
    std::vector<Planned> snap_;
    std::size_t blockers_ = 0;  // how many are fixed: with none, nobody has a way round to find
    // Grid: agents of cell c are items_[start_[c] .. start_[c + 1]), sorted
    // by x, then z, then snapshot index. The blockers are looked for among
    // them too: a walker's 3x3 cells hold only a handful of agents.
    glm::vec2 origin_{0.0f};
    float cell_ = 1.0f;
    int nx_ = 1, nz_ = 1;
    std::vector<std::int32_t> start_;
    std::vector<std::int32_t> items_;
};

void NavCrowd::rebuild(float dt) {
    // Room for every member, written in place; cut to those taken at the end.
    if (snap_.size() < members_.size()) snap_.resize(members_.size());
    std::size_t n = 0;
    blockers_ = 0;
    std::size_t kept = 0;
    for (std::size_t m = 0; m < members_.size(); ++m) {
        NavAgent* a = members_[m].get();
        if (!a) continue;  // its object is gone
        if (kept != m) members_[kept] = members_[m];
        ++kept;
        if (!(a->enabled_ || a->blocks_when_off) || a->group < 0 || !a->object().active_in_hierarchy()) continue;
        const glm::vec3 p = a->object().position();
        if (!std::isfinite(p.x) || !std::isfinite(p.z)) continue;
        a->crowd_frame_ = frame_;
        a->crowd_index_ = static_cast<std::int32_t>(n);
        const glm::vec2 walk = a->planned_walk(p, dt);
        snap_[n++] = {glm::vec2(p.x, p.z) + walk, walk, std::max(0.0f, a->radius), a->group, 0, 0, 0, !a->enabled_};
        if (!a->enabled_) ++blockers_;
    }
    members_.resize(kept);
    snap_.resize(n);
    if (n == 0) return;

    glm::vec2 lo = snap_[0].pos, hi = snap_[0].pos;
    float max_radius = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        lo = glm::min(lo, snap_[i].pos);
        hi = glm::max(hi, snap_[i].pos);
        max_radius = std::max(max_radius, snap_[i].radius);
    }
    origin_ = lo;
    cell_ = std::max(2.0f * max_radius, 1e-3f);
    // Far-flung agents would make a huge, nearly empty grid: widen the cells
    // until the grid has at most a few cells per agent.
    const double max_cells = 4.0 * static_cast<double>(n) + 64.0;
    for (;;) {
        double fx = std::floor((hi.x - lo.x) / cell_) + 1.0;
        double fz = std::floor((hi.y - lo.y) / cell_) + 1.0;
        // Agents a float's range apart: the cell overflows, one cell holds them all.
        if (fx * fz <= max_cells || !std::isfinite(cell_)) {
            if (!std::isfinite(cell_)) fx = fz = 1.0;
            nx_ = static_cast<int>(fx);
            nz_ = static_cast<int>(fz);
            break;
        }
        cell_ *= 2.0f;
    }

    // A counting sort into the cells: count each cell's agents into its
    // slot, sum the counts up (each slot then holds where its cell ends) and
    // hand the slots out from the back, which leaves each at its cell's start.
    const std::size_t cells = static_cast<std::size_t>(nx_) * static_cast<std::size_t>(nz_);
    start_.assign(cells + 1, 0);
    for (std::size_t i = 0; i < n; ++i) {
        Planned& s = snap_[i];
        s.cx = cell_x(s.pos.x);
        s.cz = cell_z(s.pos.y);
        s.cell = s.cz * nx_ + s.cx;
        ++start_[static_cast<std::size_t>(s.cell)];
    }
    for (std::size_t c = 1; c <= cells; ++c) start_[c] += start_[c - 1];
    items_.resize(n);
    for (std::size_t i = n; i-- > 0;)
        items_[static_cast<std::size_t>(--start_[static_cast<std::size_t>(snap_[i].cell)])] = static_cast<std::int32_t>(i);
    // Then by position within each cell. Cells hold a handful of agents and
    // an agent never moves past its cell's start: an insertion sort over the
    // whole list is the cheapest, and it costs nothing per empty cell.
    auto before = [this](std::int32_t a, std::int32_t b) {
        const Planned& pa = snap_[static_cast<std::size_t>(a)];
        const Planned& pb = snap_[static_cast<std::size_t>(b)];
        if (pa.cell != pb.cell) return pa.cell < pb.cell;
        if (pa.pos.x != pb.pos.x) return pa.pos.x < pb.pos.x;
        if (pa.pos.y != pb.pos.y) return pa.pos.y < pb.pos.y;
        return a < b;  // the very same spot: the order they joined in
    };
    for (std::size_t k = 1; k < n; ++k) {
        const std::int32_t v = items_[k];
        std::size_t m = k;
        for (; m > 0 && before(v, items_[m - 1]); --m) items_[m] = items_[m - 1];
        items_[m] = v;
    }
}

glm::vec2 NavCrowd::move(NavAgent& agent, float dt, glm::vec2& walk) const {
    if (agent.crowd_frame_ != frame_ || agent.crowd_index_ < 0) {
        const glm::vec3 p = agent.object().position();
        walk = agent.planned_walk(p, dt);
        return walk;
    }
    const auto i = static_cast<std::size_t>(agent.crowd_index_);
    const Planned& me = snap_[i];
    walk = me.walk;
    const bool going_round = !me.fixed && (walk.x != 0.0f || walk.y != 0.0f) && blockers_ > 0;
    std::optional<Detour> detour;
    if (going_round) detour.emplace(me.pos, me.walk, me.radius, glm::vec2(agent.destination_.x, agent.destination_.z));
    const glm::vec2 p = me.pos;
    const float r = me.radius;
    const int g = me.group;
    glm::vec2 sum(0.0f);
    const int x0 = std::max(0, me.cx - 1), x1 = std::min(nx_ - 1, me.cx + 1);
    for (int z = std::max(0, me.cz - 1); z <= std::min(nz_ - 1, me.cz + 1); ++z) {
        // The cells x0..x1 of a row follow each other in the grid: one run.
        const auto row = static_cast<std::size_t>(z * nx_);
        const std::int32_t end = start_[row + static_cast<std::size_t>(x1) + 1];
        for (std::int32_t k = start_[row + static_cast<std::size_t>(x0)]; k < end; ++k) {
            const auto j = static_cast<std::size_t>(items_[static_cast<std::size_t>(k)]);
            const Planned& other = snap_[j];
            if (j == i || other.group != g) continue;
            if (other.fixed && detour) detour->meet(other.pos, other.radius);
            const glm::vec2 d = p - other.pos;
            const float reach = r + other.radius;
            const float d2 = glm::dot(d, d);
            if (d2 >= reach * reach) continue;
            const float dist = std::sqrt(d2);
            const glm::vec2 dir = dist > 1e-6f ? d / dist : glm::vec2(i < j ? -1.0f : 1.0f, 0.0f);
            // Two walkers share the overlap; a blocker leaves all of it to the walker.
            sum += dir * ((other.fixed ? 1.0f : 0.5f) * (reach - dist));
        }
    }
    if (detour)
        walk = detour->walk(agent.detour_side_);
    else
        agent.detour_side_ = 0;
    const float len = glm::length(sum);
    if (len > r && len > 0.0f) sum *= r / len;
    return walk + sum;
}

// ---------------------------------------------------------------- agent

void NavAgent::join_crowd() {
    if (crowd_) return;
    crowd_ = &engine().shared<NavCrowd>();
    crowd_->join(*this);
}

void NavAgent::set_enabled(bool on) {
    if (on) join_crowd();
    if (on == enabled_) return;
    enabled_ = on;
    has_path_ = false;
    velocity_ = glm::vec3(0.0f);
}

bool NavAgent::set_destination(const glm::vec3& point) {
    if (!enabled_) return false;
    destination_ = point;
    has_path_ = true;
    return true;
}

void NavAgent::reset_path() { has_path_ = false; }

float NavAgent::remaining_distance() const {
    if (!has_path()) return std::numeric_limits<float>::infinity();
    const glm::vec3 p = object().position();
    return glm::length(glm::vec2(destination_.x - p.x, destination_.z - p.z));
}

inline glm::vec2 NavAgent::planned_walk(const glm::vec3& from, float dt) const {
    if (!enabled_ || !has_path_ || is_stopped) return glm::vec2(0.0f);
    const glm::vec2 to(destination_.x - from.x, destination_.z - from.z);
    const float d = glm::length(to);
    // A destination at no finite place (damaged data) is not walked to.
    if (d <= stopping_distance || d <= 0.0f || !std::isfinite(d)) return glm::vec2(0.0f);
    return to * (std::min(std::max(0.0f, speed) * dt, d) / d);
}

void NavAgent::step(float dt) {
    join_crowd();
    velocity_ = glm::vec3(0.0f);
    if (!enabled_) return;
    crowd_->prepare(engine().frame(), dt);

    Object& o = object();
    const glm::vec3 p = o.position();
    glm::vec2 walk(0.0f);
    const glm::vec2 move = crowd_->move(*this, dt, walk);
    if (move.x == 0.0f && move.y == 0.0f) return;
    o.set_position(glm::vec3(p.x + move.x, p.y, p.z + move.y));
    if (dt > 0.0f) velocity_ = glm::vec3(move.x, 0.0f, move.y) / dt;

    // Where a walker faces is only seen: an engine that draws nothing leaves it.
    if ((walk.x != 0.0f || walk.y != 0.0f) && angular_speed > 0.0f && engine().drawn()) {
        const float want = heading_toward(glm::vec3(0.0f), glm::vec3(walk.x, 0.0f, walk.y));
        const float turn = shortest_turn(heading_degrees(o), want);
        const float most = angular_speed * dt;
        if (std::abs(turn) > 1e-3f) turn_about_vertical(o, std::clamp(turn, -most, most));
    }
}

}  // namespace platform
