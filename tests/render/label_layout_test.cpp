// Labels over crowded units: moved up just enough to clear each other.
#include <gtest/gtest.h>

#include <cmath>

#include "render/label_layout.hpp"

namespace {

using render::LabelBox;
using render::spread_labels;

bool overlap(const LabelBox& a, float la, const LabelBox& b, float lb) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 + la < b.y1 + lb && b.y0 + lb < a.y1 + la;
}

TEST(LabelLayout, MovesOnlyFartherLabelsAndOnlyAsFarAsNeeded) {
    constexpr float kGap = 0.1f;
    struct Case {
        const char* name;
        std::vector<LabelBox> boxes;
        std::vector<float> lift;
    } cases[] = {
        {"none", {}, {}},
        {"apart sideways stay", {{0, 0, 1, 1, 1}, {2, 0, 3, 1, 2}}, {0, 0}},
        {"apart up and down stay", {{0, 0, 1, 1, 1}, {0, 1.5f, 1, 2.5f, 2}}, {0, 0}},
        // The nearer one keeps its place, whatever the order given.
        {"farther climbs over nearer", {{0, 0.5f, 1, 1.5f, 2}, {0.5f, 0, 1.5f, 1, 1}}, {0.6f, 0}},
        {"too close above is pushed up", {{0, 0, 1, 1, 1}, {0, 1.05f, 1, 2.05f, 2}}, {0, 0.05f}},
        // The farther one, lifted over the nearest, meets the middle one and climbs again.
        {"stack of three", {{0, 0, 1, 1, 1}, {0, 0.2f, 1, 1.2f, 3}, {0, 1.0f, 1, 2.0f, 2}}, {0, 2.0f, 0.1f}},
        // Cleared of the nearest, the farthest lands on one it had already passed.
        {"lifted into a higher one", {{0, 1.5f, 1, 2.5f, 1}, {0, 0, 1, 1, 2}, {0, 0, 1, 1, 3}}, {0, 0, 2.6f}},
        {"only touching edges sideways stay", {{0, 0, 1, 1, 1}, {1, 0, 2, 1, 2}}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> lift = spread_labels(c.boxes, kGap);
        ASSERT_EQ(lift.size(), c.lift.size());
        for (std::size_t i = 0; i < lift.size(); ++i) EXPECT_NEAR(lift[i], c.lift[i], 1e-5f) << i;
    }
}

TEST(LabelLayout, APileOfEqualLabelsEndsWithNoTwoOverlapping) {
    // Eight units crowding one spot, at depths in no order.
    std::vector<LabelBox> boxes;
    for (int i = 0; i < 8; ++i) {
        const float x = 0.05f * static_cast<float>(i % 3), y = 0.03f * static_cast<float>(i % 4);
        boxes.push_back({x, y, x + 0.2f, y + 0.1f, static_cast<float>((i * 5) % 8)});
    }
    const std::vector<float> lift = spread_labels(boxes, 0.01f);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_GE(lift[i], 0.0f);
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(overlap(boxes[i], lift[i], boxes[j], lift[j])) << i << " and " << j;
    }
}

}  // namespace
