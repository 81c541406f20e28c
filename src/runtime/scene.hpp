#pragma once
// Scene objects and their components.
//
// An Object is a named node of a scene tree with a transform, an active flag, a
// layer and components. The Engine owns every object; an object lives until it is
// destroyed (destroy(), or the next scene load unless it survives loads). Code
// that keeps an object across frames holds an ObjectRef or a Ref<T>, which turn
// null once the object is gone, never a raw pointer that could dangle.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/routine.hpp"

namespace platform {

// Bit for bit: a value kept from earlier work is reused only while what it was
// worked out from is exactly what it was (+0 and -0, which can give other bits
// downstream, count as different; a NaN equals itself).
template <class T>
[[nodiscard]] bool same_bits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

class Behaviour;
class Engine;
class Object;
class Stepper;

namespace detail {

// A number of its own for each class that components are made of or looked
// up as, the same in every engine (handed out on first use, from any thread).
[[nodiscard]] std::size_t next_type_slot();
template <class T>
[[nodiscard]] std::size_t type_slot() {
    static const std::size_t slot = next_type_slot();
    return slot;
}

}  // namespace detail

// What dynamic_cast says of the components of one class (the class they were
// made as): whether they are a T, asked once for each T and from then on
// looked up by T's slot. Each engine keeps one for each class made in it.
class ComponentKind {
public:
    // 1: they are a T; -1: they are not; 0: not asked yet.
    [[nodiscard]] std::int8_t answer(std::size_t slot) const { return slot < answers_.size() ? answers_[slot] : 0; }
    void learn(std::size_t slot, bool is) {
        if (slot >= answers_.size()) answers_.resize(slot + 1, 0);
        answers_[slot] = is ? 1 : -1;
    }

private:
    std::vector<std::int8_t> answers_;
};

class Component {
public:
    virtual ~Component() = default;
    [[nodiscard]] Object& object() const { return *object_; }
    [[nodiscard]] inline Engine& engine() const;  // its object's (inline: asked very often)

private:
    friend class Object;
    friend class Engine;
    template <class T>
    friend T* component_cast(Component* c, std::size_t slot);
    Object* object_ = nullptr;
    ComponentKind* kind_ = nullptr;  // of the class it was made as, from the engine
    std::uint64_t serial_ = 0;  // creation order, from the engine
    bool touched_ = false;      // the engine's mark while it updates its lists
    // What the engine runs it as, found once when it is registered.
    Behaviour* as_behaviour_ = nullptr;
    Stepper* as_stepper_ = nullptr;
    bool view_only_ = false;  // Behaviour::view_only(), asked once
};

// A game behaviour: the engine calls awake() at creation (every object of a scene
// load before any first frame), start() on the first frame the object is active,
// and update() on every frame it is active.
class Behaviour : public Component {
public:
    virtual void awake() {}
    virtual void start() {}
    // Whether all it does each frame is keep what the player sees (a health
    // bar turned to the camera) and nothing that the game reads back: an
    // engine that draws nothing (Engine::set_drawn) never starts or updates
    // it. Asked once, when the behaviour joins its object.
    [[nodiscard]] virtual bool view_only() const { return false; }

    // Runs the routine's body now up to its first wait; the routine belongs to
    // this behaviour's object and ends with it.
    void start_routine(Routine routine);

    bool enabled = true;

private:
    friend class Engine;
    // The update() of a behaviour that has none of its own: it does nothing,
    // and tells the engine so, which then calls it no more. It is private so
    // that no override can call it too (and be taken for one that does nothing).
    virtual void update();

