// A generator's streams: fixed by the seed and the id, so a run is repeatable,
// and unlike every other sequence near them, so drawing from one never shows
// up as a shift of another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "devices/random.hpp"

namespace {

std::vector<int> draws(platform::Random r, int n = 64) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(r.range(1 << 30));
    return out;
}

// Whether `b` replays part of `a`, shifted by up to `most` draws either way.
bool overlaps(const std::vector<int>& a, const std::vector<int>& b, int most) {
    for (int shift = -most; shift <= most; ++shift) {
        int same = 0;
        for (int i = 0; i < static_cast<int>(a.size()); ++i) {
            const int j = i + shift;
            if (j >= 0 && j < static_cast<int>(b.size()) && a[i] == b[j]) ++same;
        }
        if (same > 4) return true;
    }
    return false;
}

}  // namespace

TEST(PlatformRandom, AStreamIsFixedByItsSeedAndIdAndReplaysNoNearbySequence) {
    const platform::Random seven(7);
    EXPECT_EQ(draws(seven.stream(1)), draws(platform::Random(7).stream(1))) << "repeatable from run to run";
    EXPECT_EQ(seven.stream(1).seed(), platform::Random(7).stream(1).seed());

    const std::vector<int> visual = draws(seven.stream(1));
    const struct {
        const char* name;
        platform::Random other;
    } cases[] = {
        {"its own seed's sequence", seven},
        {"another id", seven.stream(2)},
        {"the next seed", platform::Random(8)},
        {"the next seed's stream", platform::Random(8).stream(1)},
        {"a seed one step along", platform::Random(7 + 0x9E3779B97F4A7C15ull)},
    };
    for (const auto& c : cases) EXPECT_FALSE(overlaps(visual, draws(c.other), 32)) << c.name;
}
