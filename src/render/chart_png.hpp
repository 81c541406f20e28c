#pragma once
// Rasterises a chart picture (app/chart.hpp) in software and writes it as a
// PNG: drawn at twice the size and averaged down, so edges are smooth; text
// through SDL2_ttf with the game's DejaVu faces. No window or GPU is needed.
#include <string>

#include "app/chart.hpp"

namespace render {

[[nodiscard]] bool write_chart_png(const app::chart::Picture& picture, const std::string& path, std::string& error);

}  // namespace render
