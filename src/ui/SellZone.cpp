/*
 * Swaps the bottom controls for a sell area while a unit is dragged, and runs the question asked
 * before some sales. show() and hide() bracket one drag and share hid_controls_, so hide() brings
 * back only what show() took away; light() repaints in between. ask() keeps the cell together with
 * the kind and level it displayed and stops board input through game_run. Both answers pass
 * through close_confirm(), which forgets the cell and resumes input, and the sale itself is left
 * to the board controller.
 */
#include "ui/SellZone.hpp"

#include "audio/SoundManager.hpp"
#include "board/Cadre.hpp"
#include "board/GameController.hpp"
#include "runtime/engine.hpp"
#include "ui/UiManager.hpp"

namespace game {

namespace {

std::string zone_text(int refund, bool asks) { return std::string(asks ? "SELL? +" : "SELL +") + std::to_string(refund); }

const char* hint_text(bool asks) { return asks ? "drop here, then confirm" : "drop here to sell"; }

}  // namespace

void SellZone::start() { board_ = engine().find_component<GameController>(); }

void SellZone::show(int refund, bool asks) {
    refund_ = refund;
    asks_ = asks;
    if (refund_label) refund_label->text = zone_text(refund, asks);
    if (zone_hint) zone_hint->text = hint_text(asks);
    // hide() clears lit_ without repainting, so the waiting colours are put back here, before the
    // zone appears.
    light(false);
    // Only controls found active are hidden and remembered. A second show() without a hide()
    // leaves the flag set, and controls that were already hidden stay hidden afterwards.
    if (board_controls && board_controls->active_self()) {
        board_controls->set_active(false);
        hid_controls_ = true;
    }
    if (zone) zone->set_active(true);
}

void SellZone::light(bool over) {
    lit_ = over;
    const Colors& c = over ? lit_colors : idle;
    if (zone_back) zone_back->color = c.back;
    if (zone_coin) zone_coin->color = c.coin;
    if (refund_label) refund_label->color = c.ink;
    if (zone_hint) zone_hint->color = c.ink;
}

void SellZone::hide() {
    lit_ = false;
    if (zone) zone->set_active(false);
    // The fight button hides the controls for good; a drag it cut short must
    // not bring them back.
    if (hid_controls_ && board_controls && !(board_ && board_->game_start)) board_controls->set_active(true);
    hid_controls_ = false;
}

bool SellZone::shown() const { return zone && zone->active_in_hierarchy(); }

bool SellZone::contains(glm::vec2 point) const {
    // Tested first because it also proves that zone is not null before the rectangle is fetched; a
    // hidden zone contains no point.
    if (!shown()) return false;
    const auto* r = zone->get<platform::UiRect>();
    return r && r->screen_rect().contains(point.x, point.y);
}

void SellZone::ask(Cadre& cell, int refund) {
    if (!confirm_panel || !board_) return;
    pending_ = &cell;
    pending_melee_ = cell.has_din;
    // has_din decides which of the cell's two type fields holds the level, and the same flag later
    // picks the field to compare on confirmation.
    pending_level_ = pending_melee_ ? to_int(cell.monster_type) : to_int(cell.warrior_type);
    if (confirm_text)
        confirm_text->text = std::string("Sell ") + (pending_melee_ ? "melee" : "archer") + " level " +
                             std::to_string(pending_level_);
    if (confirm_figure) {
        confirm_figure->sprite = pending_melee_ ? "melee_unit" : "archer_unit";
        confirm_figure->sprite_level = pending_level_;
        confirm_figure->color = pending_melee_ ? melee_cloth : archer_cloth;
    }
    if (confirm_refund) confirm_refund->text = "+" + std::to_string(refund);
    board_->game_run = false;
    confirm_panel->set_active(true);
    UiManager::current()._vibrate();
}

void SellZone::btn_sell_confirm() {
    UiManager::current()._vibrate();
    Cadre* cell = pending_;
    const bool melee = pending_melee_;
    const int level = pending_level_;
    // Closing nulls pending_, so the cell must be copied out beforehand. It also sets game_run
    // back to true before sell() runs.
    close_confirm();
    // The cell still holds the unit the panel showed (nothing could change it
    // under the panel); a sale of anything else would be a surprise.
    if (!cell || !board_) return;
    const bool same = melee ? cell->has_din && to_int(cell->monster_type) == level
                            : cell->has_warrior && to_int(cell->warrior_type) == level;
    if (same) board_->sell(*cell);
}

void SellZone::btn_sell_keep() {
    UiManager::current()._vibrate();
    close_confirm();
    SoundManager::current().Play("button");
}

void SellZone::close_confirm() {
    pending_ = nullptr;
    if (confirm_panel) confirm_panel->set_active(false);
    if (board_) board_->game_run = true;
}

}  // namespace game
