// The shipped data files: any text is a checked table or a message, never a crash.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "scenes/game_data.hpp"
#include "scenes/unit_data.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return 0;
    std::string error;
    scenes::Config config;
    (void)scenes::parse_config(j, "fuzz.json", config, error);
    scenes::UnitTable units;
    (void)scenes::parse_units(j, "units.json", units, error);
    std::vector<scenes::LevelDef> levels;
    (void)scenes::parse_levels(j, "levels.json", levels, error);
    return 0;
}
