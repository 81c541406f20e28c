#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>

#include "battle/battle_fixture.hpp"
#include "devices/random.hpp"
#include "runtime/engine.hpp"
#include "ui/UiManager.hpp"

namespace {

// How a run of the pinned battle is looked at; none of it is a rule.
struct Looks {
    bool drawn = true;       // the frames are drawn (coin texts are made)
    bool coin_texts = true;  // the units carry their coin text templates
    std::function<void(platform::Engine&)> each_frame;  // another visual effect at work
};

struct Outcome {
    std::string result;     // who won, when, and the survivors' health
    std::uint64_t bits = 0;  // every unit's final health, life and place, to the last bit
    float next_draw = 0;     // the battle's next random number
};

struct BattlePinned : testing_support::BattleFixture {
    // One seeded battle of both kinds on both sides.
    Outcome play(const Looks& looks = {}) {
        open_arena(60, 7);
        engine().set_drawn(looks.drawn);
        const float row[] = {-2.2f, 0.0f, 2.2f};
        for (int k = 0; k < 3; ++k) {
            melee(false, {row[k], 0, 1.0f}, stats(60 + 20 * k, 6, 0.8f, 2), "mine_" + std::to_string(k));
            melee(true, {row[k], 0, -4.0f}, stats(70, 5 + k, 1.0f), "enemy_melee_0" + std::to_string(k + 1));
        }
        for (int k = 0; k < 2; ++k) {
            archer(false, {row[2 * k], 0, 3.5f}, stats(40, 4, 1.5f, 3), "my_archer_" + std::to_string(k));
            archer(true, {row[2 * k], 0, -7.0f}, stats(40, 3, 1.5f), "enemy_archer_" + std::to_string(k));
        }
        if (!looks.coin_texts) {
            for (auto* m : engine().find_components<game::Monster>()) m->text_pref = {};
            for (auto* w : engine().find_components<game::Warrior>()) w->text_pref = {};
        }
        step();
        game::UiManager::instance->btn_fight();
        const std::int64_t start = engine().frame();
        for (int i = 0; i < 60 * 120 && gc().game_run; ++i) {
            step();
            if (looks.each_frame) looks.each_frame(engine());
        }
        EXPECT_FALSE(gc().game_run) << "the battle ends";
        Outcome out;
        out.result = count_log("you win") == 1 ? "win" : count_log("you lose") == 1 ? "lose" : "none";
        out.result += " at frame " + std::to_string(engine().frame() - start) + ", alive:";
        std::uint64_t h = 1469598103934665603ull;
        auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
        auto unit = [&](const std::string& name, int health, bool active, const glm::vec3& p) {
            if (active) out.result += " " + name + "=" + std::to_string(health);
            mix(static_cast<std::uint32_t>(health));
            mix(active);
            for (int i = 0; i < 3; ++i) mix(std::bit_cast<std::uint32_t>(p[i]));
        };
        for (auto* m : engine().find_components<game::Monster>())
            unit(m->object().name(), m->health, m->active, m->object().position());
        for (auto* w : engine().find_components<game::Warrior>())
            unit(w->object().name(), w->health, w->active, w->object().position());
        out.bits = h;
        out.next_draw = engine().random().signed_unit();
        return out;
    }
};

}  // namespace

// The battle with its outcome written down: the result, the frame it came in
// and every survivor's health. Any change to walking, targeting, striking,
// shooting or the random draws shows here; a change meant to alter battles
// updates the pin with the reason in its commit.
TEST_F(BattlePinned, ASeededBattleEndsAsPinned) {
    EXPECT_EQ(play().result, "win at frame 1064, alive: mine_2=51 my_archer_0=40 my_archer_1=40");
}

// What only shows never moves a battle: whether frames are drawn, whether a
// unit has a coin text at all, or how many numbers the visual effects draw,
// the same battle ends the same to the last bit.
TEST_F(BattlePinned, LooksNeverMoveTheBattle) {
    const Outcome seen = play();
    const struct {
        const char* name;
        Looks looks;
    } cases[] = {
        {"nothing drawn", {.drawn = false}},
        {"no coin texts", {.coin_texts = false}},
        {"an effect that draws three numbers a frame",
         {.each_frame = [](platform::Engine& e) {
              for (int i = 0; i < 3; ++i) (void)e.visual_random().signed_unit();
          }}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome other = play(c.looks);
        EXPECT_EQ(other.result, seen.result);
        EXPECT_EQ(other.bits, seen.bits);
        EXPECT_EQ(other.next_draw, seen.next_draw);
    }
}
