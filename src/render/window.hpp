#pragma once
// The window front end: runs the game in an SDL2 window with OpenGL.
#include "app/window_options.hpp"
#include "scenes/session.hpp"

namespace render {

using app::WindowOptions;

// Runs until the player closes the window (or the screenshot is written);
// returns the process exit status. The session is initialised, not booted.
int run_window(scenes::Session& session, const WindowOptions& options);

}  // namespace render
