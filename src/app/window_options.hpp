#pragma once
// The window's flags as the command line reads them. They live with the command
// line, below the window, so that the options never include the window.
#include <filesystem>

namespace app {

struct WindowOptions {
    int width = 540;   // initial window size in pixels (portrait)
    int height = 960;
    std::filesystem::path screenshot;  // non-empty: screenshot mode
    double screenshot_after = 0.0;     // game seconds rendered before the picture
    bool verbose = false;              // log to standard error instead of the profile's log file
    bool readout = false;              // the screenshot shows the frame-time overlay
    bool dev = false;                  // --dev: the developer keys work (see SessionOptions::developer_keys)
    std::filesystem::path script;      // driver script applied before (screenshot mode)
    std::filesystem::path record;      // non-empty: the session is recorded here as a replayable script
    double run_for = 0.0;              // > 0: the window closes itself after this many real seconds
    std::filesystem::path frame_log;   // non-empty: each drawn frame's timing is written here on close
};

}  // namespace app
