#include "app/sim_main.hpp"

#include <fstream>
#include <iostream>

#include "app/sim_chart.hpp"
#include "app/sim_jobs.hpp"
#include "app/sim_record.hpp"
#include "app/sim_report.hpp"

namespace app {

namespace {

// One seed in this process; false with a message.
bool play_here(const Options& options, std::vector<LevelRecord>& records, std::string& error) {
    scenes::Session session(options.session);
    if (!session.init(error)) return false;
    session.boot();
    if (run_sim(session, options.sim, records, error)) return true;
    // The records gathered before the stop stay in the caller's list, so they can still be
    // reported.
    error = "sim stopped: " + error;
    return false;
}

bool write_chart(const std::vector<LevelRow>& rows, const SimSummary& summary, const SimOptions& sim,
                 const PngWriter& write_png, std::string& error) {
    const chart::Picture picture = difficulty_chart(rows, summary, sim);
    const std::string svg_path = sim.chart + ".svg";
    std::ofstream svg(svg_path, std::ios::binary);
    // The flush brings out write errors that would otherwise stay hidden in the stream's buffer.
    if (!(svg << chart::to_svg(picture)) || !svg.flush()) {
        error = "cannot write " + svg_path;
        return false;
    }
    return write_png(picture, sim.chart + ".png", error);
}

// Every seed's records, in seed order, as the lines of --json.
bool write_json(const std::vector<std::vector<LevelRecord>>& seeds, const SimOptions& sim, std::string& error) {
    std::ofstream out(sim.json, std::ios::binary);
    for (const auto& records : seeds) write_records(out, records, sim);
    if (out.flush()) return true;
    error = "cannot write " + sim.json;
    return false;
}

}  // namespace

int run_sim_mode(Options options, const PngWriter& write_png) {
    // The simulator never touches the player's own save unless given a profile.
    if (options.session.profile_dir.empty()) options.session.memory_prefs = true;
    std::string error;
    std::vector<std::vector<LevelRecord>> seeds(1);
    bool ok = true;
    if (options.sim.worker || (options.sim.seeds == 1 && options.sim.jobs == 1)) {
        ok = play_here(options, seeds[0], error);
        if (options.sim.worker) {
            write_records(std::cout, seeds[0], options.sim);
            if (!ok) std::cerr << "merge-battle: seed " << options.session.seed << ": " << error << '\n';
            return ok ? 0 : 2;
        }
    } else {
        ok = run_workers(options.sim, options.session, seeds, error);
    }
    // A seed that stopped early still shows the levels it played. The table,
    // the records file and the chart all come from these records.
    const std::vector<LevelRow> rows = summarise(seeds, options.sim);
    const SimSummary summary = summary_of(rows, seeds, options.sim);
    print_table(std::cout, rows, summary, options.sim);
    if (!options.sim.json.empty()) {
        std::string json_error;
        if (!write_json(seeds, options.sim, json_error)) {
            error = ok ? json_error : error + "; " + json_error;
            ok = false;
        }
    }
    if (ok && !options.sim.chart.empty()) ok = write_chart(rows, summary, options.sim, write_png, error);
    if (!ok) {
        std::cerr << "merge-battle: " << error << '\n';
        return 2;
    }
    return 0;
}

}  // namespace app
