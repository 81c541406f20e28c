/*
 * Plays small battles frame by frame to pin down how melee units walk, strike, pay coins, change
 * targets and end a fight. A test opens an arena, places units with chosen health, damage,
 * striking period and coins, and runs one frame so that they set themselves up. The fight button
 * then turns their agents on, and the test steps until a condition holds or a frame limit is
 * reached. Those limits come from walking distance and blow periods, so a change to speed, reach
 * or frame rate shifts them. Units given no damage or a period of 100 seconds serve as targets
 * that do not disturb the count.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/battle_fixture.hpp"
#include "battle/coin_text.hpp"
#include "runtime/ui_drift.hpp"
#include "scenes/battle_parts.hpp"
#include "runtime/engine.hpp"
#include "runtime/look.hpp"
#include "runtime/ui.hpp"
#include "profile/GameManager.hpp"
#include "ui/UiManager.hpp"

using game::Monster;
using game::UiManager;

namespace {

struct BattleMelee : testing_support::BattleFixture {};

}  // namespace

TEST_F(BattleMelee, BlowsFallOnePeriodApartFromArrivalAndFillTheBarDownToDeath) {
    open_arena();
    // Damage 4 against a health of 10 leaves 6, then 2, then nothing, which gives the fills 0.6,
    // 0.2 and 0. A period of 1.5 seconds is 90 frames at 60 a second.
    Monster& striker = melee(false, {0, 0, 0}, stats(50, 4, 1.5f));
    Monster& victim = melee(true, {0, 0, -1.0f}, stats(10, 0, 100.0f), "enemy_melee_x");
    step();  // first frames of both
    UiManager::instance->btn_fight();
    std::vector<float> fills;
    std::int64_t arrived = -1;
    std::vector<std::int64_t> blows;
    std::vector<double> stamped;  // the victim look's hit time after each blow
    int last = victim.health;
    // Ends in the very frame the victim dies. The limit leaves room for the short walk and for
    // three periods, 270 frames.
    for (int i = 0; i < 400 && victim.active; ++i) {
        step();
        // Arrival is the first frame on which the striker is seen standing to strike; the blow
        // times below are measured from it.
        if (arrived < 0 && striker.fight) arrived = engine().frame();
        if (victim.health != last) {
            blows.push_back(engine().frame());
            fills.push_back(victim.bar_field->fill_amount);
            stamped.push_back(victim.object().get<platform::Look>()->hit_at);
        }
        last = victim.health;
    }
    ASSERT_GT(arrived, 0);
    // Fatal, because the checks below index three entries.
    ASSERT_EQ(blows.size(), 3u);
    EXPECT_EQ(blows[0], arrived + 90);
    EXPECT_EQ(blows[1], arrived + 180);
    EXPECT_EQ(blows[2], arrived + 270);
    EXPECT_FLOAT_EQ(fills[0], 0.6f);
    EXPECT_FLOAT_EQ(fills[1], 0.2f);
    EXPECT_FLOAT_EQ(fills[2], 0.0f);
    for (std::size_t i = 0; i < blows.size(); ++i)
        EXPECT_NEAR(stamped[i], static_cast<double>(blows[i]) / 60.0, 1.0 / 60.0) << "each blow is stamped for its flash";
    // A negative time is what a look that was never hit carries.
    EXPECT_LT(striker.object().get<platform::Look>()->hit_at, 0.0) << "the striker took no hit";
    EXPECT_FALSE(victim.active);
    EXPECT_FALSE(victim.bar_field->object().active_self());
    EXPECT_FALSE(victim.canvas_parrent->active_self());
    EXPECT_EQ(victim.current_anim, "die");
    EXPECT_TRUE(enemies().list_active_monsters.empty());
    // The last enemy died by this blow: the battle ended inside it.
    EXPECT_FALSE(gc().game_run);
    EXPECT_EQ(striker.current_anim, "win");
    EXPECT_EQ(count_log("you win"), 1);
    EXPECT_GE(count_log("finish"), 1) << "the striker found no next target";
}

TEST_F(BattleMelee, PlayerHitOnEnemyMeleeShowsCoinsForOneSecondAndPays) {
    open_arena();
    prefs().set_int("coin", 10);
    Monster& striker = melee(false, {0, 0, 0}, stats(50, 1, 1.0f, 3));
    Monster& victim = melee(true, {0, 0, -1.0f}, stats(100, 0, 100.0f), "enemy_melee_x");
    step();
    UiManager::instance->btn_fight();
    // The loop below stops in the frame of the first hit, so the one second of the coin text can
    // be counted from there.
    const int before_hits = victim.health;
    for (int i = 0; i < 200 && victim.health == before_hits; ++i) step();
    ASSERT_EQ(victim.health, before_hits - 1);
    // The striker's blow is worth 3: the level's total goes from 0 to 3 and the purse from 10 to
    // 13.
    EXPECT_EQ(UiManager::instance->total_coin_in_level, 3);
    EXPECT_EQ(game::GameManager::instance->getcoin(), 13);
    EXPECT_EQ(label("txt_mmoney"), "13");
    platform::Object* text = victim.object().find_child("text_coin");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->get<platform::Text>()->text, "3$");
    EXPECT_TRUE(text->active_in_hierarchy());
    // Its rect is centred on the anchor; in scene units the anchor lies within one of the unit.
    const auto* canvas = text->get<platform::WorldCanvas>();
    ASSERT_NE(canvas, nullptr);
    const platform::Rect& r = text->get<platform::UiRect>()->rect;
    const float x = (r.x + r.w * 0.5f) / canvas->pixels_per_unit;
    EXPECT_GE(x, -1.0f);
    EXPECT_LE(x, 1.0f);
    // A reference that turns false once its object is destroyed. The plain pointer could not be
    // tested after that.
    const platform::ObjectRef first = text->ref();
    // 59 frames and then one more make the 60 frames of one second.
    step(59);
    EXPECT_TRUE(first && first->active_in_hierarchy()) << "still shown within the second";
    step(1);
    EXPECT_FALSE(first) << "gone one second after it appeared";
    (void)striker;
}

TEST_F(BattleMelee, AHitThatNobodySeesPaysTheSameAndLeavesTheBattlesNumbersAlone) {
    // What a hit leaves behind. next_draw is the number the battle's generator gives after the
    // hit, so it shows whether anything in between used up a draw.
    struct Outcome {
        int total, coin;
        float next_draw;
        bool text;
    };
    auto hit_once = [this](bool drawn) {
        open_arena();
        // Set after open_arena(), so that it applies to the engine this run will step.
        engine().set_drawn(drawn);
        prefs().set_int("coin", 10);
        melee(false, {0, 0, 0}, stats(50, 1, 1.0f, 3));
        Monster& victim = melee(true, {0, 0, -1.0f}, stats(100, 0, 100.0f), "enemy_melee_x");
        step();
        UiManager::instance->btn_fight();
        for (int i = 0; i < 200 && victim.health == 100; ++i) step();
        EXPECT_EQ(victim.health, 99);
        return Outcome{UiManager::instance->total_coin_in_level, game::GameManager::instance->getcoin(),
                       engine().random().signed_unit(), victim.object().find_child("text_coin") != nullptr};
    };
    const Outcome seen = hit_once(true);
    const Outcome unseen = hit_once(false);
    EXPECT_TRUE(seen.text);
    EXPECT_FALSE(unseen.text) << "nothing is drawn, so no text is made";
    EXPECT_EQ(unseen.total, seen.total);
    EXPECT_EQ(unseen.coin, seen.coin);
    // Exact comparison of floats is right here: a generator in the same state gives the very same
    // number, and one extra draw would change it.
    EXPECT_EQ(unseen.next_draw, seen.next_draw) << "the text's place is not the battle's draw";
}

TEST_F(BattleMelee, HitsOnArchersEarnNothingAndWalkersToAnArcherSayFinish) {
    open_arena();
    // The striker carries 3 coins a blow, so a total of 0 at the end comes from the kind of victim
    // and not from a striker that pays nothing.
    Monster& striker = melee(false, {0, 0, 0}, stats(50, 1, 1.0f, 3));
    game::Warrior& victim = archer(true, {0, 0, -4.0f}, stats(100, 0, 100.0f));
    step();
    UiManager::instance->btn_fight();
    // Five frames are too few to cover the four units, so the striker is still walking and has
    // looked for a melee target on each of them.
    step(5);
    EXPECT_EQ(striker.target.get(), &victim.object());
    EXPECT_GE(count_log("finish"), 5) << "every walking frame looks for a melee target first";
    for (int i = 0; i < 300 && victim.health == 100; ++i) step();
    EXPECT_LT(victim.health, 100);
    EXPECT_EQ(UiManager::instance->total_coin_in_level, 0);
    EXPECT_EQ(victim.object().find_child("text_coin"), nullptr);
}

TEST_F(BattleMelee, EnemyHeightComesFromTheModelNumberInTheName) {
    // The numbers are tried in order and the first that occurs anywhere in the name wins. So
    // "03_and_01" gets the height of 01 and "x02y03" that of 02, wherever they stand. A name with
    // none of them keeps the height it was placed at, 0.25.
    const struct {
        const char* name;
        float height;
    } cases[] = {{"enemy_melee_01_a", -1.65f}, {"x02y03", -1.7f}, {"enemy_03", -1.74f},
                 {"enemy_04", -1.75f},         {"plain", 0.25f}, {"03_and_01", -1.65f}};
    open_arena();
    for (const auto& c : cases) {
        // Units of earlier cases stay in the arena. Each new one gets its height on its first
        // frame, hence the step before the checks.
        Monster& m = melee(true, {1, 0.25f, 2}, stats(10, 1), c.name);
        step();
        EXPECT_FLOAT_EQ(m.object().local_position().y, c.height) << c.name;
        EXPECT_FLOAT_EQ(m.object().local_position().x, 1.0f);
        EXPECT_FALSE(m.agent->enabled()) << "agents are off until the fight";
    }
    Monster& player = melee(false, {0, 0.25f, 0}, stats(10, 1), "player_01");
    step();
    EXPECT_FLOAT_EQ(player.object().local_position().y, 0.25f) << "player units keep their height";
}

TEST_F(BattleMelee, LastUnitsOfBothSidesDyingInOneFrameGiveOneResult) {
    open_arena();
    Monster& mine = melee(false, {0, 0, 0}, stats(5, 1));
    Monster& theirs = melee(true, {0, 0, -6}, stats(5, 1), "enemy");
    step();
    UiManager::instance->btn_fight();
    step();
    // The enemy falls first, and that blow already ends the battle as won. The player's unit dies
    // when the game is no longer running, so its death must not declare a loss as well.
    theirs.decrease_health(5);
    mine.decrease_health(5);
    EXPECT_FALSE(gc().game_run);
    EXPECT_EQ(count_log("you win"), 1);
    EXPECT_EQ(count_log("you lose"), 0);
    // The panel comes some time after the result, so the wait lets a wrong second panel appear
    // too.
    wait(6);
    EXPECT_TRUE(is_shown("winpanel"));
    EXPECT_FALSE(is_shown("lose_panel"));
    EXPECT_EQ(game::GameManager::instance->getlevel(), 1);
}

// The end of a battle is declared when the last unit of a side dies, not when a side is found
// empty. With no enemy there is no such death, so the game runs on.
TEST_F(BattleMelee, AFightWithNoEnemiesDeclaresNothing) {
    open_arena();
    Monster& mine = melee(false, {0, 0, 0}, stats(5, 1));
    game::Warrior& bow = archer(false, {2, 0, 2}, stats(5, 1, 1.5f));
    step();
    UiManager::instance->btn_fight();
    EXPECT_TRUE(mine.agent->enabled());
    EXPECT_FALSE(mine.agent->has_path());
    wait(5);
    EXPECT_TRUE(gc().game_run);
    EXPECT_GE(count_log("finish game, warrior -> player"), 1);
    EXPECT_EQ(bow.current_anim, "win");
    // Exactly zero: an agent without a path must not drift at all.
    EXPECT_EQ(mine.object().local_position(), glm::vec3(0.0f));
    EXPECT_FALSE(is_shown("winpanel"));
    EXPECT_FALSE(is_shown("lose_panel"));
}

TEST_F(BattleMelee, TheSecondStrikerOfAVictimFindsItDeadDoesNoDamageAndRetargets) {
    open_arena();
    // The first striker's blows fall 1.0 s after arrival, the second's 1.4 s:
    // the second's first blow finds the victim killed by the first.
    Monster& first = melee(false, {-0.6f, 0, 0}, stats(50, 10, 1.0f, 2), "first");
    // The two strikers stand 0.6 to either side of the victim and so have equally far to walk.
    // Their coins differ, so the total tells who paid: 2 for the first alone, 7 if the second's
    // blow counted as well.
    Monster& second = melee(false, {0.6f, 0, 0}, stats(50, 10, 1.4f, 5), "second");
    Monster& victim = melee(true, {0, 0, -1.5f}, stats(10, 0, 100.0f), "enemy_melee_x");
    // The archer keeps the battle going after the victim's death and is the one target left for
    // both. It stands far back, so neither can strike it before the retargeting is checked.
    game::Warrior& behind = archer(true, {0, 0, -8.0f}, stats(500, 0, 100.0f));
    step();
    UiManager::instance->btn_fight();
    for (int i = 0; i < 120 && !(first.fight && second.fight); ++i) step();
    ASSERT_TRUE(first.fight && second.fight) << "both stand striking the one victim";
    for (int i = 0; i < 200 && victim.active; ++i) step();
    ASSERT_FALSE(victim.active);
    // One blow of 10 takes the whole health of 10.
    EXPECT_EQ(victim.health, 0);
    EXPECT_EQ(UiManager::instance->total_coin_in_level, 2) << "one paying blow, the first striker's";
    EXPECT_EQ(first.target.get(), &behind.object()) << "the killer goes on to the archer";
    EXPECT_EQ(second.target.get(), &victim.object()) << "the second has not struck yet";
    // The second blow is due about 0.4 seconds, or 24 frames, after the first, well within the
    // limit.
    for (int i = 0; i < 120 && second.target.get() == &victim.object(); ++i) step();
    EXPECT_EQ(second.target.get(), &behind.object());
    EXPECT_EQ(victim.health, 0) << "the blow on the body did nothing";
    EXPECT_EQ(UiManager::instance->total_coin_in_level, 2) << "and paid nothing";
    EXPECT_EQ(second.current_anim, "run");
    for (int i = 0; i < 600 && behind.health == 500; ++i) step();
    EXPECT_LT(behind.health, 500) << "both walked on and strike the archer";
}

TEST_F(BattleMelee, AnEnemyWalksToThePlayersArcherWhenThePlayerHasNoMelee) {
    open_arena();
    game::Warrior& bow = archer(false, {1.0f, 0, 3.0f}, stats(20, 0, 100.0f));
    // The two are 2 units apart sideways and 9 in depth, which makes about 9.2. The walk takes
    // some 2.6 seconds and four blows of 5 against a health of 20 take 2 more, so the 300 frames
    // below, 5 seconds, are enough but leave little room.
    Monster& walker = melee(true, {-1.0f, 0, -6.0f}, stats(100, 5, 0.5f), "enemy_melee_x");
    step();
    UiManager::instance->btn_fight();
    step();
    EXPECT_EQ(walker.target.get(), &bow.object());
    EXPECT_EQ(walker.current_anim, "run");
    // 9.2 units at 3.5 a second, then four blows half a second apart.
    for (int i = 0; i < 300 && gc().game_run; ++i) step();
    EXPECT_FALSE(gc().game_run);
    EXPECT_FALSE(bow.active);
    EXPECT_EQ(bow.current_anim, "die");
    EXPECT_EQ(count_log("you lose"), 1);
    EXPECT_EQ(walker.current_anim, "win");
    EXPECT_LT(glm::length(walker.object().position() - bow.object().position()), 2.0f) << "struck from near by";
}

TEST_F(BattleMelee, AStrikerWalksPastBodiesAndStrikingUnitsToAFarArcher) {
    // A wall of four weak enemy melee units that come to strike; a harmless
    // player unit in front of the striker, which stands striking whatever it
    // reaches; the enemy archer far behind the wall. The striker kills the
    // wall, then must get past the bodies and the units striking round it.
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        // The seed changes the battle's random numbers, so the way through is tried under five
        // different courses.
        open_arena(60, seed);
        Monster& striker = melee(false, {0, 0, 3.0f}, stats(1000, 10, 0.6f), "striker");
        // It does no damage, so the wall and the archer can only fall to the striker.
        melee(false, {0, 0, 1.5f}, stats(1000, 0, 1.0f), "shield");
        // The wall stands at x = -1.65, -0.55, 0.55 and 1.65, centred on the striker's path. With
        // a health of 10 each falls to one blow; the archer's 30 take three, seven in all.
        for (int k = 0; k < 4; ++k)
            melee(true, {-1.65f + 1.1f * static_cast<float>(k), 0, -2.0f}, stats(10, 0, 1.0f),
                  "enemy_melee_" + std::to_string(k));
        game::Warrior& far = archer(true, {0, 0, -12.0f}, stats(30, 0, 100.0f));
        step();
        UiManager::instance->btn_fight();
        int frames = 0;
        // The loop's limit of 30 seconds only keeps a stuck unit from running for ever. The 15
        // seconds checked below are the real demand.
        for (; frames < 60 * 30 && far.active; ++frames) step();
        EXPECT_FALSE(far.active) << "the archer is reached and killed";
        // Seven blows 0.6 s apart, some 20 units of walking at 3.5 a second
        // from victim to victim and on to the archer, and the ways round.
        EXPECT_LT(frames, 60 * 15);
        EXPECT_EQ(count_log("you win"), 1);
        EXPECT_TRUE(striker.active);
    }
}

TEST_F(BattleMelee, TwoUnitsGoingForEachOtherRoundAWallMeetInBoundedTime) {
    // A wall of standing blockers between them: going round it the same way,
    // each would follow the other round it for ever.
    for (float off : {0.0f, 0.4f, -0.4f}) {
        // At 0 the two stand exactly opposite each other, where neither way round is shorter. The
        // other two offsets lean to either side.
        SCOPED_TRACE(testing::Message() << "offset " << off);
        open_arena();
        Monster& mine = melee(false, {off, 0, 3.0f}, stats(100, 10, 0.5f));
        Monster& theirs = melee(true, {0, 0, -3.0f}, stats(30, 0, 100.0f), "enemy_melee_x");
        for (int k = 0; k < 3; ++k) {
            // Bare objects with an agent and no unit on them, so they bar the way without being
            // anyone's target. They stand at x = -1.1, 0 and 1.1.
            platform::Object& b = engine().create("blocker" + std::to_string(k));
            b.set_local_position({-1.1f + 1.1f * static_cast<float>(k), 0, 0});
            auto& a = b.add<platform::NavAgent>();
            a.radius = mine.agent->radius;
            // Needed because the agent is switched off just below: the flag makes it stay an
            // obstacle although it no longer moves.
            a.blocks_when_off = true;
            a.set_enabled(false);
        }
        step();
        UiManager::instance->btn_fight();
        int frames = 0;
        // Twenty seconds bound the run if the two never meet. The check after it asks for six.
        for (; frames < 60 * 20 && theirs.active; ++frames) step();
        EXPECT_FALSE(theirs.active);
        // Six units of walking and the way round the wall, then three blows.
        EXPECT_LT(frames, 60 * 6);
        EXPECT_EQ(mine.current_anim, "win");
    }
}

TEST_F(BattleMelee, CoinTextsFanOutInsteadOfPilingUp) {
    open_arena();
    Monster& victim = melee(true, {0, 0, -1.0f}, stats(100, 0, 100.0f), "enemy_melee_x");
    Monster& neighbour = melee(true, {0.6f, 0, -1.0f}, stats(100, 0, 100.0f), "enemy_melee_y");
    step();
    const platform::Template pref = scenes::coin_text_template();
    // The calls alternate between two victims only 0.6 apart, so a text has to keep clear of the
    // neighbour's texts and not just of those on its own unit.
    for (int i = 0; i < 3; ++i) {
        game::show_coin_text(engine(), victim.object(), pref, 1);
        game::show_coin_text(engine(), neighbour.object(), pref, 1);
    }
    struct Shown {
        float x, top;  // world column, canvas rect top
    };
    std::vector<Shown> shown;
    float lowest = -1e9f;  // the first row: the largest top
    for (const Monster* m : {&victim, &neighbour})
        for (const platform::Object* c : m->object().children())
            if (c->name() == "text_coin") {
                // The anchor is measured from the unit, so the unit's own x is added below to
                // compare texts of both victims in one world column.
                const float x = game::coin_text_anchor_x(*c);
                EXPECT_GE(x, -1.0f);
                EXPECT_LE(x, 1.0f);
                // The product is positive only if both have the same sign, so a text right of its
                // unit moves right and one on the left moves left. An anchor of exactly 0 would
                // fail.
                EXPECT_GT(c->get<platform::UiDrift>()->velocity.x * x, 0.0f) << "drifts out on its own side";
                shown.push_back({c->position().x + x, c->get<platform::UiRect>()->rect.y});
                lowest = std::max(lowest, shown.back().top);
            }
    ASSERT_EQ(shown.size(), 6u);
    // Each pair is looked at once. Texts closer than 1.4 in x would cover each other, so they must
    // be at least 64 canvas pixels apart in height.
    for (std::size_t a = 0; a < shown.size(); ++a)
        for (std::size_t b = a + 1; b < shown.size(); ++b)
            if (std::abs(shown[a].x - shown[b].x) < 1.4f) {  // as wide as a text
                EXPECT_GE(std::abs(shown[a].top - shown[b].top), 64.0f) << "texts " << a << " and " << b << " overlap";
            }

    // One frame more than the second a text lives, so the rows are free again.
    step(61);  // all gone
    // The rect's y grows downwards, so the first row is the largest top seen above. A text that
    // still counted the vanished ones would start higher up.
    game::show_coin_text(engine(), victim.object(), pref, 1);
    EXPECT_FLOAT_EQ(victim.object().find_child("text_coin")->get<platform::UiRect>()->rect.y, lowest)
        << "with nothing beside it a text starts on the first row";
}
