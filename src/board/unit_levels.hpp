#pragma once
// Unit levels of the two kinds. The numbers are also the values of the save
// slots (monster_type<i>, warrior_type<i>): melee units use 1..10, archers 1..9;
// `warrior_type_enum` declares level_10 but nothing shows, makes or saves it.
#include <cstdint>

namespace game {

enum class monster_type_enum : std::int32_t {
    none = 0, level_1, level_2, level_3, level_4, level_5, level_6, level_7, level_8, level_9, level_10
};

enum class warrior_type_enum : std::int32_t {
    none = 0, level_1, level_2, level_3, level_4, level_5, level_6, level_7, level_8, level_9, level_10
};

inline constexpr int kTopMonsterLevel = 10;
inline constexpr int kTopWarriorLevel = 9;

[[nodiscard]] constexpr int to_int(monster_type_enum t) { return static_cast<int>(t); }
[[nodiscard]] constexpr int to_int(warrior_type_enum t) { return static_cast<int>(t); }

}  // namespace game
