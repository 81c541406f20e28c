#pragma once
// The balance simulator: a bot plays the levels through the driver's own
// commands (buy, merge by dragging, fight, go on or retry), much faster than real
// time, and reports how hard each level was. One seed is one player's road from
// the first level; several seeds are played by worker processes (sim_jobs.hpp)
// and summed up into one table per level (sim_report.hpp).
#include <string>
#include <vector>

#include "scenes/session.hpp"

namespace app {

// How the bot spends its coins; every strategy merges every pair it can.
enum class Strategy {
    patient,  // buys the cheaper kind until the board is full or the coins run out, then merges
    melee,    // buys melee units only
    archers,  // buys archers only
    eager,    // like patient, but merges after every purchase, so freed cells are bought again at once
};

[[nodiscard]] const char* strategy_name(Strategy s);

struct SimOptions {
    int first_level = 1;  // first level in the table, counted from 1; the bot still plays from its stored level
    int last_level = 20;  // last level played, counted from 1
    int attempts = 5;     // fights per level before the bot gives up (and stops)
    int seeds = 1;        // seeds played: --seed, --seed + 1, ...
    int jobs = 1;         // worker processes at a time
    Strategy strategy = Strategy::patient;
    bool ads = false;     // takes a rewarded video whenever it could: to buy a unit it cannot pay, and the spin
    std::string chart;    // writes CHART.svg and CHART.png; empty: no chart
    bool worker = false;  // prints one seed's raw records for a parent process instead of the table
};

// One seed's play of one level.
struct LevelRecord {
    int level = 0;                  // counted from 1
    bool won = false;
    std::vector<long> fight_frames;  // length of each fight played on it, in frames
    long long earned = 0;           // coins earned on it: hits in every fight, and the spin with ads
    int top_melee = 0;              // strongest melee level on the board at the last fight (0: none)
    int top_archer = 0;             // strongest archer level on the board at the last fight
    long long coins_left = 0;       // balance when the bot left the level
    int enemies = 0;                // enemy units in the level group
};

// Plays one seed from a booted session, from its stored level up to
// options.last_level, stopping at a level not won in options.attempts fights;
// false with a message if the game stops answering as the bot expects (the
// records so far are kept).
bool run_sim(scenes::Session& session, const SimOptions& options, std::vector<LevelRecord>& records,
             std::string& error);

}  // namespace app
