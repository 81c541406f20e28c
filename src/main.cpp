// merge-battle: the window (default), the headless driver, the simulator.
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/driver.hpp"
#include "app/options.hpp"
#include "app/sim.hpp"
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
    options->session.echo_log = options->mode == app::Mode::window;
    // The simulator never touches the player's own save unless given a profile.
    if (options->mode == app::Mode::sim && options->session.profile_dir.empty()) options->session.memory_prefs = true;
    scenes::Session session(options->session);
    if (!session.init(error)) {
        std::cerr << "merge-battle: " << error << '\n';
        return 2;
    }

    if (options->mode == app::Mode::window) return render::run_window(session, options->window);

    session.boot();
    if (options->mode == app::Mode::sim) {
        std::vector<app::LevelReport> report;
        const bool ok = app::run_sim(session, options->sim, report, error);
        app::print_report(std::cout, report);
        if (!ok) {
            std::cerr << "merge-battle: sim stopped: " << error << '\n';
            return 2;
        }
        return 0;
    }
    app::Driver driver(session, std::cout);
    if (options->script.empty()) return driver.run(std::cin);
    std::ifstream script(options->script);
    if (!script) {
        std::cerr << "merge-battle: cannot read the script " << options->script << '\n';
        return 2;
    }
    return driver.run(script);
}
