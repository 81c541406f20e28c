#pragma once
// The shipped data files (data/*.json), checked once at start. A missing file,
// bad JSON or a field out of range stops the game before its first frame with a
// message that names the file, the entry and the field; a file past its size
// or nesting limit (devices/limits.hpp), one that names the limit.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "devices/ads_house.hpp"
#include "economy/refunds.hpp"
#include "economy/training.hpp"
#include "scenes/unit_data.hpp"

namespace scenes {

// The house-ad service's settings, read from the "ads" entry.
using AdsConfig = platform::HouseAdSettings;

struct Config {
    std::string privacy_policy_url;
    std::string more_games_url;
    std::string jsonURL;
    std::string probe_url;
    std::string store_details_url;
    AdsConfig ads;
};

struct GameData {
    Config config;
    nlohmann::json config_override;  // the override object as read; null without one (a recording notes it)
    nlohmann::json units;   // data/units.json, read by the level scene's builder
    nlohmann::json levels;  // data/levels.json
    UnitTable unit_table;              // units.json, checked
    std::vector<LevelDef> level_defs;  // levels.json, checked
    economy::SellRule sell_rule;       // economy.json, "sell"
    economy::Training training;        // training.json, checked against the unit table
};

// Where the configuration override comes from: a file (--config), or its text
// in memory (a replay's recorded one), which takes the file's place. Neither: none.
struct ConfigOverride {
    std::filesystem::path file;
    std::string text;
};

// Reads config.json (then the override, if any, whose members replace the
// shipped ones) and the other data files.
[[nodiscard]] std::optional<GameData> load_game_data(const std::filesystem::path& data_dir,
                                                     const ConfigOverride& config_override, std::string& error);

// Fills a Config from a parsed object; `file` names it in messages.
[[nodiscard]] bool parse_config(const nlohmann::json& j, const std::string& file, Config& out, std::string& error);

}  // namespace scenes
