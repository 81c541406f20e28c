#pragma once
// What every benchmark of the running game does first: a session with an
// in-memory profile, booted, and stepped into the level scene.
#include <benchmark/benchmark.h>

#include <string>

#include "scenes/session.hpp"

namespace bench {

// Reads the data files and boots; false (the benchmark skipped with the reason) if
// the data files cannot be read.
inline bool boot_session(scenes::Session& session, benchmark::State& state) {
    std::string error;
    if (!session.init(error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    session.boot();
    return true;
}

// Steps past the splash until "levels" is loaded, then `frames` more.
inline void enter_levels(platform::Engine& e, int frames) {
    while (e.active_scene_name() != "levels") e.step();
    for (int i = 0; i < frames; ++i) e.step();
}

}  // namespace bench
