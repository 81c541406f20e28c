/*
 * Advances the game frame by frame and owns its scene objects, running behaviours, routines,
 * animation, tweens and motion in a fixed order. Every component gets a rising serial number when
 * registered, and the running lists stay sorted by it, so updates follow creation order and the
 * dead can be located by binary search. Changes of visibility and new components are noted as they
 * happen and folded into the running lists between passes, so the lists hold still while being
 * walked. Scene loads and destructions asked for during a frame are queued and applied at its end.
 */
#include "runtime/engine.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <iterator>

#include "devices/ads.hpp"
#include "devices/http.hpp"
#include "devices/log.hpp"
#include "devices/prefs.hpp"

namespace platform {

namespace {

constexpr std::uint64_t kVisualStream = 1;  // the id of the visual effects' stream

}  // namespace

// A frame rate of zero or less becomes 60, and without a random service the seed is 1. The visual
// stream is derived from the seed alone, so setting it up draws no numbers from the service's own
// generator.
Engine::Engine(Services services, std::vector<SceneDef> scenes, int fps)
    : services_(services),
      visual_random_(Random(services.random ? services.random->seed() : 1).stream(kVisualStream)),
      scenes_(std::move(scenes)),
      fps_(fps > 0 ? fps : 60) {}

Engine::~Engine() {
    // Routines first: their frames may refer to objects.
    for (Running& r : routines_)
        if (r.handle) r.handle.destroy();
    // These lists hold plain pointers to components that the objects own, so they are emptied
    // before the objects go. Component destructors may still call the engine (AudioPlayer stops a
    // looping voice), so the devices have to outlive it.
    routines_.clear();
    behaviours_.clear();
    awake_queue_.clear();
    colliders_.clear();
    steppers_.clear();
    tweens_.clear();
    // Children before parents, newest first.
    while (!objects_.empty()) objects_.pop_back();
}

// Rounds a wait up to whole frames, at least one. At 60 fps, 0.51 s is 30.6 and gives 31, and 0 s
// gives 1. The small subtraction keeps a product that rounding left a hair above 30 from becoming
// 31.
std::int64_t Engine::frames_for(double seconds) const {
    const double frames = std::ceil(seconds * fps_ - 1e-7);
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(frames));
}

// ---------------------------------------------------------------- frame loop

void Engine::act(const std::function<void()>& action) {
    // Outside a step, whatever was created since the last one is awoken and started first, so the
    // action meets a scene that is ready. The second flush wakes what those start() calls created.
    // Inside a step this is skipped, since a nested pass would change the lists being walked.
    if (!in_step_) {
        in_step_ = true;
        flush_awake();
        refresh_live();
        start_pass();
        flush_awake();
        in_step_ = false;
    }
    if (action) action();
}

// The order matters: the frame number moves first because waits and due frames are compared with
// it, and input is sampled before any behaviour reads it. Loads and destructions come last, when
// no pass is walking the lists they change.
void Engine::step() {
    in_step_ = true;
    ++frame_;
    input_.sample();
    if (services_.ads) services_.ads->poll(time());
    if (services_.http) services_.http->poll();
    update_behaviours();
    resume_routines();
    step_steppers(Stepper::Phase::animation);
    step_tweens();
    step_steppers(Stepper::Phase::motion);
    apply_scene_load();
    apply_destructions();
    if (garbage_) collect_garbage();
    in_step_ = false;
}

void Engine::set_drawn(bool drawn) {
    if (drawn == drawn_) return;
    drawn_ = drawn;
    live_full_ = true;  // which behaviours run has changed
}

// View-only behaviours run only in an engine that draws. The flag was stored when the component
// was registered, so the virtual view_only() is not asked again here.
bool Engine::runs(const Behaviour& b) const { return drawn_ || !b.view_only_; }

void Engine::flush_awake() {
    // awake() may create objects and components; they join the same pass.
    for (std::size_t i = 0; i < awake_queue_.size(); ++i) {
        // Walked by index because awake() can grow the queue and move its storage. The awoken_
        // flag is set before the call so that a nested flush, as from instantiate(), does not wake
        // the same behaviour twice.
        Behaviour* b = awake_queue_[i];
        if (b->object().dead_ || b->awoken_) continue;
        b->awoken_ = true;
        b->awake();
    }
    awake_queue_.clear();
}

namespace {

// More objects changed than this since the last pass (a scene being built):
// rebuilding the lists from scratch is cheaper than walking each change.
constexpr std::size_t kMostChanges = 256;

}  // namespace

