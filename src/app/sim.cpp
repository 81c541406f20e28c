#include "app/sim.hpp"

#include "app/sim_bot.hpp"

namespace app {

const char* strategy_name(Strategy s) {
    switch (s) {
        case Strategy::patient: return "patient";
        case Strategy::melee: return "melee";
        case Strategy::archers: return "archers";
        case Strategy::eager: return "eager";
    }
    return "patient";
}

bool run_sim(scenes::Session& session, const SimOptions& options, std::vector<LevelRecord>& records,
             std::string& error) {
    Bot bot(session, options);
    if (!bot.start()) {
        error = bot.error();
        return false;
    }
    for (int level = session.prefs().get_int("level_general") + 1; level <= options.last_level; ++level) {
        LevelRecord r;
        const bool ok = bot.play_level(r);
        if (!ok) {
            error = bot.error();
            return false;
        }
        if (r.level != level) {
            error = "level " + std::to_string(level) + " was won but level " + std::to_string(r.level) + " came next";
            return false;
        }
        records.push_back(std::move(r));
        // The stop rule: a level the bot could not win in --give-up fights ends the seed.
        if (!records.back().won) return true;
    }
    return true;
}

}  // namespace app
