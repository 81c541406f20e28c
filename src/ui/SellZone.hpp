#pragma once
// The way out of a full board, as the screen shows it. While a unit is held,
// the sell zone takes the place of the board-phase controls along the bottom
// (they cannot be pressed during a drag, the thumb is already there and no
// cell is): a coin and "SELL +refund", lit while the finger is over it. The
// board controller decides what a drop there does (GameController_sell.cpp);
// this shows the zone and, for a unit costly enough to ask first, the confirm
// panel, whose SELL is the only thing that sells. While the panel is open the
// board takes no input (`game_run` false), as under the other panels.
#include <string>

#include <glm/glm.hpp>

#include "runtime/scene.hpp"
#include "runtime/ui.hpp"

namespace game {

class Cadre;
class GameController;

class SellZone : public platform::Behaviour {
public:
    // Scene wiring; everything lives in the level scene with the zone.
    platform::Object* zone = nullptr;            // "sell_zone"
    platform::Image* zone_back = nullptr;        // its background, lit while the finger is over it
    platform::Image* zone_coin = nullptr;
    platform::Text* refund_label = nullptr;      // "txt_sell_refund": "SELL +66", or "SELL? +2048" when it asks first
    platform::Text* zone_hint = nullptr;         // what a drop there does
    platform::Object* board_controls = nullptr;  // the bottom controls the zone stands in for
    platform::Object* confirm_panel = nullptr;   // "sell_confirm_panel"
    platform::Text* confirm_text = nullptr;      // "txt_sell_confirm": which unit
    platform::Text* confirm_refund = nullptr;    // "txt_sell_confirm_refund": for how much
    platform::Image* confirm_figure = nullptr;   // the unit's figure on the panel
    // The zone's colours, waiting and with the finger over it.
    struct Colors {
        platform::Color back, ink, coin;
    };
    Colors idle, lit_colors;
    platform::Color melee_cloth, archer_cloth;  // the figure's, by kind

    void start() override;

    // A drag began with a unit whose sale pays `refund`; `asks` when the drop
    // will ask first.
    void show(int refund, bool asks);
    // The finger came over the zone, or left it.
    void light(bool over);
    // The drag ended: the controls come back, unless the fight began meanwhile.
    void hide();
    // Whether a point of the reference screen lies on the shown zone.
    [[nodiscard]] bool contains(glm::vec2 point) const;

    // Opens the confirm panel for the unit on `cell`, which a sale pays `refund` for.
    void ask(Cadre& cell, int refund);
    void btn_sell_confirm();
    void btn_sell_keep();

    [[nodiscard]] bool shown() const;
    [[nodiscard]] bool lit() const { return lit_; }
    [[nodiscard]] int refund() const { return refund_; }
    [[nodiscard]] bool asks() const { return asks_; }

private:
    void close_confirm();

    GameController* board_ = nullptr;  // looked up on the first frame
    Cadre* pending_ = nullptr;         // the cell the open panel asks about
    bool pending_melee_ = false;       // and the unit it showed there
    int pending_level_ = 0;
    int refund_ = 0;
    bool asks_ = false;
    bool lit_ = false;
    bool hid_controls_ = false;  // show() hid the bottom controls
};

}  // namespace game