// Collects the components of a whole subtree, since showing or hiding a parent changes its
// descendants too. The touched_ flag keeps a component from being listed twice when both a parent
// and its child changed; refresh_live() clears it again.
void Engine::mark_subtree(Object& o, std::vector<Component*>& marked) {
    for (const auto& c : o.components()) {
        if (c->touched_) continue;
        c->touched_ = true;
        marked.push_back(c.get());
    }
    for (Object* child : o.children()) mark_subtree(*child, marked);
}

// Merges two lists already sorted by serial: 2, 5, 9 with 3, 7 gives 2, 3, 5, 7, 9. Unsorted input
// would break the creation order that erase_dead() searches by. The swap leaves the old storage in
// scratch for the next merge.
template <class T>
void Engine::merge_by_creation(std::vector<T*>& list, const std::vector<T*>& sorted_new, std::vector<T*>& scratch) {
    if (sorted_new.empty()) return;
    scratch.clear();
    std::merge(list.begin(), list.end(), sorted_new.begin(), sorted_new.end(), std::back_inserter(scratch),
               [](const T* a, const T* b) { return a->serial_ < b->serial_; });
    list.swap(scratch);
}

// The new epoch tells a pass under way, and main_camera(), that what they remember may be out of
// date. With 256 changes already noted, the next one drops the notes and asks for a full rebuild,
// which makes them needless.
void Engine::activity_changed(Object& object) {
    ++activity_epoch_;
    if (live_full_) return;
    if (changed_.size() >= kMostChanges) {
        live_full_ = true;
        changed_.clear();
        added_.clear();
        return;
    }
    changed_.push_back(object.ref());
}

// The source lists are in creation order, so filtering them keeps the results sorted without a
// sort. Starts are marked pending because a behaviour listed anew may not have started yet.
void Engine::rebuild_live() {
    live_full_ = false;
    changed_.clear();
    added_.clear();
    live_epoch_ = activity_epoch_;
    starts_pending_ = true;
    live_behaviours_.clear();
    for (Behaviour* b : behaviours_)
        if (runs(*b) && !b->object().dead_ && b->object().active_in_hierarchy()) live_behaviours_.push_back(b);
    live_updated_.clear();
    for (Behaviour* b : live_behaviours_)
        if (!b->idle_) live_updated_.push_back(b);
    for (auto& list : live_steppers_) list.clear();
    for (Stepper* st : steppers_)
        if (!st->object().dead_ && st->object().active_in_hierarchy())
            live_steppers_[st->phase() == Stepper::Phase::animation ? 0 : 1].push_back(st);
}

// Brings the running lists up to date, touching only what changed when it can. It must run between
// passes, never while one walks the lists by index.
void Engine::refresh_live() {
    if (live_full_) {
        rebuild_live();
        return;
    }
    live_epoch_ = activity_epoch_;
    if (changed_.empty() && added_.empty()) return;
    // What may have started or stopped running: the components under every
    // object changed, and the new ones. They leave the lists and those that
    // run go back in at their place in creation order.
    std::vector<Component*> marked;
    for (const ObjectRef& r : changed_)
        if (Object* o = r.get(); o && !o->dead_) mark_subtree(*o, marked);
    for (Component* c : added_) {
        if (c->touched_) continue;
        c->touched_ = true;
        marked.push_back(c);
    }
    changed_.clear();
    added_.clear();
    auto is_marked = [](const Component* c) { return c->touched_; };
    // Every marked component is taken out first, even one that goes on running; otherwise the
    // merge below would list it twice.
    std::erase_if(live_behaviours_, is_marked);
    std::erase_if(live_updated_, is_marked);
    for (auto& list : live_steppers_) std::erase_if(list, is_marked);
    // Marked components were gathered object by object, not in creation order, and the merges need
    // sorted input.
    std::sort(marked.begin(), marked.end(), [](const Component* a, const Component* b) { return a->serial_ < b->serial_; });
    std::vector<Behaviour*> behaviours;
    std::vector<Stepper*> steppers[2];
    for (Component* c : marked) {
        // Cleared before the check for hidden objects: a flag left set would make a later refresh
        // overlook the component when it is shown again.
        c->touched_ = false;
        if (c->object().dead_ || !c->object().active_in_hierarchy()) continue;
        if (Behaviour* b = c->as_behaviour_; b && runs(*b)) behaviours.push_back(b);
        if (Stepper* st = c->as_stepper_) steppers[st->phase() == Stepper::Phase::animation ? 0 : 1].push_back(st);
    }
    if (!behaviours.empty()) starts_pending_ = true;
    std::vector<Behaviour*> behaviour_scratch;
    std::vector<Stepper*> stepper_scratch;
    merge_by_creation(live_behaviours_, behaviours, behaviour_scratch);
    // Idle behaviours stay in live_behaviours_, which serves the start pass, and are left out only
    // of the list whose update() is called.
    std::erase_if(behaviours, [](const Behaviour* b) { return b->idle_; });
    merge_by_creation(live_updated_, behaviours, behaviour_scratch);
    for (int phase = 0; phase < 2; ++phase) merge_by_creation(live_steppers_[phase], steppers[phase], stepper_scratch);
}

