#pragma once
// What a first launch writes to the profile: every key with its first-run value.
#include <map>
#include <string>

#include "devices/prefs.hpp"

namespace testing_support {

inline std::map<std::string, platform::PrefValue> first_run_values() {
    std::map<std::string, platform::PrefValue> v = {
        {"firsttime_genaral", 0}, {"level_general", 0}, {"coin", 0},     {"count_monster", 1},
        {"count_warrior", 1},     {"coin_monster", 4},  {"coin_warrior", 4}, {"sound", 1},
        {"vibration", 1},         {"name_server", std::string("none")},   {"ID_server", std::string("none")},
        {"guide_steps", 0},       {"rank_melee", 0},    {"rank_archer", 0}};
    for (int i = 0; i < 15; ++i) {
        v["monster_type" + std::to_string(i)] = i == 2 ? 1 : 0;
        v["warrior_type" + std::to_string(i)] = i == 12 ? 1 : 0;
    }
    // The two units a new player is given cost nothing.
    v["cost_type2"] = 0;
    v["cost_type12"] = 0;
    return v;
}

}  // namespace testing_support
