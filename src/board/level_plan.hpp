#pragma once
// Which enemy group a stored level plays: the endless continuation.
//
// Levels 1..N play the N templates as written. After the last one the levels
// cycle through the last kEndlessCycle templates (three boss levels in each
// lap), and each lap raises every enemy by one more level: level N+1+k plays
// template N-C+1+(k mod C) with every enemy floor(k/C)+1 levels higher, a
// level past its kind's top continuing the unit table's last step in health
// and damage (scenes::raised_stats). Any stored level, negative or as large
// as an int can hold, maps to a template and a lap without overflow.
#include <cstddef>

namespace game {

inline constexpr int kEndlessCycle = 30;  // templates in one lap of the endless continuation

struct LevelPlan {
    std::size_t index = 0;  // template, counted from 0
    int lap = 0;            // enemy levels added: 0 up to the last template, then 1, 2, ...
};

[[nodiscard]] constexpr LevelPlan plan_level(int stored_level, std::size_t templates, int cycle = kEndlessCycle) {
    if (templates == 0) return {};
    const long long n = static_cast<long long>(templates);
    const long long level = stored_level < 0 ? 0 : stored_level;
    if (level < n) return {.index = static_cast<std::size_t>(level), .lap = 0};
    const long long c = cycle < 1 ? 1 : cycle > n ? n : cycle;
    const long long past = level - n;
    return {.index = static_cast<std::size_t>(n - c + past % c), .lap = static_cast<int>(past / c + 1)};
}

}  // namespace game
