// The shipped data files: any text is a checked table or a message, never a
// crash, and a table that loads holds only values the game can play with.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "devices/json_read.hpp"
#include "scenes/economy_data.hpp"
#include "scenes/game_data.hpp"
#include "scenes/training_data.hpp"
#include "scenes/unit_data.hpp"

namespace {

// Aborts instead of using assert, so the checks still hold in a build with NDEBUG, and the fuzzer
// records the input as a crash.
void check(bool ok) {
    if (!ok) std::abort();
}

// Both ends are inclusive; NaN and the infinities fail whatever the bounds.
bool within(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

void check_units(const std::vector<scenes::UnitStats>& table, std::size_t count) {
    check(table.size() == count);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const scenes::UnitStats& s = table[i];
        // Rows are in level order without gaps: index 0 holds level 1, index 9 level 10.
        check(s.level == static_cast<int>(i) + 1);
        check(s.health >= 1 && s.damage >= 1);  // every fight can end
        check(within(s.time_between_hit, 0.05, 60) && within(s.arrow_draw, 0, 60) && within(s.arrow_release, 0, 60));
        check(s.hit_coin >= 0);
        // Asks for 1 << 20 (1,048,576) from every row, so arithmetic that wrapped to zero or below
        // would show up here.
        const scenes::UnitStats far = scenes::raised_stats(table, static_cast<int>(i) + 1, 1 << 20);
        check(far.health >= 1 && far.damage >= 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    // Text that is not JSON ends the run here. Anything else goes to each parser below in turn,
    // whatever kind of file it resembles.
    const auto parsed = platform::parse_json(text, error);
    if (!parsed) return 0;
    const nlohmann::json& j = *parsed;
    scenes::Config config;
    if (scenes::parse_config(j, "config.json", config, error)) {
        const auto& a = config.ads;
        check(within(a.rewarded_seconds, 0.5, 120) && within(a.interstitial_seconds, 0.5, 120));
        check(a.interstitial_free_levels >= 0 && a.interstitial_free_levels <= 1000);
        check(within(a.interstitial_gap_seconds, 0, 3600));
    } else {
        check(!error.empty());
    }
    scenes::UnitTable units;
    // Without this, a message left by an earlier parser would hide a later one that fails without
    // giving a reason.
    error.clear();
    if (scenes::parse_units(j, "units.json", units, error)) {
        check_units(units.melee, 10);
        check_units(units.archer, 9);
    } else {
        check(!error.empty());
    }
    // Training against the shipped unit table's shape: a track that loads has
    // prices and factors that never wrap, to its top rank and past it.
    economy::Training training;
    error.clear();
    // A fixed table, not the `units` parsed above, so training is exercised even when the input is
    // no valid unit table.
    const scenes::UnitTable table{.melee = {{.health = 79428, .damage = 5632}},
                                  .archer = {{.health = 20803, .damage = 3840}}};
    if (scenes::parse_training(j, "training.json", table, training, error)) {
        for (const economy::TrainingTrack* t : {&training.melee, &training.archer}) {
            check(t->share_percent >= 1 && t->share_percent <= 100 && t->first_price >= 1);
            check(t->last_rank >= 0 && t->last_rank <= economy::kMaxRank);
            const int top = economy::top_rank(*t);
            check(top <= t->last_rank);
            // The ends and the middle: a top rank of 7 tests 0, 3 and 7; a top rank of 0 tests
            // rank 0 three times and asks for no price in the loop.
            for (int rank : {0, top / 2, top}) {
                // A missing price becomes -1 and fails, so every tested rank below the top must
                // have one.
                if (rank < top) check(economy::rank_price(*t, rank).value_or(-1) >= 1);
                // Starts from the melee row's health and damage for both tracks; no tested rank
                // may lower a number.
                const economy::UnitNumbers n = economy::trained({79428, 5632, 45754}, economy::rank_factor(*t, rank));
                check(n.health >= 79428 && n.health <= economy::kStatCap && n.damage >= 5632 && n.hit_coin >= 45754);
            }
            // At the top rank there is nothing left to buy, so the price must be empty.
            check(!economy::rank_price(*t, top));
        }
    } else {
        check(!error.empty());
    }
    std::vector<scenes::LevelDef> levels;
    error.clear();
    if (scenes::parse_levels(j, "levels.json", levels, error)) {
        check(!levels.empty());
        for (const scenes::LevelDef& l : levels) {
            for (int k = 0; k < 3; ++k) check(within(l.position[k], -50, 50));  // navigation's reach
            check(within(l.rotation_y, -360, 360));
            check(!l.enemies.empty() && l.enemies.size() <= 26);
            for (const scenes::EnemyDef& e : l.enemies) {
                // The level limits match the table sizes required above, nine archer rows and ten
                // melee rows, so an enemy's level has a row to refer to.
                check(e.level >= 1 && e.level <= (e.archer ? 9 : 10) && e.model >= 1 && e.model <= 4);
                check(within(e.local.x, -50, 50) && within(e.local.z, -50, 50));
            }
        }
    } else {
        check(!error.empty());
    }
    economy::SellRule sell;
    error.clear();
    if (scenes::parse_economy(j, "economy.json", sell, error)) {
        check(sell.refund_percent >= 0 && sell.refund_percent <= 100);
        // The same span as the melee levels, 1 to 10.
        check(sell.confirm_level >= 1 && sell.confirm_level <= 10);
    } else {
        check(!error.empty());
    }
    return 0;
}
