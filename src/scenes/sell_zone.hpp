#pragma once
// The sell zone of the level screen, in the place of the bottom controls while
// a unit is held, and the confirm panel that a costly unit's sale waits on.
#include "runtime/engine.hpp"
#include "ui/SellZone.hpp"

namespace scenes {

// "sell_zone" (with "txt_sell_refund") in `ingame` over the rows of
// `board_controls`, hidden; the content of `confirm_panel`, a hidden panel
// whose child 0 is its card: "txt_sell_confirm", "txt_sell_confirm_refund",
// "btn_sell_keep" and "btn_sell_confirm".
game::SellZone& build_sell_zone(platform::Engine& e, platform::Object& ingame, platform::Object& board_controls,
                                platform::Object& confirm_panel);

}  // namespace scenes
