/*
 * Turns parsed JSON into the unit table and the level list, and works out unit numbers for levels
 * beyond the table. parse_units and parse_levels check each entry before adding it and stop at the
 * first failure, with the message in `error`. By then `out` may already hold earlier entries, so
 * it is of use only after a true return. raised_stats reads a finished table and relies on the row
 * order that parse_table enforces.
 */
#include "scenes/unit_data.hpp"

#include <algorithm>
#include <cmath>

#include "economy/training.hpp"
#include "scenes/data_fields.hpp"

namespace scenes {

namespace {

using nlohmann::json;

// The largest numbers a unit may have, trained or not: sums of a few of them
// stay inside an int.
constexpr int kMaxHealth = economy::kStatCap;
constexpr int kMaxDamage = economy::kStatCap;

// `out` is pointed into `obj`, not at a copy, so it is valid only while that JSON lives and stays
// unchanged. On failure it is left as it was.
bool get_array(const json& obj, const char* key, const std::string& where, const json*& out, std::string& error) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_array()) {
        error = where + ": field \"" + key + "\" must be a list";
        return false;
    }
    out = &*it;
    return true;
}

bool parse_table(const json& j, const char* key, std::size_t count, const std::string& file,
                 std::vector<UnitStats>& out, std::string& error) {
    const json* list = nullptr;
    if (!get_array(j, key, file, list, error)) return false;
    if (list->size() != count) {
        error = file + ": field \"" + key + "\" must list " + std::to_string(count) + " levels, from 1 up";
        return false;
    }
    out.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const std::string where = file + ": entry " + key + "[" + std::to_string(i) + "]";
        const json& e = (*list)[i];
        if (!e.is_object()) {
            error = where + " must be an object";
            return false;
        }
        UnitStats s;
        // The lowest and highest allowed level are the same number, so row i must say level i + 1.
        // Code that finds a row by level - 1 depends on this.
        const int expected = static_cast<int>(i) + 1;
        if (!int_field(e, "level", where, expected, expected, s.level, error) ||
            !int_field(e, "health", where, 1, kMaxHealth, s.health, error) ||
            // A unit that deals no damage could never end a fight.
            !int_field(e, "damage", where, 1, kMaxDamage, s.damage, error) ||
            !number_field(e, "time_between_hit", where, 0.05, 60, s.time_between_hit, error) ||
            !int_field(e, "hit_coin", where, 0, 1000000, s.hit_coin, error) ||
            !number_field(e, "arrow_draw", where, 0, 60, s.arrow_draw, error, false) ||
            !number_field(e, "arrow_release", where, 0, 60, s.arrow_release, error, false))
            return false;
        // The arrow must be drawn before it is released, and released before the next strike is
        // due. Equal times pass: 0.2, 0.5 and 1.0 hold, while a release at 1.2 with strikes 1.0
        // apart is refused.
        if (s.arrow_draw > s.arrow_release || s.arrow_release > s.time_between_hit) {
            error = where + ": fields \"arrow_draw\" <= \"arrow_release\" <= \"time_between_hit\" must hold";
            return false;
        }
        out.push_back(s);
    }
    return true;
}

}  // namespace

// Each lap counts as one more level. Within the table this picks a row; past its end, health and
// damage go on growing at the rate between the last two rows.
UnitStats raised_stats(const std::vector<UnitStats>& table, int level, int lap) {
    if (table.empty()) return {};
    const long long top = static_cast<long long>(table.size());
    // Added as long long, because an int sum could overflow for a huge lap. A negative lap counts
    // as 0 and a result below 1 as level 1. With 10 rows, level 8 on lap 5 wants 13, which is 3
    // over the top.
    const long long wanted = std::max(1LL, static_cast<long long>(level) + std::max(0, lap));
    if (wanted <= top) return table[static_cast<std::size_t>(wanted - 1)];
    UnitStats s = table.back();
    // A single row gives no rate to grow by, so it is repeated as it is.
    if (table.size() < 2) return s;
    const UnitStats& below = table[table.size() - 2];
    const double over = static_cast<double>(wanted - top);
    // The step never falls below 1, so a last row weaker than the one before does not shrink
    // further. With 100 then 120 and two levels over, the step is 1.2 and the result 120 * 1.44 =
    // 172.8, rounded to 173. The limit is applied before the cast, since a double too large for an
    // int must not be converted.
    auto grown = [over](int value, int previous, double limit) {
        const double step = previous > 0 ? std::max(1.0, static_cast<double>(value) / previous) : 1.0;
        // pow may reach infinity for a huge lap; the limit still holds.
        return static_cast<int>(std::min(limit, std::round(value * std::pow(step, over))));
    };
    // Only health and damage grow; the level, strike time, coins and arrow times stay those of the
    // last row.
    s.health = grown(s.health, below.health, kMaxHealth);
    s.damage = grown(s.damage, below.damage, kMaxDamage);
    return s;
}

