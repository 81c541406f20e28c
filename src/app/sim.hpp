#pragma once
// The balance simulator: a bot plays the levels as a person would, through
// the driver's own commands (buy, merge by dragging, fight, retry or go on),
// much faster than real time, and records how each level went. One seed is
// one player's road from the first level; several seeds are played by worker
// processes (sim_jobs.hpp). The records are the one source of every report:
// the JSON lines of --json (sim_record.hpp), the table (sim_report.hpp) and
// the chart (sim_chart.hpp).
#include <cstdint>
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
    int attempts = 5;     // a level not won within this many fights is a wall
    int give_up = 20;     // fights on one level after which the bot stops the seed (at least `attempts`)
    int seeds = 1;        // seeds played: --seed, --seed + 1, ...
    int jobs = 1;         // worker processes at a time
    Strategy strategy = Strategy::patient;
    bool ads = false;     // one rewarded video a level for a unit it cannot pay, and the reward spin's
    std::string chart;    // writes CHART.svg and CHART.png; empty: no chart
    std::string json;     // writes the records to this file, one JSON object a line; empty: none
    bool worker = false;  // prints one seed's records for a parent process instead of the table
};

// One seed's play of one level: what a person would have seen and done.
struct LevelRecord {
    int level = 0;                     // counted from 1
    std::uint64_t seed = 0;
    bool won = false;                  // won at its last fight (false: the bot gave up there)
    std::vector<double> fight_seconds;  // each fight, from the Fight tap to its result, game s
    double game_seconds = 0;           // every fight and result sequence up to the next board, game s
    double handling_seconds = 0;       // the player's own time: purchases, merges, videos (sim_bot.hpp)
    int purchases = 0;                 // units bought, with coins or by video
    int merges = 0;
    int sells = 0;                     // units sold on the sell zone
    int upgrades = 0;                  // training ranks bought
    int videos = 0;                    // rewarded videos watched: for a purchase and for the spin
    long long coins_start = 0;         // balance when the level first showed
    long long cheaper_price = 0;       // the lower of the two unit prices then
    int top_melee = 0;                 // strongest melee level on the board at the last fight (0: none)
    int top_archer = 0;                // strongest archer level on the board at the last fight
    bool locked = false;               // the board at the last fight was full with no pair to merge
    long long earned = 0;              // coins earned on it: hits in every fight, and the spin with ads
    long long coins_left = 0;          // balance when the bot left the level
    int enemies = 0;                   // enemy units in the level group

    [[nodiscard]] int fights() const { return static_cast<int>(fight_seconds.size()); }
    [[nodiscard]] bool won_first() const { return won && fights() == 1; }
    // Won within `attempts` fights: not a wall.
    [[nodiscard]] bool cleared(int attempts) const { return won && fights() <= attempts; }
};

// Plays one seed from a booted session, from its stored level up to
// options.last_level. A level not won within options.give_up fights ends the
// seed: its record is the last. False with a message if the game stops
// answering as the bot expects (the records so far are kept).
bool run_sim(scenes::Session& session, const SimOptions& options, std::vector<LevelRecord>& records,
             std::string& error);

}  // namespace app
