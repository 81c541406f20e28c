#pragma once
// `merge-battle sim`: plays the seeds (in this process for one seed, else in
// worker processes), prints the table and draws the chart.
#include <functional>
#include <string>

#include "app/chart.hpp"
#include "app/options.hpp"

namespace app {

// Writes a chart picture as PNG: the renderer's rasteriser, handed in by main.
using PngWriter = std::function<bool(const chart::Picture&, const std::string& path, std::string& error)>;

// The exit status: 0, or 2 after a message on standard error.
[[nodiscard]] int run_sim_mode(Options options, const PngWriter& write_png);

}  // namespace app
