/*
 * Wraps a session for tests: start() creates and initialises it, boot() boots it, and the other
 * helpers advance its engine by frames or look up objects by name. Time moves only through
 * explicit steps, so a test decides how many frames pass between an action and its check.
 */
#include "support/session_fixture.hpp"

#include <cstdlib>

#include "runtime/engine.hpp"

namespace testing_support {

void SessionFixture::start(scenes::SessionOptions options) {
    session = std::make_unique<scenes::Session>(std::move(options));
    std::string error;
    ASSERT_TRUE(session->init(error)) << error;
}

void SessionFixture::boot() { session->boot(); }

void SessionFixture::enter_levels() {
    // The bound of 600 frames turns a scene that never arrives into a failed assertion instead of
    // an endless loop.
    for (int i = 0; i < 600 && engine().active_scene_name() != "levels"; ++i) engine().step();
    ASSERT_EQ(engine().active_scene_name(), "levels");
    engine().step();  // the level scene's first frame
}

void SessionFixture::step(int frames) {
    for (int i = 0; i < frames; ++i) engine().step();
}

void SessionFixture::wait(double seconds) { step(static_cast<int>(engine().frames_for(seconds))); }

platform::Object& SessionFixture::shown(const std::string& name) {
    platform::Object* o = engine().find(name);
    if (!o) {
        ADD_FAILURE() << name << " is not shown";
        static platform::Object* none = nullptr;
        // A reference can't express "not found", so after recording the failure the whole test
        // process stops here.
        std::abort();
        return *none;
    }
    return *o;
}

// Calls the button's click() directly, without pointer input or a frame step; a test that needs a
// frame afterwards has to step itself.
void SessionFixture::tap(const std::string& name) {
    platform::Object* o = engine().find(name);
    ASSERT_NE(o, nullptr) << name << " is not shown";
    auto* b = o->get<platform::Button>();
    ASSERT_NE(b, nullptr) << name << " is not a control";
    b->click();
}

std::string SessionFixture::label(const std::string& name) {
    platform::Object* o = engine().find_any(name);
    // The placeholder names the missing label, so a failed text comparison shows which one was
    // looked for.
    if (!o || !o->get<platform::Text>()) return "<no label " + name + ">";
    return o->get<platform::Text>()->text;
}

}  // namespace testing_support
