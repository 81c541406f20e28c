// The command line: any arguments (one per line of the input) give options
// within their stated ranges or a one-line message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/options.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    std::string error;
    const auto o = app::parse_options(args, error);
    if (!o) {
        if (error.empty() || error.find('\n') != error.npos) std::abort();
        return 0;
    }
    if (o->session.fps < 1 || o->session.fps > 1000) std::abort();
    // A player's window never has the developer keys: only the driver and --dev.
    if (o->session.developer_keys && o->mode != app::Mode::headless && !o->window.dev) std::abort();
    if (!(o->window.screenshot_after >= 0 && o->window.screenshot_after <= 3600)) std::abort();
    if (o->window.width < 64 || o->window.width > 8192 || o->window.height < 64 || o->window.height > 8192) std::abort();
    const app::SimOptions& sim = o->sim;
    if (sim.first_level < 1 || sim.last_level < sim.first_level || sim.last_level > 100000) std::abort();  // the table's reach
    for (int count : {sim.attempts, sim.seeds, sim.jobs})
        if (count < 1 || count > 1000) std::abort();
    return 0;
}