// While the epoch is the one the list was made at, nothing has been shown or hidden since, and the
// walk up the parents is saved. After a change, each component is asked directly, so one hidden by
// an earlier callback of the same pass is skipped.
bool Engine::still_live(const Component& c, std::uint64_t listed_epoch) const {
    if (activity_epoch_ == listed_epoch) return true;
    return !c.object().dead_ && c.object().active_in_hierarchy();
}

void Engine::start_pass() {
    scene_unstarted_ = false;  // this pass is the new scene's first-frame step
    if (!starts_pending_) return;
    const std::uint64_t listed = live_epoch_;
    // Behaviours created or shown during the pass are not listed: they wait for
    // the next pass. Only refresh_live() changes the list, never during a pass.
    const std::size_t n = live_behaviours_.size();
    // A behaviour that is disabled, not yet awoken or hidden by now keeps the flag set, so later
    // passes look for it again. Once none is left waiting, start_pass() returns early until a
    // refresh lists something new.
    bool pending = false;
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = live_behaviours_[i];
        if (b->started_) continue;
        if (!b->enabled || !b->awoken_ || !still_live(*b, listed)) {
            pending = true;
            continue;
        }
        b->started_ = true;
        b->start();
    }
    starts_pending_ = pending;
}

// Awakes, starts and updates in that order, so a behaviour's start() comes before its first
// update(). One created during an update is awoken by the last flush of this frame but starts only
// in a later pass.
void Engine::update_behaviours() {
    flush_awake();
    refresh_live();
    const std::uint64_t listed = live_epoch_;
    const std::size_t n = live_updated_.size();
    start_pass();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = live_updated_[i];
        if (!b->started_ || !b->enabled || !still_live(*b, listed)) continue;
        b->update();
    }
    // Those whose update() turned out to do nothing are not called again.
    if (idle_seen_) {
        // Idle behaviours are removed only after the loop, as erasing inside it would shift the
        // indices.
        idle_seen_ = false;
        std::erase_if(live_updated_, [](const Behaviour* b) { return b->idle_; });
    }
    flush_awake();
}

// Takes the coroutine handle over from the Routine and runs it at once up to its first wait,
// before returning to the caller. One that finishes in that stretch is destroyed by advance() and
// never enters the list.
void Engine::start_routine(Object& owner, Routine routine) {
    Running run{routine.release(), owner.ref(), 0};
    if (!run.handle) return;
    if (advance(run)) routines_.push_back(run);
}

// Resumes the routine once and returns whether it is still waiting; a finished one is destroyed
// and its handle cleared, which marks the entry for removal. The wait is reset first so that an
// old one is not read again.
bool Engine::advance(Running& r) {
    r.handle.promise().wait = {};
    r.handle.resume();
    if (r.handle.done()) {
        r.handle.destroy();
        r.handle = {};
        return false;
    }
    const RoutineWait& w = r.handle.promise().wait;
    // A wait of 0.5 s begun on frame 100 at 60 fps resumes on frame 130. Other waits come up on
    // the next frame, where a condition is then tested.
    r.resume_frame = frame_ + (w.kind == RoutineWait::Kind::seconds ? frames_for(w.seconds) : 1);
    return true;
}

void Engine::resume_routines() {
    // Routines started while others resume lie beyond this count and wait for a later frame.
    const std::size_t n = routines_.size();
    bool finished = false;
    for (std::size_t i = 0; i < n; ++i) {
        {
            // Most are waiting: looked at in place, nothing runs before the copy.
            const Running& listed = routines_[i];
            Object* owner = listed.owner.get();
            // Only a dead owner holds a routine back; a hidden one does not. The coroutine itself
            // is destroyed in collect_garbage().
            if (!listed.handle || !owner || owner->dead_) continue;
            if (frame_ < listed.resume_frame) continue;
        }
        Running run = routines_[i];  // a copy: resuming may start routines and grow the list
        const RoutineWait& w = run.handle.promise().wait;
        // A condition not yet met leaves the entry as it is, with its resume frame in the past, so
        // it is tested again every frame.
        if (w.kind == RoutineWait::Kind::until && w.until && !w.until()) continue;
        if (!advance(run)) finished = true;
        routines_[i] = run;
    }
    if (finished) std::erase_if(routines_, [](const Running& r) { return !r.handle; });
}

