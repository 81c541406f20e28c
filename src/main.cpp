// merge-battle: the window (default), the headless driver, the simulator.
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/driver.hpp"
#include "app/options.hpp"
#include "app/recording.hpp"
#include "app/sim_main.hpp"
#include "render/chart_png.hpp"
#include "render/window.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = app::parse_options(args, error);
    if (!options) {
        std::cerr << error << '\n';
        return 2;
    }
    if (options->mode == app::Mode::help) {
        std::cout << app::usage_text();
        return 0;
    }
    if (options->mode == app::Mode::sim) return app::run_sim_mode(*options, render::write_chart_png);
    options->session.echo_log = options->mode == app::Mode::window;

    // A headless script that is a recorded session sets what the session starts with.
    std::ifstream script;
    app::Replay replay;
    if (options->mode == app::Mode::headless && !options->script.empty()) {
        script.open(options->script, std::ios::binary);
        if (!script) {
            std::cerr << "merge-battle: cannot read the script " << options->script << '\n';
            return 2;
        }
        if (!replay.prepare(script, options->session, error)) {
            std::cerr << "merge-battle: " << options->script << ": " << error << '\n';
            return 2;
        }
    }
    scenes::Session session(options->session);
    if (!session.init(error)) {
        std::cerr << "merge-battle: " << error << '\n';
        return 2;
    }

    if (options->mode == app::Mode::window) return render::run_window(session, options->window);

    replay.restore_profile(session);
    session.boot();
    app::Driver driver(session, std::cout);
    if (options->script.empty()) return driver.run(std::cin);
    return driver.run(script);
}
