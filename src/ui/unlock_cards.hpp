#pragma once
// Unlocks cards 1 .. n-1 of a card list (card 0 comes unlocked): the card's
// picture is enabled and its cover (child 3) hidden. n is clamped to the list.
#include <algorithm>
#include <vector>

#include "runtime/scene.hpp"
#include "runtime/ui.hpp"

namespace game {

inline void unlock_cards(const std::vector<platform::Object*>& cards, int counter) {
    const int n = std::clamp(counter, 0, static_cast<int>(cards.size()));
    for (int k = 1; k < n; ++k) {
        platform::Object* card = cards[static_cast<std::size_t>(k)];
        if (auto* img = card->get<platform::Image>()) img->enabled = true;
        if (platform::Object* cover = card->child(3)) cover->set_active(false);
    }
}

}  // namespace game
