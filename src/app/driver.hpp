#pragma once
// The headless driver: runs the real game from a line-oriented script and prints
// observable state as JSON lines. Its commands and names are a contract that
// tests, replays, bots and tools rely on: extend them, never rename them.
#include <iosfwd>
#include <string>

#include <functional>

#include "app/driver_state.hpp"
#include "runtime/pointer_router.hpp"
#include "runtime/ui_scene.hpp"
#include "scenes/session.hpp"

namespace app {

class Driver {
public:
    Driver(scenes::Session& session, std::ostream& out);

    // Runs every line; returns the exit status (0, or 2 on a malformed line,
    // after printing {"error": "line N: ..."} to `out` and a message to stderr).
    int run(std::istream& script);

    // Runs one line; false with a message (without the "line N: " prefix) when
    // the line is malformed. Blank lines and comments succeed.
    bool execute(const std::string& line, std::string& error);

private:
    bool run_frames(long n);
    bool run_until(const std::function<bool()>& done, double seconds, const std::string& what, std::string& error);
    void print_state();
    // Raw pointer events go through the window's router: a press on a shown
    // control belongs to it (clicked on a release over it), any other to the board.
    const platform::UiScene& ui_now();
    void pointer_down(glm::vec2 p);
    void pointer_move(glm::vec2 p);
    void pointer_up();
    // Screen point of a board cell's anchor, through the scene camera.
    bool cell_point(int slot, float& x, float& y, std::string& error);
    bool off_board_point(float& x, float& y, std::string& error);

    scenes::Session& session_;
    std::ostream& out_;
    StateCursor cursor_;
    platform::PointerRouter pointer_;
    platform::UiScene ui_;
    glm::vec2 last_pointer_{0.0f};
};

}  // namespace app
