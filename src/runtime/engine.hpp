#pragma once
// The runtime that the game's behaviours run in: the objects of the loaded
// scenes, the frame loop, timed routines, scene loading, look-ups, ray casts and
// tweens.
//
// One frame (step()), in this order:
//   1. input is sampled; the ad service delivers due callbacks; HTTP transfers advance
//   2. start() of every behaviour active for the first time, then update() of
//      every active behaviour, in creation order (behaviours created during the
//      pass wait for the next frame)
//   3. timed routines whose wait has ended resume, in the order they started
//   4. animation steppers advance and fire their events
//   5. tweens, then motion steppers (navigation agents, timed turns) advance
//   6. a requested scene load happens; then destructions that are due take effect
// Game time is frame / fps, never summed step by step.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/input.hpp"
#include "runtime/physics.hpp"
#include "runtime/scene.hpp"
#include "devices/random.hpp"
#include "devices/services.hpp"
#include "runtime/ui.hpp"

namespace platform {

struct SceneDef {
    std::string name;
    std::function<void(Engine&)> build;
};

// A builder of an object tree that can be instantiated many times; returns the root.
using Template = std::function<Object&(Engine&)>;

// State that the components of one platform subsystem share within an engine
// (the crowd that keeps navigation agents apart). See Engine::shared().
class EngineShared {
public:
    virtual ~EngineShared() = default;
};

class Engine {
public:
    Engine(Services services, std::vector<SceneDef> scenes, int fps = 60);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- frame loop
    void step();
    [[nodiscard]] std::int64_t frame() const { return frame_; }
    [[nodiscard]] double time() const { return static_cast<double>(frame_) / fps_; }
    [[nodiscard]] int fps() const { return fps_; }
    [[nodiscard]] float delta_time() const { return 1.0f / static_cast<float>(fps_); }
    // Frames a wait of `seconds` lasts (at least one).
    [[nodiscard]] std::int64_t frames_for(double seconds) const;
    // Runs a control's action between frames, after the due start() steps
    // (see above). Called inside a frame (a routine or behaviour that acts as
    // a control) it only runs the action: that frame's start pass is over or
    // under way, and nesting one would reorder it.
    void act(const std::function<void()>& action);
    // Whether the frames are drawn (the window) or not (the headless driver,
    // the simulator, benchmarks): undrawn, view-only behaviours do not run.
    // Drawn unless told otherwise.
    void set_drawn(bool drawn);
    [[nodiscard]] bool drawn() const { return drawn_; }
    // Whether the game's developer shortcut keys work: a development run (the
    // driver, a window started with --dev), never a player's. Off unless told.
    void set_developer_keys(bool on) { developer_keys_ = on; }
    [[nodiscard]] bool developer_keys() const { return developer_keys_; }
    // Whether the scene in place was built by the frame just run and its
    // behaviours have not had their first-frame step yet: its labels still
    // hold their scene text and its board is empty, so a front end keeps the
    // last picture on screen for this frame rather than draw it.
    [[nodiscard]] bool scene_unstarted() const { return scene_unstarted_; }

    // ---- scenes
    // Builds a scene at once (used to boot the first scene before frame 1).
    void load_scene_now(int index);
    // Requests a load at the end of the current frame.
    void load_scene(std::string_view name);
    void load_scene(int index);
    [[nodiscard]] int active_scene_index() const { return active_scene_; }
    [[nodiscard]] const std::string& active_scene_name() const;
    [[nodiscard]] int scene_index(std::string_view name) const;  // -1 when unknown

    // ---- objects
    Object& create(std::string name, Object* parent = nullptr);
    Object& instantiate(const Template& tmpl, const glm::vec3& position, const glm::quat& rotation,
                        Object* parent = nullptr);
    // Destroys the object and its children at the end of the frame in which
    // `delay` game seconds have passed.
    void destroy(Object& object, double delay = 0.0);
    [[nodiscard]] const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }

