#pragma once
// Runs the real game in-process: a Session with an in-memory profile (or a
// temporary one), stepped frame by frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "runtime/ui.hpp"
#include "scenes/session.hpp"
#include "support/temp_dir.hpp"

namespace testing_support {

// The one temporary-directory helper of the tests.
using TempDir = testsupport::TempDir;

class SessionFixture : public ::testing::Test {
protected:
    // Builds the session (memory profile unless options say otherwise); `before_boot`
    // may seed the profile.
    void start(scenes::SessionOptions options = {.memory_prefs = true});
    void boot();
    // Steps until the level scene has run its first frame.
    void enter_levels();
    void step(int frames = 1);
    void wait(double seconds);

    platform::Engine& engine() { return session->engine(); }
    platform::Prefs& prefs() { return session->prefs(); }
    platform::Object& shown(const std::string& name);  // fails the test if not shown
    bool is_shown(const std::string& name) { return engine().find(name) != nullptr; }
    void tap(const std::string& name);
    std::string label(const std::string& name);

    std::unique_ptr<scenes::Session> session;
};

}  // namespace testing_support
