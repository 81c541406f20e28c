#include "savecode/save_keys.hpp"

#include <vector>

namespace savecode {

namespace {

constexpr std::int32_t kTop = std::numeric_limits<std::int32_t>::max();
constexpr int kSlots = 15;            // board cells
constexpr std::int32_t kTopMelee = 10;  // the highest unit level of each kind
constexpr std::int32_t kTopArcher = 9;
constexpr std::int32_t kTopRank = 1000;  // the most ranks any track can hold (economy::kMaxRank)

std::vector<KeyRow> rows() {
    std::vector<KeyRow> r = {
        // Only its presence matters; without it the next start writes a new game's defaults.
        {.name = "firsttime_genaral", .required = true},
        {.name = "level_general", .min = 0, .max = kTop},
        {.name = "coin", .min = 0, .max = kTop},
        {.name = "count_monster", .min = 1, .max = kTopMelee},
        {.name = "count_warrior", .min = 1, .max = kTopArcher},
        {.name = "coin_monster", .min = 0, .max = kTop},
        {.name = "coin_warrior", .min = 0, .max = kTop},
        // The switches: the game reads any value (only 1 is on for effects).
        {.name = "sound"},
        {.name = "vibration"},
    };
    for (int i = 0; i < kSlots; ++i) r.push_back({.name = "monster_type" + std::to_string(i), .min = 0, .max = kTopMelee});
    for (int i = 0; i < kSlots; ++i) r.push_back({.name = "warrior_type" + std::to_string(i), .min = 0, .max = kTopArcher});
    r.push_back({.name = "guide_steps", .min = 0, .max = kTop});  // a mask of finished steps
    r.push_back({.name = "music"});
    // What each slot's unit cost (absent: unknown, as in a save from before).
    for (int i = 0; i < kSlots; ++i) r.push_back({.name = "cost_type" + std::to_string(i), .min = 0, .max = kTop});
    // The training ranks; the profile reads any stored rank as the nearest of 0..1000.
    r.push_back({.name = "rank_melee", .min = 0, .max = kTopRank});
    r.push_back({.name = "rank_archer", .min = 0, .max = kTopRank});
    // New keys go here, at the end.
    return r;
}

}  // namespace

std::span<const KeyRow> save_keys() {
    static const std::vector<KeyRow> table = rows();
    return table;
}

std::span<const std::string> device_keys() {
    static const std::vector<std::string> keys = {"name_server", "ID_server"};
    return keys;
}

}  // namespace savecode