    bool awoken_ = false;
    bool started_ = false;
    bool idle_ = false;  // its update() does nothing (see above)
};

// A component the engine advances after the routines each frame, in its phase
// (animation states first, then tweens and navigation).
class Stepper : public Component {
public:
    enum class Phase { animation, motion };
    [[nodiscard]] virtual Phase phase() const = 0;
    virtual void step(float dt) = 0;
};

// dynamic_cast<T*>(c), with `slot` the type_slot<T>(): asked of c's kind
// once, then looked up. A component's class holds one Component (add() could
// not make it otherwise), so when it is a T at all, the T around that
// Component is the one static_cast gives. A T that static_cast cannot reach
// from a Component (not derived from it, or through a virtual base) is always
// asked of dynamic_cast.
template <class T>
[[nodiscard]] T* component_cast(Component* c, std::size_t slot) {
    if constexpr (requires(Component* p) { static_cast<T*>(p); }) {
        std::int8_t answer = c->kind_->answer(slot);
        if (answer == 0) [[unlikely]] {
            c->kind_->learn(slot, dynamic_cast<T*>(c) != nullptr);
            answer = c->kind_->answer(slot);
        }
        T* t = answer > 0 ? static_cast<T*>(c) : nullptr;
        assert(t == dynamic_cast<T*>(c));
        return t;
    } else {
        (void)slot;
        return dynamic_cast<T*>(c);
    }
}
template <class T>
[[nodiscard]] T* component_cast(Component* c) {
    return component_cast<T>(c, detail::type_slot<T>());
}

class Object;

class ObjectRef {
public:
    ObjectRef() = default;
    [[nodiscard]] Object* get() const { return alive_.expired() ? nullptr : ptr_; }
    explicit operator bool() const { return get() != nullptr; }
    Object* operator->() const { return get(); }
    bool operator==(const ObjectRef& o) const { return get() == o.get(); }

private:
    friend class Object;
    ObjectRef(Object* p, std::weak_ptr<const bool> alive) : ptr_(p), alive_(std::move(alive)) {}
    Object* ptr_ = nullptr;
    std::weak_ptr<const bool> alive_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* component);  // null, or a component on a live object
    [[nodiscard]] T* get() const { return owner_.get() ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }

private:
    T* ptr_ = nullptr;
    ObjectRef owner_;
};

