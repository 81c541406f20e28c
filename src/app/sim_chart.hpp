#pragma once
// The simulator's chart: difficulty against level. Top, the fights each level
// took to clear (a bar per level, coloured by the most fights any seed needed,
// the limit of three fights dashed, every tenth "boss" level shaded); middle,
// the median fight length against the band of 8 to 40 s; bottom, the
// strongest melee unit and archer the bot had on the board.
#include <vector>

#include "app/chart.hpp"
#include "app/sim_report.hpp"

namespace app {

[[nodiscard]] chart::Picture difficulty_chart(const std::vector<LevelRow>& rows, const SimSummary& summary,
                                              const SimOptions& options);

}  // namespace app
