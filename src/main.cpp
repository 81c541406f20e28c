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

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "app/driver_state.hpp"
#include "devices/ads_house.hpp"

namespace {
scenes::Session* web_session = nullptr;  // the page's one game, for the test hook below
}

// The browser tests' one window into the game: the driver's `state` object as
// JSON text (where each control is on the reference screen, the board, the
// profile), plus whether a house advert covers the screen, so a test can tap
// where a player would. Read-only.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mb_web_state() {
    static std::string text;
    static app::StateCursor cursor;
    if (!web_session) return "null";
    auto state = app::build_state(*web_session, cursor);
    if (const auto* ads = dynamic_cast<const platform::HouseAds*>(&web_session->ads())) {
        const platform::HouseAdView view = ads->current();
        state["advert"] = {{"showing", view.kind != platform::HouseAdView::none}, {"closable", view.closable}};
    }
    text = state.dump();
    return text.c_str();
}
#endif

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
#ifdef __EMSCRIPTEN__
    // In a page the game is the window, and its profile is the IndexedDB mount
    // the page's script set up (and filled from the browser's storage) before main.
    options->mode = app::Mode::window;
    if (options->session.profile_dir.empty()) options->session.profile_dir = "/profile";
    options->session.developer_keys = false;  // a page is always a player's
#endif
    // Only the window draws: the driver and the simulator skip what is for the eye only.
    options->session.drawn = options->mode == app::Mode::window;
    if (options->mode == app::Mode::sim) return app::run_sim_mode(*options, render::write_chart_png);
#ifdef __EMSCRIPTEN__
    options->session.echo_log = true;  // a page's console is the place; its storage is not
#else
    const bool window = options->mode == app::Mode::window;
    options->session.echo_log = window && options->window.verbose;
    options->session.log_file = window && !options->window.verbose;
#endif

    // A headless script that is a recorded session sets what the session starts with.
    std::ifstream script;
    app::Replay replay;
    if (options->mode == app::Mode::headless && !options->script.empty()) {
        if (!app::open_script(options->script, script, error)) {
            std::cerr << "merge-battle: script " << error << '\n';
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

#ifdef __EMSCRIPTEN__
    web_session = &session;
#endif
    if (options->mode == app::Mode::window) return render::run_window(session, options->window);

    replay.restore_profile(session);
    session.boot();
    app::Driver driver(session, std::cout);
    if (options->script.empty()) return driver.run(std::cin);
    return driver.run(script);
}
