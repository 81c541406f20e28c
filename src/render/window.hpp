#pragma once
// The window front end: runs the game in an SDL2 window with OpenGL.
#include <filesystem>

#include "scenes/session.hpp"

namespace render {

struct WindowOptions {
    int width = 540;   // initial window size in pixels (portrait)
    int height = 960;
    std::filesystem::path screenshot;  // non-empty: screenshot mode
    double screenshot_after = 0.0;     // game seconds rendered before the picture
    std::filesystem::path script;      // driver script applied before (screenshot mode)
    std::filesystem::path record;      // non-empty: the session is recorded here as a replayable script
};

// Runs until the player closes the window (or the screenshot is written);
// returns the process exit status. The session is initialised, not booted.
int run_window(scenes::Session& session, const WindowOptions& options);

}  // namespace render
