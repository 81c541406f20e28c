#pragma once
// data/economy.json: the numbers of the coin rules that are data, checked once
// at start (economy/refunds.hpp says what they mean). Every error names the
// file, the entry and the field.
#include <nlohmann/json.hpp>
#include <string>

#include "economy/refunds.hpp"

namespace scenes {

[[nodiscard]] bool parse_economy(const nlohmann::json& j, const std::string& file, economy::SellRule& sell,
                                 std::string& error);

}  // namespace scenes
