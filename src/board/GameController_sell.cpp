// Selling, the way out of a full board: a held unit dropped on the sell zone
// leaves the board and pays back part of what it cost (economy/refunds.hpp).
// The cell is emptied as the source of a move is (off the roster, at the end
// of the free list) and the board, the cell's cost and the balance are saved
// in one write, so a crash keeps either the unit or the coins, never both and
// never neither. A unit from the rule's confirm level up is not sold by the
// drop: it goes home and the screen asks (SellZone), and only its SELL sells.
#include "audio/SoundManager.hpp"
#include "battle/Players.hpp"
#include "board/Cadre.hpp"
#include "board/GameController.hpp"
#include "devices/log.hpp"
#include "devices/prefs.hpp"
#include "runtime/engine.hpp"
#include "ui/SellZone.hpp"
#include "ui/UiManager.hpp"

namespace game {

namespace {

int held_level(const Cadre& c) {
    return c.has_din ? to_int(c.monster_type) : c.has_warrior ? to_int(c.warrior_type) : 0;
}

}  // namespace

int GameController::refund_for(const Cadre& cell) const {
    const int level = held_level(cell);
    return level > 0 ? economy::refund(cell.cost, level, sell_rule) : 0;
}

bool GameController::sale_asks(const Cadre& cell) const {
    return economy::sale_needs_confirm(held_level(cell), sell_rule);
}

bool GameController::hover_sell_zone() {
    const bool over = sell_zone && sell_zone->contains(engine().input().pointer_position());
    if (over != over_sell_zone_) {
        over_sell_zone_ = over;
        sell_zone->light(over);
        if (over) UiManager::current()._vibrate();  // a new target, as a new cell is
    }
    if (!over) return false;
    // The zone is the target now: no cell is lit, none says no.
    show_refused(nullptr);
    if (Cadre* target = current_object ? current_object->get<Cadre>() : nullptr) target->hide_color_cadre();
    zone_was_target_ = true;
    return true;
}

void GameController::drop_on_sell_zone(Cadre& source) {
    put_back(source);
    if (sale_asks(source)) {
        sell_zone->ask(source, refund_for(source));
        return;
    }
    sell(source);
}

bool GameController::sell(Cadre& cell) {
    const int level = held_level(cell);
    if (level == 0) return false;
    const int refund = refund_for(cell);
    if (cell.has_din) {
        if (cell.dinosaur_parent && cell.pos) cell.dinosaur_parent->set_position(cell.pos->position());
        cell.has_din = false;
        players_scripts->remove_from_list_monster(cell.active_monster);
        cell.hide_all_monster();
        cell.monster_type = monster_type_enum::none;
    } else {
        if (cell.warriors_parent && cell.pos) cell.warriors_parent->set_position(cell.pos->position());
        cell.has_warrior = false;
        players_scripts->remove_from_list_warrior(cell.active_warrior);
        cell.hide_all_warriors();
        cell.warrior_type = warrior_type_enum::none;
    }
    cell.cost = economy::kUnknownCost;
    get_to_list_empty_cadres(&cell);
    UiManager& ui = UiManager::current();
    {
        const platform::PrefsBatch one_write(engine().prefs());  // the cell, its cost and the coins at once
        save_details_cadres();
        ui.increase_money(refund);
    }
    ui.coins_came_in();
    ++sales_;
    engine().log().info("sold for " + std::to_string(refund));
    SoundManager::current().Play("coin");
    return true;
}

}  // namespace game