class Object {
public:
    Object(Engine& engine, std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    [[nodiscard]] const std::string& name() const { return name_; }
    [[nodiscard]] Engine& engine() const { return engine_; }
    [[nodiscard]] ObjectRef ref() const { return ObjectRef(const_cast<Object*>(this), alive_); }

    // Hierarchy.
    [[nodiscard]] Object* parent() const { return parent_; }
    [[nodiscard]] const std::vector<Object*>& children() const { return children_; }
    [[nodiscard]] Object* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    [[nodiscard]] Object* find_child(std::string_view name) const;       // direct children
    [[nodiscard]] Object* find_descendant(std::string_view name) const;  // depth first
    [[nodiscard]] Object* root();
    // Re-parents; keeps the local transform (so the world one follows the new parent).
    void set_parent(Object* parent);

    // Active flags.
    [[nodiscard]] bool active_self() const { return active_; }
    [[nodiscard]] bool active_in_hierarchy() const {
        for (const Object* o = this; o; o = o->parent_)
            if (!o->active_) return false;
        return true;
    }
    void set_active(bool active);

    int layer = 0;                 // 0..31; ray casts select layers by mask
    bool survives_loads = false;   // set on a root object; children follow it
    [[nodiscard]] bool destroy_pending() const { return destroy_pending_; }

    // Transform: local values relative to the parent; world values derived.
    // The world values are kept once worked out and worked out again only
    // after a change of the local transform of the object or of one above it
    // (or of its parent), by the very same arithmetic, so a kept value has the
    // bits a fresh one would have.
    [[nodiscard]] const glm::vec3& local_position() const { return local_position_; }
    [[nodiscard]] const glm::quat& local_rotation() const { return local_rotation_; }
    [[nodiscard]] const glm::vec3& local_scale() const { return local_scale_; }
    void set_local_position(const glm::vec3& p);
    void set_local_rotation(const glm::quat& q);
    void set_local_scale(const glm::vec3& s);
    [[nodiscard]] const glm::mat4& world_matrix() const;
    [[nodiscard]] glm::vec3 position() const {
        return clean_ && (kept_ & kept_position) ? world_position_ : work_out_position();
    }
    void set_position(const glm::vec3& world);
    [[nodiscard]] glm::quat rotation() const {
        return clean_ && (kept_ & kept_rotation) ? world_rotation_ : work_out_rotation();
    }
    void set_rotation(const glm::quat& world);
    // Euler angles in degrees, applied z, then x, then y.
    [[nodiscard]] glm::vec3 euler_angles() const;
    void set_euler_angles(const glm::vec3& degrees);
    [[nodiscard]] glm::vec3 local_euler_angles() const;
    void set_local_euler_angles(const glm::vec3& degrees);
    [[nodiscard]] glm::vec3 forward() const {  // local -Z in world space
        return clean_ && (kept_ & kept_forward) ? world_forward_ : work_out_forward();
    }
    // Turns the object so its forward axis points at the target, keeping y up.
    void look_at(const glm::vec3& target);

    // Components.
    template <class T, class... Args>
    T& add(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c), detail::type_slot<T>());
        return ref;
    }
    // The first component that dynamic_cast makes a T of (see component_cast).
    template <class T>
    [[nodiscard]] T* get() const {
        const std::size_t slot = detail::type_slot<T>();
        for (const auto& c : components_)
            if (T* t = component_cast<T>(c.get(), slot)) return t;
        return nullptr;
    }
    template <class T>
    [[nodiscard]] T* get_in_children() const {
        if (auto* t = get<T>()) return t;
        for (Object* ch : children_)
            if (auto* t = ch->get_in_children<T>()) return t;
        return nullptr;
    }
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    // `kind_slot`: the type_slot() of the class `c` was made as.
    void attach(std::unique_ptr<Component> c, std::size_t kind_slot);

    // The kept world values: `clean_` says none of the transforms from here
    // up to the root changed since they were kept, and then each value is
    // kept once asked for (the bits of `kept_`). A clean object has clean
    // ancestors, so a change marks the subtree below it only down to where it
    // is already marked.
    enum Kept : std::uint8_t { kept_position = 1, kept_rotation = 2, kept_matrix = 4, kept_inverse = 8, kept_forward = 16 };
    void transform_changed();
    // A change of the object's own local transform: keeps those of its world
    // values (Kept bits) that the change leaves as they were.
    void own_transform_changed(std::uint8_t still_kept);
    void make_clean() const;
    [[nodiscard]] glm::vec3 work_out_position() const;
    [[nodiscard]] glm::quat work_out_rotation() const;
    [[nodiscard]] glm::vec3 work_out_forward() const;
    [[nodiscard]] const glm::mat4& world_inverse() const {
        return clean_ && (kept_ & kept_inverse) ? world_inverse_ : work_out_inverse();
    }
    [[nodiscard]] const glm::mat4& work_out_inverse() const;

    glm::vec3 local_position_{0.0f};
    glm::quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 local_scale_{1.0f};
    mutable bool clean_ = false;
    mutable std::uint8_t kept_ = 0;
    mutable glm::vec3 world_position_{0.0f};
    mutable glm::quat world_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 world_forward_{0.0f, 0.0f, -1.0f};
    mutable glm::mat4 world_matrix_{1.0f};
    mutable glm::mat4 world_inverse_{1.0f};

    Engine& engine_;
    std::string name_;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    bool active_ = true;
    bool destroy_pending_ = false;
    bool dead_ = false;  // being removed at the end of this frame
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

inline Engine& Component::engine() const { return object_->engine(); }

template <class T>
Ref<T>::Ref(T* component) : ptr_(component) {
    if (component) owner_ = component->object().ref();
}

// The T on one object (Object::get<T>()), for code that asks the same object
// every frame: the look-up, a walk of its components, runs again only when
// asked about another object or when the object's component list has grown.
// That is all that can change the answer: components are only ever added, and
// they go only with their object (which also ends the ObjectRef kept here).
template <class T>
class ComponentCache {
public:
    [[nodiscard]] T* get(Object* object) {
        if (!object) return nullptr;
        if (object != seen_.get() || object->components().size() != count_) {
            seen_ = object->ref();
            count_ = object->components().size();
            found_ = object->get<T>();
        }
        return found_;
    }

private:
    ObjectRef seen_;
    std::size_t count_ = 0;
    T* found_ = nullptr;
};

// Euler helpers shared by transforms and tests (degrees, z then x then y).
[[nodiscard]] glm::quat quat_from_euler(const glm::vec3& degrees);
[[nodiscard]] glm::vec3 euler_from_quat(const glm::quat& q);

}  // namespace platform
