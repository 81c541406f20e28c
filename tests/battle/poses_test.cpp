/*
 * Steps small fights frame by frame and compares the pose computed from a unit's Look with what
 * the battle did on that same frame, an arrow sound or a drop in health. Each case opens a new
 * arena, places its two units, steps once and presses the fight button before sampling starts.
 * Several cycle lengths are tried, so a pose tied to one timing fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "battle/battle_fixture.hpp"
#include "devices/audio.hpp"
#include "render/figure.hpp"
#include "runtime/engine.hpp"
#include "runtime/look.hpp"
#include "ui/UiManager.hpp"

namespace {

struct BattlePoses : testing_support::BattleFixture {
    std::size_t arrows_played() {
        const auto& h = session->audio().history();
        return static_cast<std::size_t>(std::count(h.begin(), h.end(), "arrow"));
    }
};

}  // namespace

// The drawing keeps in step with the animator whatever the unit's numbers:
// the arrow sits on the string exactly while the hand arrow shows, the string
// is drawn full the frame before the arrow leaves and loosed on that frame.
TEST_F(BattlePoses, TheBowIsLoosedOnTheFrameTheArrowLeaves) {
    const struct {
        float period, draw, release;
    } cases[] = {{1.5f, 0.3f, 0.9f}, {2.0f, 0.5f, 1.6f}, {0.8f, 0.1f, 0.3f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cycle " << c.period << ", draw " << c.draw << ", release " << c.release);
        open_arena();
        scenes::UnitStats s = stats(50, 0, c.period);
        s.arrow_draw = c.draw;
        s.arrow_release = c.release;
        game::Warrior& bow = archer(false, {0, 0, 3}, s);
        // With 100000 health and no damage on either side, no hit can end the fight before the
        // three cycles are over.
        melee(true, {0, 0, -20}, stats(100000, 0, 100.0f), "enemy_melee_x");
        step();
        game::UiManager::instance->btn_fight();
        const platform::Look& look = *bow.object().get<platform::Look>();
        int shots = 0, mismatches = 0;
        // The draw of the previous frame is kept because on the frame of the shot the string is
        // already loosed.
        float before = 0.0f;
        for (int i = 0; i < engine().frames_for(3.0 * c.period); ++i) {
            // Counted before the step, so a longer history afterwards means the arrow left on
            // exactly this frame.
            const std::size_t played = arrows_played();
            step();
            const render::Pose p = render::pose_for(look, true);
            if (p.nocked != bow.arrow_animation->active_self()) ++mismatches;
            if (arrows_played() > played) {
                ++shots;
                EXPECT_GT(before, 0.9f) << "drawn full up to the shot";
                EXPECT_FALSE(p.nocked);
                EXPECT_LT(p.draw, 1.0f) << "loosed with the shot";
            }
            before = p.draw;
        }
        EXPECT_EQ(shots, 3);
        EXPECT_EQ(mismatches, 0) << "the arrow on the string is the hand arrow's time";
    }
}

// A sword comes down on the frame its blow falls, one cycle after another.
TEST_F(BattlePoses, TheSwordLandsOnTheFrameOfTheBlow) {
    for (float period : {1.0f, 1.5f, 0.6f}) {
        SCOPED_TRACE(testing::Message() << "cycle " << period);
        open_arena();
        game::Monster& striker = melee(false, {0, 0, 0}, stats(50, 1, period));
        game::Monster& victim = melee(true, {0, 0, -1.0f}, stats(1000, 0, 100.0f), "enemy_melee_x");
        step();
        game::UiManager::instance->btn_fight();
        const platform::Look& look = *striker.object().get<platform::Look>();
        std::vector<float> arm;
        int blows = 0, last = victim.health;
        for (int i = 0; i < engine().frames_for(4.0 * period + 1.0); ++i) {
            step();
            arm.push_back(render::pose_for(look, false).arm_right);
            // Only a frame that changed the victim's health counts as a blow.
            if (victim.health == last) continue;
            last = victim.health;
            ++blows;
            const auto before = static_cast<std::ptrdiff_t>(engine().frames_for(0.25 * period));
            // The window below reaches back before + 1 samples from the end, so the vector must
            // hold at least that many.
            ASSERT_GT(static_cast<std::ptrdiff_t>(arm.size()), before);
            EXPECT_LE(arm.back(), 40.0f) << "the arm is down at the blow";
            // The range stops short of the last sample, so the frame of the blow itself cannot
            // supply the high arm.
            EXPECT_GE(*std::max_element(arm.end() - before - 1, arm.end() - 1), 150.0f)
                << "having come down from high within the last quarter of the cycle";
        }
        EXPECT_GE(blows, 3);
    }
}
