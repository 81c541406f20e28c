#pragma once
// The board's data files, checked once at start: data/units.json (the numbers
// of every unit level; both sides use the same table) and data/levels.json (the
// enemy group of each level). Every error names the file, the entry and the field.
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace scenes {

struct UnitStats {
    int level = 1;
    int health = 1;                // starting health
    int damage = 0;                // per strike or arrow
    float time_between_hit = 1.0f;  // seconds between melee strikes
    int hit_coin = 0;              // coins per hit landed by a player unit
    // Archers: moments of the "hit" cycle (its length is time_between_hit), in
    // seconds from the cycle's start, at which the hand arrow shows and the shot flies.
    float arrow_draw = 0.3f;
    float arrow_release = 0.9f;
};

struct UnitTable {
    std::vector<UnitStats> melee;   // entry k-1: level k, ten entries
    std::vector<UnitStats> archer;  // entry k-1: level k, nine entries
};

struct EnemyDef {
    bool archer = false;
    int level = 1;
    int model = 1;               // 1..4: which figure; named "..._0<model>_<letter>"
    glm::vec3 local{0.0f};       // position under the group's root
    std::string name;            // object name, made from kind, model and order
};

struct LevelDef {
    glm::vec3 position{0.0f, 1.7f, -4.5f};  // the group's root; units stand 1.7 below it
    float rotation_y = 0.0f;                // degrees
    std::vector<EnemyDef> enemies;          // the root's children, in this order
};

inline constexpr float kEnemyLocalHeight = -1.7f;  // units' height under the group root

// The numbers of an enemy of `level` raised by `lap` levels (the endless
// continuation, board/level_plan.hpp): the table's row of level + lap, and
// past the top row the top's health and damage multiplied by the table's last
// step (top over the row below) once for every level over, up to the parser's
// limits. The result keeps the top row's level, strike period and arrow timing.
[[nodiscard]] UnitStats raised_stats(const std::vector<UnitStats>& table, int level, int lap);

[[nodiscard]] bool parse_units(const nlohmann::json& j, const std::string& file, UnitTable& out, std::string& error);
[[nodiscard]] bool parse_levels(const nlohmann::json& j, const std::string& file, std::vector<LevelDef>& out,
                                std::string& error);

}  // namespace scenes
