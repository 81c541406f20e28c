/*
 * Turns the training ranks held by the profile into labels, card numbers and stronger board units.
 * The first frame, opening the panel and a purchase all go through show_ranks(), which reads ranks
 * and coins afresh instead of keeping copies. A purchase flows from next_price() through the
 * balance check to one save in the profile, and only then to the refresh.
 */
#include "ui/TrainingPanel.hpp"

#include <cstdio>
#include <string>

#include "audio/SoundManager.hpp"
#include "board/GameController.hpp"
#include "board/unit_training.hpp"
#include "economy/prices.hpp"
#include "profile/GameManager.hpp"
#include "runtime/engine.hpp"
#include "ui/UiManager.hpp"

namespace game {

namespace {

using economy::Track;

constexpr float kDimmedText = 0.45f;  // alpha of a dimmed control's caption

// A factor as the panel writes it: x1.33, x15.6, x156.
std::string factor_text(economy::Factor f) {
    const double x = static_cast<double>(f.billionths) / static_cast<double>(economy::kOne);
    char buf[32];
    // The two leading bytes are the UTF-8 multiplication sign, and the percent sign after them
    // ends the hex escape; a hex digit there would be read as part of it. Decimals drop as the
    // factor grows, which keeps the text short.
    std::snprintf(buf, sizeof buf, x < 10 ? "\xC3\x97%.2f" : x < 100 ? "\xC3\x97%.1f" : "\xC3\x97%.0f", x);
    return buf;
}

// A card's health or damage in the few characters its corner holds: in full
// below 100,000, then 145K, 1.34M, 12.4M, 124M, 1.00B.
std::string stat_text(int v) {
    if (v < 100'000) return std::to_string(v);
    const double x = v;
    char buf[16];
    // The limits sit where rounding would carry into another digit. 999,499 prints as 999K, while
    // 999,500 would round to 1000K and so becomes 1.00M; likewise 9,995,000 becomes 10.0M and
    // 99,950,000 becomes 100M.
    if (x < 999'500)
        std::snprintf(buf, sizeof buf, "%.0fK", x / 1e3);
    else if (x < 999'500'000)
        std::snprintf(buf, sizeof buf, x < 9'995'000 ? "%.2fM" : x < 99'950'000 ? "%.1fM" : "%.0fM", x / 1e6);
    else
        std::snprintf(buf, sizeof buf, "%.2fB", x / 1e9);
    return buf;
}

}  // namespace

void TrainingPanel::start() { show_ranks(); }

GameController* TrainingPanel::board() {
    if (!board_) board_ = engine().find_component<GameController>();
    return board_;
}

int TrainingPanel::rank(Track track) const {
    // The stored rank passes through sound_rank() on each read, so prices, factors and labels
    // agree, and btn_train() adds 1 to this value rather than to the raw stored one.
    return economy::sound_rank(tracks.track(track), GameManager::current().get_rank(track));
}

std::optional<int> TrainingPanel::next_price(Track track) const {
    return economy::rank_price(tracks.track(track), rank(track));
}

bool TrainingPanel::can_afford_a_rank() const {
    const int coins = GameManager::current().getcoin();
    // A kind at its top rank has no price and is passed over, so with both at the top the answer
    // is false whatever the balance.
    for (Track t : {Track::melee, Track::archer})
        if (const auto price = next_price(t); price && economy::can_afford(coins, *price)) return true;
    return false;
}

void TrainingPanel::btn_open_training() {
    UiManager::current()._vibrate();
    if (GameController* b = board()) b->game_run = false;
    // Refilled before the panel appears, because the balance may have changed since the last
    // refresh.
    show_ranks();
    panel->set_active(true);
    SoundManager::current().Play("button");
}

void TrainingPanel::btn_close_training() {
    UiManager::current()._vibrate();
    if (GameController* b = board()) b->game_run = true;
    panel->set_active(false);
    SoundManager::current().Play("button");
}

void TrainingPanel::btn_train(Track track) {
    UiManager& ui = UiManager::current();
    ui._vibrate();
    GameManager& gm = GameManager::current();
    // Read once, so the affordability check and the new balance start from the same amount.
    const int coins = gm.getcoin();
    const std::optional<int> price = next_price(track);
    if (!price || !economy::can_afford(coins, *price)) return;
    // The new rank and the reduced balance are handed over in one call. It has to come before
    // show_ranks() and show_spent_balance(), since show_ranks() reads both back from the profile.
    gm.save_rank_purchase(track, rank(track) + 1, economy::balance_after_purchase(coins, *price));
    show_ranks();
    ui.show_spent_balance();
    SoundManager::current().Play("upgrade");
}

void TrainingPanel::show_ranks() {
    const economy::Factor melee_factor = economy::rank_factor(tracks.melee, rank(Track::melee));
    const economy::Factor archer_factor = economy::rank_factor(tracks.archer, rank(Track::archer));
    if (GameController* b = board()) train_board_units(b->list_cadres, melee_factor, archer_factor);
    for (const CardStats& c : cards) {
        // Computed from the untrained numbers each time, so repeated refreshes do not multiply one
        // factor on top of another.
        const economy::UnitNumbers n =
            economy::trained(c.untrained, c.track == Track::melee ? melee_factor : archer_factor);
        if (c.health) c.health->text = stat_text(n.health);
        if (c.damage) c.damage->text = stat_text(n.damage);
    }
    const int coins = GameManager::current().getcoin();
    if (balance) balance->text = std::to_string(coins);
    show_row(melee, Track::melee, coins);
    show_row(archer, Track::archer, coins);
}

// The parameter hides the member label of the same name: here balance is the number of coins.
void TrainingPanel::show_row(Row& row, Track track, int balance) {
    const economy::TrainingTrack& t = tracks.track(track);
    const int r = rank(track);
    const std::optional<int> price = economy::rank_price(t, r);
    if (row.rank) row.rank->text = std::string(row.kind) + " RANK " + std::to_string(r);
    if (row.effect) row.effect->text = "+" + std::to_string(t.share_percent) + " % health and damage";
    if (row.total) row.total->text = r == 0 ? "untrained" : "now " + factor_text(economy::rank_factor(t, r));
    if (row.price) row.price->text = price ? std::to_string(*price) : "TOP RANK";
    if (row.price_coin) row.price_coin->set_active(price.has_value());
    // At the top rank there is no price, so ready is false and the control dims just as it does
    // when coins are short.
    const bool ready = price && economy::can_afford(balance, *price);
    if (row.buy) row.buy->color = ready ? row.ready : row.short_;
    if (row.buy_caption) row.buy_caption->color.a = ready ? 1.0f : kDimmedText;
}

}  // namespace game
