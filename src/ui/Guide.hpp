#pragma once
// The first-session guide: a hand drawn over the screen that shows a new
// player the game's moves, one at a time, in the order they become possible:
//
//   merge  a drag of one unit onto its equal (while the board holds a pair);
//   fight  a tap on Fight;
//   sell   a drag of a unit onto the sell zone (while the board is full with
//          nothing to merge: the way out);
//   buy    a tap on a buy button whose price the balance covers;
//   train  a tap on Training, the first time the balance pays for a rank.
//
// Each step ends the first time the player does it and never shows again for
// that profile. What is done is read from the profile where it shows there
// (an unlocked level 2 means a merge, a risen price a coin purchase, a level
// past the first a fight) and kept in the profile's `guide_steps` mask for the
// rest (a first fight that was lost, a sale). A profile that predates the
// guide and is past its first level is taken as knowing the game's first
// three moves; selling and training came later, so every profile is shown
// them once (a sale ends the one; a rank bought, or the panel opened, the other).
//
// The hand's drawings let presses pass through to the board and controls; the
// glow behind a pulsed control is drawn under that control.
#include <cstdint>
#include <vector>

#include "runtime/scene.hpp"
#include "runtime/ui.hpp"

namespace game {

class GameController;
class TrainingPanel;

class Guide : public platform::Behaviour {
public:
    enum class Step { none = 0, merge = 1, fight = 2, buy = 4, sell = 8, train = 16 };

    // Scene wiring: the hand label, the glow shape behind pulsed controls, and
    // the controls the steps point at. All live in the level scene with the guide.
    platform::Object* hand = nullptr;              // origin at the fingertip
    std::vector<platform::Image*> hand_images;     // the hand's drawings, the touch ring first
    platform::Object* glow = nullptr;
    platform::Object* fight_button = nullptr;
    platform::Object* buy_melee = nullptr;   // coin variants
    platform::Object* buy_archer = nullptr;
    platform::Object* board_controls = nullptr;  // shown only in the board phase
    platform::Object* sell_zone = nullptr;       // where the sell step carries a unit (shown only in a drag)
    platform::Object* caption = nullptr;         // words for the step a drawn drag cannot say alone
    platform::Object* training_button = nullptr;  // opens the training panel
    TrainingPanel* training = nullptr;            // what a rank costs, and the panel

    void start() override;
    void update() override;

    // The step the guide shows now (none when hidden).
    [[nodiscard]] Step step() const { return shown_; }
    [[nodiscard]] static const char* name(Step s);

private:
    // What is done, kept until the profile is written or the fight starts
    // or ends (the only things it is worked out from).
    [[nodiscard]] int done_mask();
    [[nodiscard]] int work_out_done_mask() const;
    void record(int mask);
    [[nodiscard]] Step next_step(int done) const;
    [[nodiscard]] bool pair_on_board(glm::vec2& from, glm::vec2& to) const;
    // The board is full with nothing to merge; `from` is its weakest unit.
    [[nodiscard]] bool locked_board(glm::vec2& from) const;
    // The hand presses at `from`, carries to `to`, holds, and fades, in a loop.
    void show_drag(glm::vec2 from, glm::vec2 to);
    void point_at(glm::vec2 fingertip, float alpha, float press);
    void pulse(const platform::Object& control);

    GameController* board_ = nullptr;  // looked up on the first frame
    Step shown_ = Step::none;
    double shown_since_ = 0;  // game time the current step appeared
    int recorded_ = 0;        // the mask last written
    int done_ = 0;            // done_mask()'s answer for these:
    std::uint64_t done_revision_ = ~std::uint64_t{0};  // the store's revision
    bool done_fight_started_ = false;
};

}  // namespace game
