#pragma once
// Scene objects and their components.
//
// An Object is a named node of a scene tree with a transform, an active flag, a
// layer and components. The Engine owns every object; an object lives until it is
// destroyed (destroy(), or the next scene load unless it survives loads). Code
// that keeps an object across frames holds an ObjectRef or a Ref<T>, which turn
// null once the object is gone, never a raw pointer that could dangle.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/routine.hpp"

namespace platform {

class Engine;
class Object;

class Component {
public:
    virtual ~Component() = default;
    [[nodiscard]] Object& object() const { return *object_; }
    [[nodiscard]] Engine& engine() const;

private:
    friend class Object;
    friend class Engine;
    Object* object_ = nullptr;
    std::uint64_t serial_ = 0;  // creation order, from the engine
    bool touched_ = false;      // the engine's mark while it updates its lists
};

// A game behaviour: the engine calls awake() at creation (every object of a scene
// load before any first frame), start() on the first frame the object is active,
// and update() on every frame it is active.
class Behaviour : public Component {
public:
    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}

    // Runs the routine's body now up to its first wait; the routine belongs to
    // this behaviour's object and ends with it.
    void start_routine(Routine routine);

    bool enabled = true;

private:
    friend class Engine;
    bool awoken_ = false;
    bool started_ = false;
};

// A component the engine advances after the routines each frame, in its phase
// (animation states first, then tweens and navigation).
class Stepper : public Component {
public:
    enum class Phase { animation, motion };
    [[nodiscard]] virtual Phase phase() const = 0;
    virtual void step(float dt) = 0;
};

class Object;

// The inverse of an object's parent's world matrix, kept for code that sets the
// world position of the same object every frame (a walking unit, a flying
// arrow): building the chain's matrices and inverting them was the largest
// part of a unit's step. The matrix follows from the local position, rotation
// and scale of every object up the parent chain alone, so it is kept with a
// copy of those and reused while they are all bit for bit the same; any change
// up the chain (a move, a turn, another parent) works it out again.
class ParentInverseCache {
public:
    // inverse(parent.world_matrix()), exactly as worked out from scratch.
    [[nodiscard]] const glm::mat4& get(const Object& parent);

private:
    struct Level {
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    static constexpr int kDepth = 6;  // levels kept; a unit on the board has two above it
    [[nodiscard]] bool same(const Object* o) const;
    Level levels_[kDepth]{};
    int count_ = -1;  // levels kept; -1: nothing kept (or too deep to keep)
    glm::mat4 inverse_{1.0f};
};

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
    [[nodiscard]] bool active_in_hierarchy() const;
    void set_active(bool active);

    int layer = 0;                 // 0..31; ray casts select layers by mask
    bool survives_loads = false;   // set on a root object; children follow it
    [[nodiscard]] bool destroy_pending() const { return destroy_pending_; }

    // Transform: local values relative to the parent; world values derived.
    glm::vec3 local_position{0.0f};
    glm::quat local_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 local_scale{1.0f};
    [[nodiscard]] glm::mat4 world_matrix() const;
    [[nodiscard]] glm::vec3 position() const;
    void set_position(const glm::vec3& world);
    // The same, with the parent's inverse world matrix kept in `cache` between calls.
    void set_position(const glm::vec3& world, ParentInverseCache& cache);
    [[nodiscard]] glm::quat rotation() const;
    void set_rotation(const glm::quat& world);
    // Euler angles in degrees, applied z, then x, then y.
    [[nodiscard]] glm::vec3 euler_angles() const;
    void set_euler_angles(const glm::vec3& degrees);
    [[nodiscard]] glm::vec3 local_euler_angles() const;
    void set_local_euler_angles(const glm::vec3& degrees);
    [[nodiscard]] glm::vec3 forward() const;  // local -Z in world space
    // Turns the object so its forward axis points at the target, keeping y up.
    void look_at(const glm::vec3& target);

    // Components.
    template <class T, class... Args>
    T& add(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    template <class T>
    [[nodiscard]] T* get() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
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
    void attach(std::unique_ptr<Component> c);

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

template <class T>
Ref<T>::Ref(T* component) : ptr_(component) {
    if (component) owner_ = component->object().ref();
}

// The T on one object (Object::get<T>()), for code that asks the same object
// every frame: the look-up, a dynamic_cast per component, runs again only when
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
