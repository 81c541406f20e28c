#pragma once
// What the simulator reports: the records of every seed summed up per level
// and printed as a table with a summary (the chart draws the same rows).
#include <iosfwd>
#include <vector>

#include "app/sim.hpp"

namespace app {

// One level over every seed that reached it.
struct LevelRow {
    int level = 0;                   // counted from 1
    int played = 0;                  // seeds that reached the level
    int cleared = 0;                 // of those, seeds that won it within options.attempts fights
    int first_wins = 0;              // seeds that won it at the first fight
    double mean_fights = 0;          // fights played on it, mean over the seeds that reached it
    int most_fights = 0;             // the most fights any seed played on it
    int fights = 0;                  // every fight played on it, over the seeds
    double median_seconds = 0;       // median length of every fight played on it, game seconds
    double mean_level_seconds = 0;   // game and handling seconds on it, mean over the seeds
    double mean_handling_seconds = 0;
    double median_coin_ratio = 0;    // coins at its start over the cheaper unit price (median over seeds)
    double mean_earned = 0;          // coins earned on it, mean over the seeds that reached it
    int top_melee = 0;               // strongest melee level on the board (median over seeds)
    int top_archer = 0;              // strongest archer level on the board (median over seeds)
    double mean_coins_left = 0;      // balance on leaving it
    int locked = 0;                  // seeds whose board was full with no pair at its last fight
    int enemies = 0;                 // enemy units in its group
};

struct SimSummary {
    int seeds = 0;
    int levels = 0;               // levels asked for (the table stops where every seed stopped)
    int cleared_by_all = 0;       // levels of the table that every seed cleared within the attempts
    int walls = 0;                // levels of a seed not cleared within the attempts, over every seed
    int first_wall = 0;           // lowest such level (0: none)
    int gave_up = 0;              // seeds that stopped at a level not won in --give-up fights
    int locked = 0;               // levels of a seed that ended with a locked board, over every seed
    int fights = 0;               // fights played on the table's levels, over every seed
    int most_fights = 0;          // on one level by one seed
    int most_fights_level = 0;
    double worst_step = 0;        // largest mean fights of a level over the level before's
    int worst_step_level = 0;
    double longest_median = 0;    // median fight length, longest and shortest over levels from 5 on
    double shortest_median = 0;
};

// Per-level rows for levels first..last of the options, from the records of
// every seed (in seed order).
[[nodiscard]] std::vector<LevelRow> summarise(const std::vector<std::vector<LevelRecord>>& seeds,
                                              const SimOptions& options);
[[nodiscard]] SimSummary summary_of(const std::vector<LevelRow>& rows,
                                    const std::vector<std::vector<LevelRecord>>& seeds, const SimOptions& options);

void print_table(std::ostream& out, const std::vector<LevelRow>& rows, const SimSummary& summary,
                 const SimOptions& options);

}  // namespace app
