/*
 * Reads the melee and archer training tracks out of parsed JSON and checks them. parse_training
 * runs parse_track for melee, then for archer, and stops at the first failure with its message in
 * `error`. Values are written to `out` as they are read, so after a false return it may be partly
 * filled and must not be used. The unit table has to be loaded first, since the rank limit is
 * worked out from it.
 */
#include "scenes/training_data.hpp"

#include <algorithm>
#include <climits>
#include <cmath>

#include "scenes/data_fields.hpp"

namespace scenes {

namespace {

using nlohmann::json;

// The largest health and the largest damage of a kind's rows.
economy::UnitNumbers strongest(const std::vector<UnitStats>& rows) {
    // Each maximum is taken on its own, so the two may come from different rows: (100, 30) and
    // (80, 50) give 100 and 50. No rows give 0 and 0.
    economy::UnitNumbers s{.health = 0, .damage = 0};
    for (const UnitStats& r : rows) {
        s.health = std::max(s.health, r.health);
        s.damage = std::max(s.damage, r.damage);
    }
    return s;
}

bool parse_track(const json& j, const char* key, const std::string& file, const std::vector<UnitStats>& rows,
                 economy::TrainingTrack& out, std::string& error) {
    const std::string where = file + ": entry \"" + key + "\"";
    auto it = j.find(key);
    if (it == j.end() || !it->is_object()) {
        error = where + " must be an object";
        return false;
    }
    double growth = 1;
    if (!int_field(*it, "share_percent", where, 1, 100, out.share_percent, error) ||
        !int_field(*it, "first_price", where, 1, INT_MAX, out.first_price, error) ||
        !number_field(*it, "price_growth", where, 1, 10, growth, error) ||
        !int_field(*it, "last_rank", where, 0, economy::kMaxRank, out.last_rank, error))
        return false;
    // Kept in thousandths, so the file must say no more than that.
    const double permille = growth * 1000;
    // 1.35 times 1000 may miss 1350 by a rounding error, which the tolerance lets through; 1.3505
    // gives 1350.5, is 0.5 off and is refused.
    if (std::abs(permille - std::round(permille)) > 1e-6) {
        error = where + ": field \"price_growth\" must be given in thousandths (1.35, not 1.3505)";
        return false;
    }
    out.price_growth_permille = static_cast<int>(std::round(permille));
    // Works on `out` itself, so it has to come after the track's fields are filled in.
    const int within = economy::last_rank_within_caps(out, strongest(rows));
    if (out.last_rank > within) {
        error = where + ": field \"last_rank\" must be a whole number from 0 to " + std::to_string(within) +
                ": a higher rank takes the kind's strongest unit in units.json past " +
                std::to_string(economy::kStatCap) + " health or damage";
        return false;
    }
    return true;
}

}  // namespace

bool parse_training(const json& j, const std::string& file, const UnitTable& units, economy::Training& out,
                    std::string& error) {
    if (!j.is_object()) {
        error = file + ": must be a JSON object";
        return false;
    }
    return parse_track(j, "melee", file, units.melee, out.melee, error) &&
           parse_track(j, "archer", file, units.archer, out.archer, error);
}

}  // namespace scenes
