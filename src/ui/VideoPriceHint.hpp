#pragma once
// The price a "free by video" buy button stands in for, and how far the
// balance has come toward it: "balance / price" over a bar filled in
// proportion. The coin and video variants stay two controls; this only keeps
// the player from losing sight of the price while the video one shows. It
// belongs on an object shown whenever the video variant may be (the row of buy
// controls), so that the label is written before the variant is first drawn.
#include "runtime/scene.hpp"
#include "runtime/ui.hpp"

namespace game {

class VideoPriceHint : public platform::Behaviour {
public:
    bool melee = true;                   // which kind's price
    platform::Text* label = nullptr;     // "balance / price"
    platform::Image* progress = nullptr;  // filled by balance / price

    void update() override;

private:
    int shown_coins_ = -1, shown_price_ = -1;  // what the label says now
};

}  // namespace game
