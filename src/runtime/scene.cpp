/*
 * Keeps a tree of objects whose world values are worked out from local ones only when asked for. A
 * setter stores a local value and marks what depends on it as stale; a getter cleans the chain of
 * ancestors, computes the value wanted and sets its bit in kept_. Marking may stop at the first
 * stale object because a clean object has clean ancestors. Components are handed to the engine as
 * they are attached, and the Euler helpers convert to and from the stored quaternions.
 */
#include "runtime/scene.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "runtime/engine.hpp"

namespace platform {

// Slots count up from 0 without gaps, so ComponentKind can index a vector by them.
std::size_t detail::next_type_slot() {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void Behaviour::start_routine(Routine routine) { engine().start_routine(object(), std::move(routine)); }

void Behaviour::update() {
    idle_ = true;
    engine().idle_behaviour_seen();
}

Object::Object(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

Object::~Object() {
    // Components go in reverse order of their creation.
    while (!components_.empty()) components_.pop_back();
}

Object* Object::find_child(std::string_view name) const {
    for (Object* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

// A child's whole subtree is searched before its next sibling, so with duplicate names a
// grandchild under the first child wins over the second child.
Object* Object::find_descendant(std::string_view name) const {
    for (Object* c : children_) {
        if (c->name_ == name) return c;
        if (Object* d = c->find_descendant(name)) return d;
    }
    return nullptr;
}

Object* Object::root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

void Object::set_active(bool active) {
    if (active_ == active) return;
    active_ = active;
    engine_.activity_changed(*this);
}

void Object::set_parent(Object* parent) {
    if (parent_ == parent) return;
    engine_.activity_changed(*this);
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // The chain above is new, so world values kept anywhere in this subtree are stale.
    transform_changed();
}

void Object::transform_changed() {
    if (!clean_) return;  // already marked, and so is everything under it
    clean_ = false;
    for (Object* c : children_) c->transform_changed();
}

// Ancestors come first, so that a clean object has clean ones above it. The old bits are cleared
// because setting clean_ alone would revive stale values.
void Object::make_clean() const {
    if (clean_) return;
    if (parent_) parent_->make_clean();
    clean_ = true;
    kept_ = 0;
}

void Object::own_transform_changed(std::uint8_t still_kept) {
    // The object's own world values in `still_kept` do not depend on what
    // changed (its world position does not on its own rotation or scale, its
    // world rotation not on any position or scale): they stay kept, with the
    // very bits they had. Everything under it is worked out again.
    if (!clean_) return;  // nothing kept, and everything under it is marked
    for (Object* c : children_) c->transform_changed();
    // Its ancestors did not change: they are still clean. Unclean, the kept
    // bits are never read.
    kept_ &= still_kept;
    // With position, rotation and matrix kept (1 + 2 + 4 = 7), a move passes the mask 2 + 16 = 18
    // and leaves 2: still clean, with only the rotation kept.
    clean_ = kept_ != 0;
}

void Object::set_local_position(const glm::vec3& p) {
    if (same_bits(p, local_position_)) return;
    local_position_ = p;
    own_transform_changed(kept_rotation | kept_forward);
}

void Object::set_local_rotation(const glm::quat& q) {
    if (same_bits(q, local_rotation_)) return;
    local_rotation_ = q;
    own_transform_changed(kept_position);
}

void Object::set_local_scale(const glm::vec3& s) {
    if (same_bits(s, local_scale_)) return;
    local_scale_ = s;
    own_transform_changed(kept_position | kept_rotation | kept_forward);
}

const glm::mat4& Object::world_matrix() const {
    make_clean();
    if (!(kept_ & kept_matrix)) {
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), local_position_) * glm::mat4_cast(local_rotation_) *
                                glm::scale(glm::mat4(1.0f), local_scale_);
        world_matrix_ = parent_ ? parent_->world_matrix() * local : local;
        kept_ |= kept_matrix;
    }
    return world_matrix_;
}

const glm::mat4& Object::work_out_inverse() const {
    make_clean();
    if (!(kept_ & kept_inverse)) {
        world_inverse_ = glm::inverse(world_matrix());
        kept_ |= kept_inverse;
    }
    return world_inverse_;
}

glm::vec3 Object::work_out_position() const {
    make_clean();
    if (!(kept_ & kept_position)) {
        // Scale, rotate, translate up the chain: the same point world_matrix()
        // gives, without building a matrix per ancestor.
        glm::vec3 p = local_position_;
        // With an unrotated parent at (10, 0, 0) scaled by 2, a local x of 1 becomes 10 + 2 * 1 =
        // 12.
        for (const Object* a = parent_; a; a = a->parent_)
            p = a->local_position_ + a->local_rotation_ * (a->local_scale_ * p);
        world_position_ = p;
        kept_ |= kept_position;
    }
    return world_position_;
}

void Object::set_position(const glm::vec3& world) {
    if (!parent_) {
        set_local_position(world);
        return;
    }
    // Under a parent like that, world x 14 is stored as (14 - 10) / 2 = 2. The parent's matrix
    // must be invertible, so no scale above may be zero.
    set_local_position(glm::vec3(parent_->world_inverse() * glm::vec4(world, 1.0f)));
}

glm::quat Object::work_out_rotation() const {
    make_clean();
    if (!(kept_ & kept_rotation)) {
        glm::quat q = local_rotation_;
        for (const Object* a = parent_; a; a = a->parent_) q = a->local_rotation_ * q;
        world_rotation_ = q;
        kept_ |= kept_rotation;
    }
    return world_rotation_;
}

void Object::set_rotation(const glm::quat& world) {
    // Takes the parent's rotation out first: under a parent turned 90 degrees about y, a world
    // turn of 120 is stored as 30.
    set_local_rotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

glm::vec3 Object::euler_angles() const { return euler_from_quat(rotation()); }
void Object::set_euler_angles(const glm::vec3& degrees) { set_rotation(quat_from_euler(degrees)); }
glm::vec3 Object::local_euler_angles() const { return euler_from_quat(local_rotation_); }
void Object::set_local_euler_angles(const glm::vec3& degrees) { set_local_rotation(quat_from_euler(degrees)); }

glm::vec3 Object::work_out_forward() const {
    make_clean();
    if (!(kept_ & kept_forward)) {
        world_forward_ = rotation() * glm::vec3(0, 0, -1);
        kept_ |= kept_forward;
    }
    return world_forward_;
}

void Object::look_at(const glm::vec3& target) {
    const glm::vec3 d = target - position();
    if (glm::dot(d, d) < 1e-12f) return;
    glm::vec3 dir = glm::normalize(d);
    glm::vec3 up(0, 1, 0);
    // Within about 0.8 degrees of vertical, dir and the y axis are too nearly parallel for their
    // cross product to give a stable side axis.
    if (std::abs(glm::dot(dir, up)) > 0.9999f) up = glm::vec3(0, 0, 1);
    set_rotation(glm::quatLookAt(dir, up));
}

void Object::attach(std::unique_ptr<Component> c, std::size_t kind_slot) {
    c->object_ = this;
    c->kind_ = &engine_.component_kind(kind_slot);
    Component* raw = c.get();
    components_.push_back(std::move(c));
    // Registered last, because object() needs object_ and component_cast needs kind_.
    engine_.register_component(raw);
}

glm::quat quat_from_euler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // Applied to a vector: z first, then x, then y.
    return glm::normalize(qy * qx * qz);
}

glm::vec3 euler_from_quat(const glm::quat& q) {
    // R = Ry * Rx * Rz; glm matrices are column-major: m[col][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // In this product m12 is -sin x; m02 and m22 are sin y and cos y, m10 and m11 sin z and cos z,
    // each times cos x, which atan2 cancels.
    const float m12 = m[2][1], m02 = m[2][0], m22 = m[2][2], m10 = m[0][1], m11 = m[1][1];
    const float sx = std::clamp(-m12, -1.0f, 1.0f);
    float x = std::asin(sx), y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m02, m22);
        z = std::atan2(m10, m11);
    } else {
        // Near x = 90 or -90, cos x vanishes and y and z turn about the same axis, so y takes the
        // whole turn: (90, 50, 20) comes back as (90, 30, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float deg) {
        // fmod keeps the sign, so -30 becomes 330. A rounding error of -0.0001 would give
        // 359.9999, which reads as 0.
        deg = std::fmod(deg, 360.0f);
        if (deg < 0) deg += 360.0f;
        return deg >= 359.9995f ? 0.0f : deg;
    };
    return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

}  // namespace platform
