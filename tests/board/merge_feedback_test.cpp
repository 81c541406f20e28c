// What a merge gives the player: the new unit's pop (stamped on its look), the
// upgrade sound once, and the camera's kick only for a level made the first time.
#include <algorithm>

#include "board/Cadre.hpp"
#include "runtime/camera.hpp"
#include "runtime/look.hpp"
#include "support/game_fixture.hpp"

namespace {

class MergeFeedback : public testing_support::GameFixture {};

TEST_F(MergeFeedback, EveryMergePopsAndSoundsOnceAndANewLevelKicksTheCamera) {
    struct Case {
        const char* name;
        int count_monster;  // highest melee level made before
        bool kick;
    } cases[] = {{"a level made before", 3, false}, {"a new level: the panel's sound, and the kick", 1, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        start_in_levels([&](platform::Prefs& p) {
            write_board(p, {{3, 1, 0}, {4, 1, 0}});
            p.set_int("count_monster", k.count_monster);
        });
        (void)take_sounds();
        drag(4, 3);
        const platform::Look* look = cell(3).unit_look(true);
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(look->level, 2);
        EXPECT_GT(look->merged_at, 0.0);
        EXPECT_LE(look->merged_at, engine().time());
        EXPECT_LT(look->hit_at, 0.0) << "no hit feedback on the board";
        const auto sounds = take_sounds();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "upgrade"), 1);
        const platform::Camera* cam = engine().main_camera();
        ASSERT_NE(cam, nullptr);
        if (k.kick)
            EXPECT_DOUBLE_EQ(cam->kicked_at, look->merged_at);
        else
            EXPECT_LT(cam->kicked_at, 0.0);
    }
}

TEST_F(MergeFeedback, AMoveHasNoMergeFeedback) {
    start_in_levels([](platform::Prefs& p) { write_board(p, {{3, 1, 0}}); });
    (void)take_sounds();
    drag(3, 8);
    EXPECT_LT(cell(8).unit_look(true)->merged_at, 0.0);
    const auto sounds = take_sounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "upgrade"), 0);
}

}  // namespace