// Refreshing for each phase lets an object shown by an update animate in the same frame, and one
// shown by an animation event join the motion phase.
void Engine::step_steppers(Stepper::Phase phase) {
    refresh_live();
    const std::uint64_t listed = live_epoch_;
    const float dt = delta_time();
    auto& list = live_steppers_[phase == Stepper::Phase::animation ? 0 : 1];
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Stepper* s = list[i];
        if (still_live(*s, listed)) s->step(dt);
    }
}

void Engine::tween_fill(Image& image, float target, double duration) {
    tweens_.push_back({Ref<Image>(&image), image.fill_amount, target, time(), duration});
}

// Progress comes from the game time since the start, not from added steps, so no error builds up.
// A fill from 0 to 1 over 2 s stands at 0.25 after half a second. A duration of zero or less goes
// straight to the target, which also avoids the division.
void Engine::step_tweens() {
    if (tweens_.empty()) return;
    const double now = time();
    for (FillTween& t : tweens_) {
        Image* img = t.image.get();
        if (!img) continue;
        const double k = t.duration <= 0 ? 1.0 : std::clamp((now - t.start) / t.duration, 0.0, 1.0);
        img->fill_amount = t.from + (t.to - t.from) * static_cast<float>(k);
        if (k >= 1.0) t.image = {};
    }
    std::erase_if(tweens_, [](const FillTween& t) { return !t.image; });
}

// ---------------------------------------------------------------- scenes

const std::string& Engine::active_scene_name() const {
    static const std::string none;
    return active_scene_ >= 0 ? scenes_[static_cast<std::size_t>(active_scene_)].name : none;
}