    // First object with that name that is active in the hierarchy.
    [[nodiscard]] Object* find(std::string_view name) const;
    // Same, shown or hidden.
    [[nodiscard]] Object* find_any(std::string_view name) const;
    template <class T>
    [[nodiscard]] T* find_component(bool include_inactive = false) const {
        for (const auto& o : objects_) {
            if (o->destroy_pending_ || (!include_inactive && !o->active_in_hierarchy())) continue;
            if (auto* t = o->get<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> find_components(bool include_inactive = false) const {
        std::vector<T*> out;
        for (const auto& o : objects_) {
            if (o->destroy_pending_ || (!include_inactive && !o->active_in_hierarchy())) continue;
            for (const auto& c : o->components())
                if (auto* t = component_cast<T>(c.get())) out.push_back(t);
        }
        return out;
    }
    // The first shown camera marked main (every new billboard asks).
    [[nodiscard]] Camera* main_camera() const;

    // ---- physics
    [[nodiscard]] std::optional<RayHit> raycast(const Ray& ray, std::uint32_t mask,
                                                float max_distance = std::numeric_limits<float>::max()) const;

    // ---- tweens
    // Fills the image from its current fill to `target` over `duration` s, linearly.
    void tween_fill(Image& image, float target, double duration);

    // ---- shared subsystem state
    // The engine's one T (derived from EngineShared), made on first use; it
    // lives as long as the engine, across scene loads.
    template <class T>
    [[nodiscard]] T& shared() {
        for (const auto& s : shared_)
            if (auto* t = dynamic_cast<T*>(s.get())) return *t;
        shared_.push_back(std::make_unique<T>());
        return static_cast<T&>(*shared_.back());
    }

    // ---- services
    [[nodiscard]] Input& input() { return input_; }
    [[nodiscard]] const Services& services() const { return services_; }
    [[nodiscard]] Prefs& prefs() const { return *services_.prefs; }
    [[nodiscard]] Log& log() const { return *services_.log; }
    // The game's rules draw here (targets, victims), and nothing else does:
    // the same seed and inputs give the same battle.
    [[nodiscard]] Random& random() const { return *services_.random; }
    // What only shows draws here (where a coin text stands): a stream of its
    // own, seeded from the same seed, so a change to a visual effect, or
    // frames that are not drawn at all, never move a battle, and the window's
    // pictures are the same from run to run.
    [[nodiscard]] Random& visual_random() { return visual_random_; }
    [[nodiscard]] Haptics& haptics() const { return *services_.haptics; }
    [[nodiscard]] AudioDevice& audio() const { return *services_.audio; }
    [[nodiscard]] Links& links() const { return *services_.links; }
    [[nodiscard]] Ads& ads() const { return *services_.ads; }
    [[nodiscard]] Clipboard& clipboard() const { return *services_.clipboard; }

    // ---- used by Object, Behaviour
    // The kind of the components made as the class of that type_slot().
    [[nodiscard]] ComponentKind& component_kind(std::size_t slot);
    void register_component(Component* c);
    // A behaviour's update() has turned out to do nothing (Behaviour::update()).
    void idle_behaviour_seen() { idle_seen_ = true; }
    // The object's active flag or parent has changed: what runs of it and of
    // everything under it is worked out again before the next pass.
    void activity_changed(Object& object);
    void start_routine(Object& owner, Routine routine);
    [[nodiscard]] std::size_t routine_count() const { return routines_.size(); }

private:
    struct Running {
        Routine::Handle handle;
        ObjectRef owner;
        std::int64_t resume_frame = 0;
    };
    struct PendingDestroy {
        ObjectRef object;
        std::int64_t due_frame;
    };
    struct FillTween {
        Ref<Image> image;
        float from, to;
        double start, duration;
    };

    void flush_awake();
    // Brings the lists of what runs (behaviours and steppers on objects active
    // in the hierarchy) up to date when something changed since the last pass,
    // so a frame walks only the shown part of the scene, not every hidden unit.
    // Only what changed is looked at again (the components made since, the
    // subtrees shown, hidden or moved), and merged into the lists in creation
    // order; never called during a pass.
    void refresh_live();
    void rebuild_live();
    // Marks (Component::touched_) and collects the components of `o` and under it.
    static void mark_subtree(Object& o, std::vector<Component*>& marked);
    // Merges components sorted by creation into a list sorted the same way.
    template <class T>
    static void merge_by_creation(std::vector<T*>& list, const std::vector<T*>& sorted_new, std::vector<T*>& scratch);
    // Whether a listed component is still live; only walks the hierarchy when
    // something changed during the pass.
    [[nodiscard]] bool still_live(const Component& c, std::uint64_t listed_epoch) const;
    void update_behaviours();
    // start() of every listed behaviour that is due, in creation order.
    void start_pass();
    void resume_routines();
    // Runs a routine until its next wait; false once it has finished.
    bool advance(Running& r);
    void step_tweens();
    // Whether the engine runs this behaviour at all (see set_drawn()).
    [[nodiscard]] bool runs(const Behaviour& b) const;
    void step_steppers(Stepper::Phase phase);
    void apply_scene_load();
    void apply_destructions();
    void destroy_now(Object* o);
    // Frees the objects destroy_now() marked and takes them and their
    // components off every list, at a cost in proportion to what died.
    void collect_garbage();
    // Takes the components of dead objects off a list kept in creation order,
    // looking only from the place of `first_dead` (the first dead serial) on.
    template <class T>
    static void erase_dead(std::vector<T*>& list, std::uint64_t first_dead);

    Services services_;
    Random visual_random_;
    std::vector<SceneDef> scenes_;
    int fps_;
    std::int64_t frame_ = 0;
    int active_scene_ = -1;
    int pending_load_ = -1;
    Input input_;

    std::vector<std::unique_ptr<EngineShared>> shared_;  // before objects_: outlives them
    std::vector<std::unique_ptr<ComponentKind>> kinds_;   // by type slot; outlive the components
    std::vector<std::unique_ptr<Object>> objects_;  // creation order
    std::vector<Behaviour*> behaviours_;            // creation order (collect_garbage() relies on it), never a null
    std::vector<Behaviour*> awake_queue_;
    std::vector<Collider*> colliders_;
    std::vector<Stepper*> steppers_;                // the same
    std::vector<Behaviour*> live_behaviours_;  // subset of behaviours_, same order
    // Those of live_behaviours_ that update() is called on: all but the ones
    // known to have no update() of their own (Behaviour::idle_), same order.
    std::vector<Behaviour*> live_updated_;
    bool idle_seen_ = false;  // one of live_updated_ turned out idle during the pass
    std::vector<Stepper*> live_steppers_[2];   // by phase, creation order
    std::uint64_t next_serial_ = 1;
    // Counts changes of active flags and parents; a pass that sees it move
    // checks each listed component's hierarchy before running it.
    std::uint64_t activity_epoch_ = 1;
    std::uint64_t live_epoch_ = 0;  // activity_epoch_ when the lists were last brought up to date
    bool live_full_ = true;         // the lists are to be rebuilt from scratch
    std::vector<ObjectRef> changed_;    // objects shown, hidden or moved since
    std::vector<Component*> added_;     // components made since, in creation order
    // Whether live_behaviours_ may hold one that has not started yet, so the
    // start pass runs at all (a battle frame lists dozens, all started). Set
    // by every rebuild of the list; cleared by a start pass that left none
    // waiting (a disabled or hidden one keeps it set, and is tried each frame).
    bool starts_pending_ = true;
    std::vector<Running> routines_;
    std::vector<PendingDestroy> destroy_queue_;
    // No entry of destroy_queue_ is due before this frame.
    std::int64_t first_due_frame_ = std::numeric_limits<std::int64_t>::max();
    std::vector<FillTween> tweens_;
    bool garbage_ = false;
    std::vector<Object*> dead_;  // marked by destroy_now(), freed by collect_garbage()
    bool in_step_ = false;
    bool scene_unstarted_ = false;  // see scene_unstarted()
    bool drawn_ = true;
    bool developer_keys_ = false;
    // For main_camera(): the shown cameras in creation order up to the first
    // one marked main (all of them when none is), whose main flags it reads
    // afresh each time. What cameras are shown only changes when an object is
    // shown, hidden, moved under another parent or given a component (the
    // activity epoch or the serial moves) or destroyed (its Ref ends); when
    // the last listed one is no longer main the search goes on past it.
    mutable std::vector<Ref<Camera>> shown_cameras_;
    mutable std::uint64_t cameras_epoch_ = 0;
    mutable std::uint64_t cameras_serial_ = 0;
    mutable bool cameras_complete_ = false;  // the list holds every shown camera
};

}  // namespace platform
