/*
 * Fills the sell rule from the "sell" object of a parsed JSON file and stops at the first fault.
 * The fields are rows of one table, so a single loop checks them alike and writes each through its
 * pointer.
 */
#include "scenes/economy_data.hpp"

namespace scenes {

bool parse_economy(const nlohmann::json& j, const std::string& file, economy::SellRule& sell, std::string& error) {
    if (!j.is_object()) {
        error = file + ": must be a JSON object";
        return false;
    }
    const auto entry = j.find("sell");
    const std::string where = file + ": entry \"sell\"";
    // The end test must come first: an end iterator may not be dereferenced.
    if (entry == j.end() || !entry->is_object()) {
        error = where + " must be an object";
        return false;
    }
    const struct {
        const char* key;
        int lo, hi;
        int* out;
    } fields[] = {{"refund_percent", 0, 100, &sell.refund_percent},
                  // Melee units reach level 10; a rule that never asks would let a drop lose any unit.
                  {"confirm_level", 1, 10, &sell.confirm_level}};
    // Rows are written as they pass, so a fault in `confirm_level` leaves `refund_percent` already
    // changed. Callers must drop the rule on false.
    for (const auto& f : fields) {
        const auto it = entry->find(f.key);
        if (it == entry->end()) {
            error = where + ": field \"" + f.key + "\" is missing";
            return false;
        }
        if (!it->is_number_integer() || it->get<long long>() < f.lo || it->get<long long>() > f.hi) {
            error = where + ": field \"" + f.key + "\" must be a whole number from " + std::to_string(f.lo) + " to " +
                    std::to_string(f.hi);
            return false;
        }
        *f.out = it->get<int>();
    }
    return true;
}

}  // namespace scenes