int Engine::scene_index(std::string_view name) const {
    for (std::size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Only notes the request; the load happens at the end of the step. The last valid request of a
// frame wins, and an unknown name is logged and leaves an earlier request standing.
void Engine::load_scene(std::string_view name) {
    const int i = scene_index(name);
    if (i < 0) {
        log().info("scene not found: " + std::string(name));
        return;
    }
    pending_load_ = i;
}

void Engine::load_scene(int index) {
    if (index < 0 || index >= static_cast<int>(scenes_.size())) {
        log().info("scene index out of range: " + std::to_string(index));
        return;
    }
    pending_load_ = index;
}

// Loads at once instead of at the end of a step. Objects of the old scene are freed before this
// returns, so it must not be called from their own code. The index is only asserted, unlike in
// load_scene().
void Engine::load_scene_now(int index) {
    assert(index >= 0 && index < static_cast<int>(scenes_.size()) && "unknown scene index");
    pending_load_ = index;
    apply_scene_load();
    apply_destructions();
    if (garbage_) collect_garbage();
}

void Engine::apply_scene_load() {
    if (pending_load_ < 0) return;
    const int index = pending_load_;
    // Cleared before building, so a load requested by the scene's own build or awake code is kept
    // for the next time.
    pending_load_ = -1;
    for (const auto& o : objects_) {
        // Only roots are looked at, since destroy_now() takes their children along. The
        // survives_loads flag therefore counts on a root and covers its whole subtree.
        if (o->parent_ == nullptr && !o->survives_loads) destroy_now(o.get());
    }
    collect_garbage();
    active_scene_ = index;
    scenes_[static_cast<std::size_t>(index)].build(*this);
    // The new scene's behaviours are awoken here but not started; scene_unstarted_ stays set until
    // the next start pass.
    flush_awake();
    scene_unstarted_ = true;
    // A load is a frame the player waits through anyway: the store's upkeep goes here.
    if (services_.prefs) services_.prefs->idle();
}

// ---------------------------------------------------------------- objects

Object& Engine::create(std::string name, Object* parent) {
    // The list holds owning pointers, so the returned reference stays valid when the list grows.
    // Appending keeps it in creation order.
    objects_.push_back(std::make_unique<Object>(*this, std::move(name)));
    Object& o = *objects_.back();
    if (parent) o.set_parent(parent);
    return o;
}

Object& Engine::instantiate(const Template& tmpl, const glm::vec3& position, const glm::quat& rotation,
                            Object* parent) {
    Object& root = tmpl(*this);
    root.set_parent(parent);
    root.set_position(position);
    root.set_rotation(rotation);
    // Awoken only after parent, position and rotation are set, so awake() sees the object in its
    // place.
    flush_awake();
    return root;
}

// Queues the object; it dies in apply_destructions(), on this frame without a delay. At 60 fps a
// delay of 1 s is due 60 frames later. Queueing an object twice does no harm, as the later entry
// finds it dead or gone.
void Engine::destroy(Object& object, double delay) {
    // A delayed destruction leaves the object in play until it is due.
    if (delay <= 0) object.destroy_pending_ = true;
    const std::int64_t due = delay > 0 ? frame_ + frames_for(delay) : frame_;
    destroy_queue_.push_back({object.ref(), due});
    first_due_frame_ = std::min(first_due_frame_, due);
}

void Engine::apply_destructions() {
    // Delayed ones wait in the queue for many frames: it is walked only once one is due.
    if (destroy_queue_.empty() || frame_ < first_due_frame_) return;
    bool any = false;
    std::int64_t first_due = std::numeric_limits<std::int64_t>::max();
    for (PendingDestroy& d : destroy_queue_) {
        Object* o = d.object.get();
        if (!o) continue;
        if (d.due_frame <= frame_) {
            destroy_now(o);
            d.object = {};
            any = true;
        } else {
            first_due = std::min(first_due, d.due_frame);
        }
    }
    // The earliest frame among those still waiting, or the largest value when none is; destroy()
    // lowers it again.
    first_due_frame_ = first_due;
    std::erase_if(destroy_queue_, [](const PendingDestroy& d) { return !d.object; });
    if (any) collect_garbage();
}

// Marks the object and its subtree dead without freeing anything. The early return puts each
// object in the engine's dead_ list just once, even if parent and child were both queued;
// collect_garbage() counts on that.
void Engine::destroy_now(Object* o) {
    if (o->dead_) return;
    o->dead_ = true;
    o->destroy_pending_ = true;
    dead_.push_back(o);
    for (Object* c : o->children_) destroy_now(c);
    garbage_ = true;
}

// With serials 3, 7, 12, 20 and a first dead serial of 10, the scan begins at 12. The list must be
// sorted by serial, or a dead component could lie before that point and leave a dangling pointer.
template <class T>
void Engine::erase_dead(std::vector<T*>& list, std::uint64_t first_dead) {
    // Sorted by creation: nothing before the first dead one's place can be dead.
    assert(std::is_sorted(list.begin(), list.end(), [](const T* a, const T* b) { return a->serial_ < b->serial_; }));
    const auto from = std::lower_bound(list.begin(), list.end(), first_dead,
                                       [](const T* c, std::uint64_t serial) { return c->serial_ < serial; });
    list.erase(std::remove_if(from, list.end(), [](const T* c) { return c->object().dead_; }), list.end());
}

void Engine::collect_garbage() {
    garbage_ = false;
    // Only what died is looked at: each list below is kept in creation order,
    // so the dead are at or after the place of the first of them, and the
    // survivors keep their order.
    std::vector<Object*> dead;
    dead.swap(dead_);
    std::uint64_t first_dead = std::numeric_limits<std::uint64_t>::max();
    for (const Object* o : dead)
        for (const auto& c : o->components_) first_dead = std::min(first_dead, c->serial_);
    if (first_dead != std::numeric_limits<std::uint64_t>::max()) {
        // The dead leave the lists of what runs; nothing else changes there.
        erase_dead(live_behaviours_, first_dead);
        erase_dead(live_updated_, first_dead);
        for (auto& list : live_steppers_) erase_dead(list, first_dead);
        erase_dead(added_, first_dead);
        erase_dead(behaviours_, first_dead);
        erase_dead(awake_queue_, first_dead);
        erase_dead(colliders_, first_dead);
        erase_dead(steppers_, first_dead);
    }
    // Coroutine frames may refer to objects, so the routines of dead owners are destroyed before
    // any object is freed.
    for (Running& r : routines_) {
        Object* owner = r.owner.get();
        if (r.handle && (!owner || owner->dead_)) {
            r.handle.destroy();
            r.handle = {};
        }
    }
    std::erase_if(routines_, [](const Running& r) { return !r.handle; });
    if (dead.empty()) return;
    // Detach the dead from living parents, then free them, in the order of
    // objects_ from the first dead one on (found from the back, past every
    // one that died).
    for (Object* o : dead)
        if (o->parent_ && !o->parent_->dead_) std::erase(o->parent_->children_, o);
    // Walks back until every dead object has been passed, so recent deaths cost little however
    // long the list is. An object counted twice in dead would send the walk past the beginning.
    auto from = objects_.end();
    for (std::size_t left = dead.size(); left > 0;) {
        assert(from != objects_.begin() && "every dead object is in objects_");
        --from;
        if ((*from)->dead_) --left;
    }
    const auto is_dead = [](const std::unique_ptr<Object>& o) { return o->dead_; };
    // Destructors run while the list is being compacted, so they must not create objects.
    objects_.erase(std::remove_if(from, objects_.end(), is_dead), objects_.end());
}

// Makes the entry for a slot on first use. Entries are held by pointer, so a reference handed out
// earlier survives the resize.
ComponentKind& Engine::component_kind(std::size_t slot) {
    if (slot >= kinds_.size()) kinds_.resize(slot + 1);
    if (!kinds_[slot]) kinds_[slot] = std::make_unique<ComponentKind>();
    return *kinds_[slot];
}

// Serials only rise, so appending keeps each list in creation order. The casts and the view-only
// answer are stored here to spare the passes from repeating them.
void Engine::register_component(Component* c) {
    c->serial_ = next_serial_++;
    auto* b = component_cast<Behaviour>(c);
    auto* s = component_cast<Stepper>(c);
    c->as_behaviour_ = b;
    c->as_stepper_ = s;
    c->view_only_ = b && b->view_only();
    if (b) {
        behaviours_.push_back(b);
        awake_queue_.push_back(b);
    }
    if (auto* col = component_cast<Collider>(c)) colliders_.push_back(col);
    if (s) steppers_.push_back(s);
    // With a full rebuild due, the note is not needed, because rebuild_live() reads the complete
    // lists.
    if ((b || s) && !live_full_) added_.push_back(c);
}

// Returns the earliest created match among shown objects. One queued for destruction is still
// found until it is marked dead.
Object* Engine::find(std::string_view name) const {
    for (const auto& o : objects_)
        if (!o->dead_ && o->name_ == name && o->active_in_hierarchy()) return o.get();
    return nullptr;
}

// Like find(), but hidden objects count too.
Object* Engine::find_any(std::string_view name) const {
    for (const auto& o : objects_)
        if (!o->dead_ && o->name_ == name) return o.get();
    return nullptr;
}

// The remembered cameras hold while nothing is shown or hidden and no component is registered.
// Changing a camera's main flag gives no such sign, so the flag is read on every call.
Camera* Engine::main_camera() const {
    const bool current = cameras_epoch_ == activity_epoch_ && cameras_serial_ == next_serial_;
    if (current) {
        for (const Ref<Camera>& r : shown_cameras_)
            if (Camera* c = r.get(); c && !c->object().dead_ && c->main) return c;
        // Only a search that reached the end proves there is no main camera. One that stopped at a
        // main camera since unmarked has to be done again, as a later object may hold another.
        if (cameras_complete_) return nullptr;
    }
    // Worked out again: the shown cameras up to the first one marked main.
    shown_cameras_.clear();
    cameras_epoch_ = activity_epoch_;
    cameras_serial_ = next_serial_;
    cameras_complete_ = false;
    for (const auto& o : objects_) {
        if (o->dead_ || !o->active_in_hierarchy()) continue;
        if (auto* c = o->get<Camera>()) {
            shown_cameras_.emplace_back(c);
            if (c->main) return c;
        }
    }
    cameras_complete_ = true;
    return nullptr;
}

// Tests every collider on a shown object in the masked layers and keeps the nearest hit. A hit
// exactly at max_distance counts, and of two at equal distance the earlier created collider wins.
std::optional<RayHit> Engine::raycast(const Ray& ray, std::uint32_t mask, float max_distance) const {
    std::optional<RayHit> best;
    for (Collider* c : colliders_) {
        Object& o = c->object();
        if (o.dead_ || !(mask & layer_mask(o.layer)) || !o.active_in_hierarchy()) continue;
        auto t = c->intersect(ray);
        if (!t || *t > max_distance) continue;
        if (!best || *t < best->distance) best = RayHit{c, &o, ray.origin + ray.direction * *t, *t};
    }
    return best;
}

}  // namespace platform