bool parse_units(const json& j, const std::string& file, UnitTable& out, std::string& error) {
    if (!j.is_object()) {
        error = file + ": must be a JSON object";
        return false;
    }
    // These row counts match the highest levels parse_levels accepts for enemies, 10 for melee and
    // 9 for archer. Change them together, or an enemy may name a level with no row of its own.
    return parse_table(j, "melee", 10, file, out.melee, error) && parse_table(j, "archer", 9, file, out.archer, error);
}

bool parse_levels(const json& j, const std::string& file, std::vector<LevelDef>& out, std::string& error) {
    if (!j.is_object()) {
        error = file + ": must be a JSON object";
        return false;
    }
    const json* levels = nullptr;
    if (!get_array(j, "levels", file, levels, error)) return false;
    if (levels->empty()) {
        error = file + ": field \"levels\" must list at least one level";
        return false;
    }
    out.clear();
    for (std::size_t n = 0; n < levels->size(); ++n) {
        const std::string where = file + ": entry levels[" + std::to_string(n) + "]";
        const json& l = (*levels)[n];
        if (!l.is_object()) {
            error = where + " must be an object";
            return false;
        }
        LevelDef def;
        if (auto p = l.find("position"); p != l.end()) {
            // The group stands on the battlefield: far beyond it nobody ever meets.
            constexpr double kReach = 50;
            bool ok = p->is_array() && p->size() == 3;
            // The loop ends at the first bad coordinate, and `ok` then carries the failure to the
            // message below.
            for (std::size_t k = 0; ok && k < 3; ++k) {
                const json& c = (*p)[k];
                ok = c.is_number() && std::isfinite(c.get<double>()) && std::abs(c.get<double>()) <= kReach;
                if (ok) def.position[static_cast<int>(k)] = c.get<float>();
            }
            if (!ok) {
                error = where + ": field \"position\" must be a list of three numbers from " +
                        range_text(-kReach, kReach);
                return false;
            }
        }
        if (!number_field(l, "rotation_y", where, -360, 360, def.rotation_y, error, false)) return false;
        const json* enemies = nullptr;
        if (!get_array(l, "enemies", where, enemies, error)) return false;
        // The upper limit comes from the names built below: each enemy's name ends in a letter
        // counted from 'a', and the 26th gets 'z'.
        if (enemies->empty() || enemies->size() > 26) {
            error = where + ": field \"enemies\" must list 1 to 26 units";
            return false;
        }
        for (std::size_t i = 0; i < enemies->size(); ++i) {
            const std::string ew = where + ".enemies[" + std::to_string(i) + "]";
            const json& e = (*enemies)[i];
            if (!e.is_object()) {
                error = ew + " must be an object";
                return false;
            }
            EnemyDef d;
            auto kind = e.find("kind");
            if (kind == e.end() || !kind->is_string() || (*kind != "melee" && *kind != "archer")) {
                error = ew + ": field \"kind\" must be \"melee\" or \"archer\"";
                return false;
            }
            d.archer = *kind == "archer";
            if (!int_field(e, "level", ew, 1, d.archer ? 9 : 10, d.level, error)) return false;
            // Worked out before the optional field is read, as the model to use without one. It
            // cycles through 1 to 4 by level: level 4 gives 4, level 5 gives 1 and level 10 gives
            // 2.
            d.model = (d.level - 1) % 4 + 1;
            if (!int_field(e, "model", ew, 1, 4, d.model, error, false) ||
                !number_field(e, "x", ew, -50, 50, d.local.x, error) ||
                !number_field(e, "z", ew, -50, 50, d.local.z, error))
                return false;
            // The height is the same for every enemy and is not read from the file, which places
            // units by x and z only.
            d.local.y = kEnemyLocalHeight;
            // The model number in the name sets the unit's standing height.
            d.name = std::string("enemy_") + (d.archer ? "archer" : "melee") + "_0" + std::to_string(d.model) + "_" +
                     static_cast<char>('a' + i);
            def.enemies.push_back(std::move(d));
        }
        out.push_back(std::move(def));
    }
    return true;
}

}  // namespace scenes
