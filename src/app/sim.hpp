#pragma once
// The balance simulator: a bot plays the levels through the driver's own
// commands (buy, merge by dragging, fight, go on or retry), much faster than real
// time, and reports how hard each level was.
#include <iosfwd>
#include <string>
#include <vector>

#include "scenes/session.hpp"

namespace app {

struct SimOptions {
    int levels = 20;    // levels to play from the current stored level
    int attempts = 5;   // fights per level before the bot gives up
};

struct LevelReport {
    int level = 0;              // stored level, counted from 0
    int attempts = 0;           // fights played on it
    bool won = false;
    double battle_seconds = 0;  // game time of the last fight
    int earned = 0;             // coins earned by hits in the last fight
    int army = 0;               // sum of the unit levels on the board at the last fight
    int enemies = 0;            // enemy units in the level group
};

// Plays from a booted session; false with a message if the game stops answering
// as the bot expects (the report so far is kept).
bool run_sim(scenes::Session& session, const SimOptions& options, std::vector<LevelReport>& report,
             std::string& error);

// A table, then a chart of the fights needed per level.
void print_report(std::ostream& out, const std::vector<LevelReport>& report);

}  // namespace app
