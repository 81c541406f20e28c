#pragma once
// data/training.json: the two training tracks (economy/training.hpp), checked
// once at start, field by field, and against the unit table: a track's last
// rank may not take its kind's strongest unit past the stat cap. Every error
// names the file, the entry and the field.
#include <nlohmann/json.hpp>
#include <string>

#include "economy/training.hpp"
#include "scenes/unit_data.hpp"

namespace scenes {

[[nodiscard]] bool parse_training(const nlohmann::json& j, const std::string& file, const UnitTable& units,
                                  economy::Training& out, std::string& error);

}  // namespace scenes
