// Which of the ground's tiles stand for it when the view lies wholly on it.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <set>
#include <utility>

#include "render/ground_tiles.hpp"

namespace {

// A negative pitch looks down: -50 gives a direction of about (0, -0.77, -0.64). The picture is
// upright, 9 wide to 16 high, so the sideways angle is narrower than the given one.
glm::mat4 view_proj(glm::vec3 eye, float pitch_degrees, float fov_degrees, float far_plane) {
    const glm::vec3 look(0.0f, std::sin(glm::radians(pitch_degrees)), -std::cos(glm::radians(pitch_degrees)));
    return glm::perspective(glm::radians(fov_degrees), 9.0f / 16.0f, 0.3f, far_plane) *
           glm::lookAt(eye, eye + look, glm::vec3(0, 1, 0));
}

// The scale is applied first and the translation after it, so `at` is in world units and isn't
// stretched by the size.
glm::mat4 ground(glm::vec2 size, glm::vec3 at = {}) {
    return glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(size.x, 1.0f, size.y));
}

TEST(GroundTiles, OnlyAViewWhollyOnTheGroundIsDrawnAsItsDarkTiles) {
    struct Case {
        const char* what;
        glm::mat4 view_proj, ground;
        bool tiles;
    };
    // With 50 degrees of view, a pitch of -50 puts the upper edge 25 degrees below the horizon,
    // while -10 puts it 15 above. From a height of 11 the middle ray meets the ground after 11 /
    // sin 50, about 14.4 units, so a far plane at 12 cuts the ground off. The view is about 7.5
    // units wide there, more than the narrow ground's 4.
    const Case cases[] = {
        {"looking down onto a wide ground", view_proj({0, 11, 9}, -50, 50, 200), ground({200, 160}), true},
        {"the horizon in view", view_proj({0, 11, 9}, -10, 50, 200), ground({200, 160}), false},
        {"a ground narrower than the view", view_proj({0, 11, 9}, -50, 50, 200), ground({4, 160}), false},
        {"the far plane before the ground's end", view_proj({0, 11, 9}, -50, 50, 12), ground({200, 160}), false},
        {"the camera beneath the ground", view_proj({0, -3, 9}, -50, 50, 200), ground({200, 160}), false},
        {"a tilted ground",
         view_proj({0, 11, 9}, -50, 50, 200),
         glm::rotate(ground({200, 160}), glm::radians(10.0f), glm::vec3(1, 0, 0)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(render::ground_tiles_in_view(c.view_proj, c.ground, 600).has_value(), c.tiles);
    }
    // The same view succeeds with a limit of 600. Over the limit there is no result at all, not a
    // shortened list, which would leave dark tiles undrawn.
    EXPECT_FALSE(render::ground_tiles_in_view(cases[0].view_proj, cases[0].ground, 10).has_value())
        << "more dark tiles in sight than allowed";
}

// Every ground point in sight lies on a light tile or on one of the dark
// tiles listed, and a listed tile is dark: the column plus row is even.
TEST(GroundTiles, TheDarkTilesListedCoverEveryDarkPointInSight) {
    const glm::vec3 at(0.0f, 0.25f, 3.0f);
    const glm::mat4 vp = view_proj({1.3f, 11, 9}, -50, 50, 200), g = ground({200, 160}, at);
    const auto tiles = render::ground_tiles_in_view(vp, g, 600);
    ASSERT_TRUE(tiles.has_value());
    EXPECT_FLOAT_EQ(tiles->plane_y, at.y);
    std::set<std::pair<int, int>> listed;
    for (const glm::mat4& m : tiles->dark) {
        // Column 3 of the matrix is the tile's position. Floor, unlike a plain cast, also rounds
        // negative coordinates down, so the tiles on either side of zero don't share an index.
        const int c = static_cast<int>(std::floor(m[3].x / render::kTileSize));
        const int r = static_cast<int>(std::floor(m[3].z / render::kTileSize));
        // The remainder of a negative number is negative or zero in C++: -3 % 2 is -1, and adding
        // 2 before the second remainder makes it 1, odd as it should be.
        EXPECT_EQ(((c + r) % 2 + 2) % 2, 0);
        EXPECT_FLOAT_EQ(m[0].x, render::kTileSize);
        EXPECT_FLOAT_EQ(m[3].y, at.y);
        listed.insert({c, r});
    }
    // The inverse turns points of the picture back into world points, so the check finds the tiles
    // in sight without using the code under test.
    const glm::mat4 inv = glm::inverse(vp);
    int dark_seen = 0;
    // 21 by 21 points, 0.1 apart, from edge to edge of the clip square.
    for (int i = 0; i <= 20; ++i)
        for (int j = 0; j <= 20; ++j) {
            const float x = -1.0f + 0.1f * static_cast<float>(i), y = -1.0f + 0.1f * static_cast<float>(j);
            glm::vec4 n = inv * glm::vec4(x, y, -1, 1), f = inv * glm::vec4(x, y, 1, 1);
            const glm::vec3 a = glm::vec3(n) / n.w, b = glm::vec3(f) / f.w;
            // The ray runs from a on the near plane to b on the far plane, and the fraction is
            // where it crosses the ground's height. With a.y 10.25, b.y -9.75 and the ground at
            // 0.25 it is 10 / 20, halfway.
            const glm::vec3 p = a + (b - a) * ((a.y - at.y) / (a.y - b.y));
            const int c = static_cast<int>(std::floor(p.x / render::kTileSize));
            const int r = static_cast<int>(std::floor(p.z / render::kTileSize));
            if (((c + r) % 2 + 2) % 2 != 0) continue;
            ++dark_seen;
            EXPECT_TRUE(listed.count({c, r})) << "dark tile " << c << "," << r << " in sight but not listed";
        }
    // Without this the loop would also pass if it had met no dark point at all.
    EXPECT_GT(dark_seen, 50);
}

}  // namespace
