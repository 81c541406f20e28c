// The endless continuation: which template a stored level plays and how much
// stronger its enemies are, for every stored level an int can hold.
#include <gtest/gtest.h>

#include <climits>

#include "board/level_plan.hpp"
#include "scenes/unit_data.hpp"

using game::plan_level;

TEST(BoardLevelPlan, LevelsPastTheLastTemplateCycleTheLastTemplatesOneLapStrongerEachTime) {
    const struct {
        int stored;
        std::size_t index;
        int lap;
    } cases[] = {
        {-5, 0, 0},          // below the first: the first
        {0, 0, 0},           // as written up to the last template
        {59, 59, 0},
        {60, 40, 1},         // then the last twenty (the lap here), one level stronger
        {79, 59, 1},
        {80, 40, 2},
        {99, 59, 2},
        {999, 59, 47},       // 999 - 60 = 939 = 46 laps of 20 and 19
        {99999, 59, 4997},
        {INT_MAX, 40 + (INT_MAX - 60) % 20, (INT_MAX - 60) / 20 + 1},
    };
    for (const auto& c : cases) {
        const auto p = plan_level(c.stored, 60, 20);
        EXPECT_EQ(p.index, c.index) << c.stored;
        EXPECT_EQ(p.lap, c.lap) << c.stored;
    }
    // The shipped lap, and fewer templates than a lap: the lap is every template.
    EXPECT_EQ(plan_level(60, 60).index, static_cast<std::size_t>(60 - game::kEndlessCycle));
    EXPECT_EQ(plan_level(7, 5).index, 2u);
    EXPECT_EQ(plan_level(7, 5).lap, 1);
    EXPECT_EQ(plan_level(INT_MAX, 1).index, 0u);
    EXPECT_EQ(plan_level(INT_MAX, 1).lap, INT_MAX);
}

TEST(BoardLevelPlan, RaisedEnemiesFollowTheTableThenItsLastStepUpToTheLimit) {
    std::vector<scenes::UnitStats> table;
    for (int k = 1; k <= 3; ++k) table.push_back({.level = k, .health = 100 * k * k, .damage = 10 * k});
    EXPECT_EQ(scenes::raised_stats(table, 1, 0).health, 100);
    EXPECT_EQ(scenes::raised_stats(table, 1, 2).health, 900) << "two laps: the row two levels up";
    // Past the top: 900 x (900/400) per level over, damage 30 x 1.5.
    EXPECT_EQ(scenes::raised_stats(table, 3, 1).health, 2025);
    EXPECT_EQ(scenes::raised_stats(table, 3, 1).damage, 45);
    EXPECT_EQ(scenes::raised_stats(table, 3, 1).level, 3) << "the figure stays the top one";
    const scenes::UnitStats huge = scenes::raised_stats(table, 3, INT_MAX);
    EXPECT_EQ(huge.health, 1000000000);
    EXPECT_EQ(huge.damage, 1000000000);
    // A row of no damage below the top does not make the step undefined.
    table[1].damage = 0;
    EXPECT_EQ(scenes::raised_stats(table, 3, 4).damage, 30);
}
