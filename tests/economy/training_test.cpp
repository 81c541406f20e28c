// Training ranks: what a rank multiplies, what a trained unit's numbers are,
// what a rank costs and where a track ends.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "economy/training.hpp"

using economy::Factor;
using economy::TrainingTrack;
using economy::UnitNumbers;

namespace {

constexpr TrainingTrack kTrack{.share_percent = 10, .first_price = 300, .price_growth_permille = 1350, .last_rank = 99};

}  // namespace

TEST(EconomyTraining, EachRankCompoundsItsShareAndKeepsToTheBillionth) {
    EXPECT_EQ(economy::rank_factor(kTrack, 0), Factor{economy::kOne});
    EXPECT_EQ(economy::rank_factor(kTrack, 1).billionths, 1'100'000'000);
    EXPECT_EQ(economy::rank_factor(kTrack, 2).billionths, 1'210'000'000);
    EXPECT_EQ(economy::rank_factor(kTrack, -3), Factor{economy::kOne}) << "a rank below 0 is rank 0";
    // Rounded down at each rank, the factor stays within a millionth of (1.1)^r.
    for (int rank : {10, 50, 99, 200}) {
        const double exact = std::pow(1.1, rank);
        const double kept = static_cast<double>(economy::rank_factor(kTrack, rank).billionths) / 1e9;
        EXPECT_LE(kept, exact * (1 + 1e-12)) << rank;
        EXPECT_GT(kept, exact * (1 - 1e-6)) << rank;
    }
    // Far enough, the factor stops where every stat is capped, and never wraps.
    EXPECT_EQ(economy::rank_factor(kTrack, economy::kMaxRank).billionths, economy::kFactorCap);
    const TrainingTrack doubling{.share_percent = 100};
    EXPECT_EQ(economy::rank_factor(doubling, 29).billionths, economy::kOne << 29);
    EXPECT_EQ(economy::rank_factor(doubling, 30).billionths, economy::kFactorCap);
}

TEST(EconomyTraining, ATrainedUnitsBlowPaysInStepWithItsDamageAndStopsAtTheCaps) {
    const struct {
        const char* what;
        UnitNumbers base;
        int rank;
        UnitNumbers expected;
    } cases[] = {
        {"rank 0 changes nothing", {100, 11, 6}, 0, {100, 11, 6}},
        // 11 x 1.1 = 12.1: damage 12, and the blow's coins rise by 12/11 and round up.
        {"one rank, level-1 melee", {100, 11, 6}, 1, {110, 12, 7}},
        {"two ranks, level-1 archer", {55, 15, 6}, 2, {66, 18, 8}},
        {"damage unchanged by rounding: coins too", {9, 1, 5}, 1, {9, 1, 5}},
        {"a unit that pays nothing still pays nothing", {100, 11, 0}, 5, {161, 17, 0}},
        {"top melee at rank 99, just under the health cap", {79428, 5632, 45754}, 99, {995'060'431, 70'556'735, 573'198'305}},
        {"past the caps: health and damage stop at 10^9", {79428, 5632, 45754}, 200, {1'000'000'000, 1'000'000'000, INT_MAX}},
        {"the largest table row at any rank", {1'000'000'000, 1'000'000'000, 1'000'000}, 50,
         {1'000'000'000, 1'000'000'000, 1'000'000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UnitNumbers got = economy::trained(c.base, economy::rank_factor(kTrack, c.rank));
        EXPECT_EQ(got.health, c.expected.health);
        EXPECT_EQ(got.damage, c.expected.damage);
        EXPECT_EQ(got.hit_coin, c.expected.hit_coin);
        // Coins per point of damage never fall with a rank, short of the 32-bit limit.
        if (got.hit_coin < INT_MAX) {
            EXPECT_GE(static_cast<double>(got.hit_coin) / got.damage,
                      static_cast<double>(c.base.hit_coin) / c.base.damage * (1 - 1e-9));
        }
    }
}

TEST(EconomyTraining, APriceGrowsPerRankAndARankPricedPastThe32BitLimitIsNotOffered) {
    const struct {
        int rank;
        std::optional<int> price;
    } cases[] = {
        {0, 300}, {1, 405}, {2, 547}, {3, 738}, {10, 6032}, {-1, 300},
        // 300 x 1.35^52 = 1.80e9 still fits; the next would pass 2^31 - 1.
        {52, 1'796'706'820}, {53, std::nullopt}, {98, std::nullopt}, {99, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        EXPECT_EQ(economy::rank_price(kTrack, c.rank), c.price);
    }
    EXPECT_EQ(economy::top_rank(kTrack), 53) << "the price, not the last rank, ends this track";

    TrainingTrack flat{.first_price = 1000, .price_growth_permille = 1000, .last_rank = 40};
    EXPECT_EQ(economy::rank_price(flat, 39), 1000);
    EXPECT_EQ(economy::rank_price(flat, 40), std::nullopt) << "past the last rank";
    EXPECT_EQ(economy::top_rank(flat), 40);
    flat.last_rank = 0;
    EXPECT_EQ(economy::top_rank(flat), 0) << "a track with no ranks";
    const TrainingTrack dear{.first_price = INT_MAX, .price_growth_permille = 10000, .last_rank = economy::kMaxRank};
    EXPECT_EQ(economy::rank_price(dear, 0), INT_MAX);
    EXPECT_EQ(economy::top_rank(dear), 1);
    EXPECT_EQ(economy::rank_price(dear, economy::kMaxRank - 1), std::nullopt) << "a factor at its cap, no overflow";
}

TEST(EconomyTraining, AStoredRankReadsAsTheNearestRankTheTrackHas) {
    for (const auto& [stored, sound] : {std::pair{0, 0}, {7, 7}, {-5, 0}, {53, 53}, {54, 53}, {INT_MAX, 53},
                                        {INT_MIN, 0}}) {
        SCOPED_TRACE(stored);
        EXPECT_EQ(economy::sound_rank(kTrack, stored), sound);
    }
}

// Worked out at compile time too: the numbers are the same in every build.
static_assert(economy::rank_price(kTrack, 2) == 547);
static_assert(economy::trained({100, 11, 6}, economy::rank_factor(kTrack, 1)) == UnitNumbers{110, 12, 7});
