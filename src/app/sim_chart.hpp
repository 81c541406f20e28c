#pragma once
// The simulator's chart: the per-level rows against the balancing targets, in
// four panels over the levels (every tenth, "boss", level shaded). The fights
// each level took (a bar per level, coloured by the most any seed played, the
// wall dashed); the time per level with handling and the median fight length,
// with the targets of levels 1-10 and 91-100; coins at level start over the
// cheaper unit price, on a log scale against 1-5 and 10; and the strongest
// melee unit and archer on the board, with the levels where a board locked.
#include <vector>

#include "app/chart.hpp"
#include "app/sim_report.hpp"

namespace app {

[[nodiscard]] chart::Picture difficulty_chart(const std::vector<LevelRow>& rows, const SimSummary& summary,
                                              const SimOptions& options);

}  // namespace app
