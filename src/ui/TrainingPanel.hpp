#pragma once
// Training, as the player meets it: the panel opened from the level screen's
// TRAINING control in the board phase, one row per kind with its rank, what a
// rank does, the next rank's price and a buy control, and what the ranks do
// to the game. The rules (factors, prices, the top rank) are the economy's
// (economy/training.hpp); the ranks are the profile's.
//
// The player's ranks act from the level's first frame and again at once after
// a purchase: on every unit object of the board (board/unit_training.hpp), on
// the health and damage the unit cards show, and on the panel's own rows.
// While the panel is open the board takes no input, as under the card panel.
#include <optional>
#include <vector>

#include "economy/training.hpp"
#include "runtime/scene.hpp"
#include "runtime/ui.hpp"

namespace game {

class GameController;

class TrainingPanel : public platform::Behaviour {
public:
    // One kind's row. Everything wired lives in the level scene with the panel.
    struct Row {
        const char* kind = "";             // "MELEE", "ARCHER"
        platform::Text* rank = nullptr;    // "MELEE RANK 3"
        platform::Text* effect = nullptr;  // what a rank does
        platform::Text* total = nullptr;   // what the ranks so far do
        platform::Text* price = nullptr;   // the next rank's price, or that this is the top
        platform::Object* price_coin = nullptr;  // the coin beside the price; hidden at the top
        platform::Image* buy = nullptr;          // the buy control's face
        platform::Text* buy_caption = nullptr;
        platform::Color ready{};   // the face when the balance pays for the rank
        platform::Color short_{};  // and when it does not, or at the top: dimmed
    };
    // A card's two numbers that training raises (the card panel's).
    struct CardStats {
        economy::Track track = economy::Track::melee;
        economy::UnitNumbers untrained;
        platform::Text* health = nullptr;
        platform::Text* damage = nullptr;
    };

    economy::Training tracks;            // data/training.json
    platform::Object* panel = nullptr;   // shown while open
    Row melee, archer;
    platform::Text* balance = nullptr;   // the coins in hand, in the panel
    std::vector<CardStats> cards;

    void start() override;

    // Controls.
    void btn_open_training();
    void btn_close_training();
    // Buys the kind's next rank if it is offered and the balance pays for it;
    // otherwise the tap gives only its haptic pulse.
    void btn_train(economy::Track track);

    // The rank the profile holds for a kind, as far as its track goes.
    [[nodiscard]] int rank(economy::Track track) const;
    // The price of a kind's next rank; nullopt at its top.
    [[nodiscard]] std::optional<int> next_price(economy::Track track) const;
    // Whether the balance pays for the next rank of either kind.
    [[nodiscard]] bool can_afford_a_rank() const;

private:
    // The ranks on the board's units, the cards and the rows.
    void show_ranks();
    void show_row(Row& row, economy::Track track, int balance);

    // The scene's board, looked up when first needed (a tap may come before the first frame).
    GameController* board();
    GameController* board_ = nullptr;
};

}  // namespace game
