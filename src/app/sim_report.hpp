#pragma once
// What the simulator reports: the records of every seed summed up per level,
// printed as a table with a summary, and the text form in which a worker
// process hands its records to the parent.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/sim.hpp"

namespace app {

// One level over every seed that reached it.
struct LevelRow {
    int level = 0;                 // counted from 1
    int played = 0;                // seeds that reached the level
    int cleared = 0;               // of those, seeds that won it
    int first_wins = 0;            // seeds that won it at the first fight
    double mean_fights = 0;        // fights to clear, over the seeds that cleared it
    int most_fights = 0;           // the most fights any seed played on it
    int fights = 0;                // every fight played on it, over the seeds
    double median_seconds = 0;     // median length of every fight played on it, game seconds
    double mean_earned = 0;        // coins earned on it, mean over the seeds that reached it
    int top_melee = 0;             // strongest melee level on the board (median over seeds)
    int top_archer = 0;            // strongest archer level on the board (median over seeds)
    double mean_coins_left = 0;    // balance on leaving it
    int enemies = 0;               // enemy units in its group
};

struct SimSummary {
    int seeds = 0;
    int levels = 0;               // levels asked for (the table stops where every seed stopped)
    int cleared_by_all = 0;       // levels of the table that every seed cleared
    int fights = 0;               // fights played on the table's levels, over every seed
    int most_fights = 0;          // on one level by one seed
    int most_fights_level = 0;
    int first_stall = 0;          // lowest level some seed did not clear (0: none)
    double worst_step = 0;        // largest mean fights of a level over the level before's
    int worst_step_level = 0;
    double longest_median = 0;    // median fight length, longest and shortest over levels from 5 on
    double shortest_median = 0;
};

// Per-level rows for levels first..last of the options, from the records of
// every seed (in seed order).
[[nodiscard]] std::vector<LevelRow> summarise(const std::vector<std::vector<LevelRecord>>& seeds,
                                              const SimOptions& options, int fps);
[[nodiscard]] SimSummary summary_of(const std::vector<LevelRow>& rows, int seeds, const SimOptions& options);

void print_table(std::ostream& out, const std::vector<LevelRow>& rows, const SimSummary& summary,
                 const SimOptions& options);

// A worker's records, one line each, and back; nullopt on a malformed line.
void write_records(std::ostream& out, const std::vector<LevelRecord>& records);
[[nodiscard]] std::optional<std::vector<LevelRecord>> read_records(const std::string& text);

}  // namespace app
