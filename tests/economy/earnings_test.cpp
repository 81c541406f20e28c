// What the battle pays: the hits that earn their attacker's coins, and the
// level's earnings and the balance that grow by them.
#include <gtest/gtest.h>

#include <climits>

#include "economy/earnings.hpp"

using economy::Blow;
using economy::Victim;

TEST(EconomyEarnings, OnlyThePlayersStrikesOnLivingMeleeUnitsAndEveryPlayerArrowPay) {
    // The first two rows differ only in the last flag, so a strike needs a living victim. The
    // arrow rows show that neither the victim's kind nor its death matters once the shot is the
    // player's. The enemy rows repeat paying combinations with the first flag off, and none pays.
    const struct {
        const char* name;
        economy::Hit hit;
        bool pays;
    } cases[] = {
        {"a player strike on a living melee unit", {true, Blow::strike, Victim::melee, true}, true},
        {"a player strike on a melee unit already dead", {true, Blow::strike, Victim::melee, false}, false},
        {"a player strike on an archer", {true, Blow::strike, Victim::archer, true}, false},
        {"a player arrow on a living melee unit", {true, Blow::arrow, Victim::melee, true}, true},
        {"a player arrow on an archer already dead", {true, Blow::arrow, Victim::archer, false}, true},
        {"an enemy strike on a living melee unit", {false, Blow::strike, Victim::melee, true}, false},
        {"an enemy arrow on a living archer", {false, Blow::arrow, Victim::archer, true}, false},
        {"an enemy arrow on a living melee unit", {false, Blow::arrow, Victim::melee, true}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(economy::hit_pays(c.hit), c.pays) << c.name;
}

TEST(EconomyEarnings, EarningsAndTheBalanceGrowByEachHitAndStopAtTheTop) {
    EXPECT_EQ(economy::earnings_after(40, 3), 43);
    // The plain sum would pass the top by 18, so the result is held at INT_MAX.
    EXPECT_EQ(economy::earnings_after(INT_MAX - 5, 23), INT_MAX);
    EXPECT_EQ(economy::balance_after_credit(10, 3), 13);
    // A balance already at the top stays there instead of wrapping to a negative amount.
    EXPECT_EQ(economy::balance_after_credit(INT_MAX, 23), INT_MAX);
    EXPECT_EQ(economy::balance_after_credit(7, 0), 7);
}
