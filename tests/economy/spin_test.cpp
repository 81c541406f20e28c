// The reward spin's payout: the zone under the arrow, the offer it shows and
// the bonus a watched video adds on top of the earnings already paid.
#include <gtest/gtest.h>

#include <climits>

#include "economy/spin.hpp"

TEST(EconomySpin, EachZoneHoldsItsLeftEdgeAndOffTheScaleThereIsNone) {
    const struct {
        float x;
        int multi;
    } edges[] = {{-250, 2},   {-160.01f, 2}, {-160, 3}, {-52, 5},      {56.99f, 5}, {57, 4},
                 {165, 2},    {249.99f, 2},  {250, 0},  {-250.01f, 0}, {1000, 0}};
    for (const auto& e : edges) EXPECT_EQ(economy::spin_multiplier(e.x), e.multi) << "x " << e.x;
}

TEST(EconomySpin, TheOfferIsTheMultipliedEarningsAndTheBonusWhatIsNotYetPaid) {
    const struct {
        int earnings, multi, offer, bonus;
    } cases[] = {
        {37, 3, 111, 74}, {100, 2, 200, 100}, {100, 5, 500, 400}, {0, 5, 0, 0},
        {100, 1, 100, 0},  // no zone picked yet: nothing more to pay
        {INT_MAX / 2, 5, INT_MAX, INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.earnings) + " x" + std::to_string(c.multi));
        EXPECT_EQ(economy::spin_offer(c.earnings, c.multi), c.offer);
        EXPECT_EQ(economy::spin_bonus(c.earnings, c.multi), c.bonus);
    }
}
