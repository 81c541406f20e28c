#include "app/sim_bot.hpp"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "app/driver_state.hpp"
#include "board/unit_levels.hpp"
#include "economy/prices.hpp"
#include "economy/training.hpp"

namespace app {

using nlohmann::ordered_json;

namespace {

// Purchases on one visit, at most: a guard, far above what fifteen cells take.
constexpr int kPurchasesPerVisit = 60;
// Training ranks on one visit, at most: a guard, above both tracks' ranks together.
constexpr int kRanksPerVisit = 2 * economy::kMaxRank;
// Merges in one go, at most: fifteen units make at most fourteen merges.
constexpr int kMergesPerGo = 40;
// Rounds of the visit's steps, at most: each round that changes something
// spends coins or removes a unit, so few are ever needed.
constexpr int kRoundsPerVisit = 20;

bool shown(const ordered_json& s, const char* name) {
    const auto& list = s["shown"];
    return std::find(list.begin(), list.end(), name) != list.end();
}

int profile_int(const ordered_json& s, const char* key) { return s["profile"].value(key, 0); }

// Game seconds to the millisecond: a record reads the same however its sums were grouped.
double to_ms(double seconds) { return std::round(seconds * 1000.0) / 1000.0; }

int top_level(BoardView::Kind k) { return k == BoardView::Kind::melee ? game::kTopMonsterLevel : game::kTopWarriorLevel; }

}  // namespace

BoardView BoardView::of(const ordered_json& state) {
    BoardView v;
    const auto& board = state["board"];
    for (std::size_t i = 0; i < v.cells.size() && i < board.size(); ++i) {
        const auto& kind = board[i]["kind"];
        v.cells[i].kind = kind == "monster" ? Kind::melee : kind == "warrior" ? Kind::archer : Kind::none;
        v.cells[i].level = v.cells[i].kind == Kind::none ? 0 : board[i]["level"].get<int>();
    }
    return v;
}

bool BoardView::full() const {
    return std::none_of(cells.begin(), cells.end(), [](const Cell& c) { return c.kind == Kind::none; });
}

std::optional<std::pair<int, int>> BoardView::pair() const {
    for (std::size_t a = 0; a < cells.size(); ++a) {
        const Cell& c = cells[a];
        // Two top-level units make no stronger one: they are no pair.
        if (c.kind == Kind::none || c.level >= top_level(c.kind)) continue;
        for (std::size_t b = a + 1; b < cells.size(); ++b)
            if (cells[b].kind == c.kind && cells[b].level == c.level)
                return std::pair{static_cast<int>(b), static_cast<int>(a)};
    }
    return std::nullopt;
}

bool BoardView::has(Kind k, int level) const {
    return std::any_of(cells.begin(), cells.end(), [&](const Cell& c) { return c.kind == k && c.level == level; });
}

int BoardView::count(Kind k) const {
    return static_cast<int>(std::count_if(cells.begin(), cells.end(), [k](const Cell& c) { return c.kind == k; }));
}

int BoardView::top(Kind k) const {
    int best = 0;
    for (const Cell& c : cells)
        if (c.kind == k) best = std::max(best, c.level);
    return best;
}

Bot::Bot(scenes::Session& session, const SimOptions& options)
    : session_(session), options_(options), driver_(session, null_out_),
      video_seconds_(session.data().config.ads.rewarded_seconds) {}

bool Bot::cmd(const std::string& line) {
    if (driver_.execute(line, error_)) return true;
    error_ = "\"" + line + "\": " + error_;
    return false;
}

void Bot::look() { now_ = build_state(session_, cursor_); }

bool Bot::start() {
    if (options_.ads && !session_.data().config.ads.rewarded_available) {
        error_ = "--ads needs rewarded videos, and the configuration's ads.rewarded_available is false";
        return false;
    }
    // Videos end on the next frame: their length is counted in handling, not waited for.
    return cmd("ads delay 0") && cmd("until scene levels") && next_board();
}

// A loaded level scene shows its controls at once; its first frames build the
// board and the enemy group.
bool Bot::next_board() {
    if (!cmd("until shown btn_fight") || !cmd("frames 2")) return false;
    look();
    return true;
}

bool Bot::play_level(LevelRecord& r) {
    r.level = profile_int(now_, "level_general") + 1;
    r.seed = session_.options().seed;
    r.coins_start = profile_int(now_, "coin");
    r.cheaper_price = std::min(profile_int(now_, "coin_monster"), profile_int(now_, "coin_warrior"));
    purchase_video_ = false;
    for (int fights = 0; fights < options_.give_up && !r.won; ++fights)
        if (!visit_board(r) || !fight(r, r.won)) return false;
    r.coins_left = profile_int(now_, "coin");
    r.game_seconds = to_ms(r.game_seconds);
    r.handling_seconds = to_ms(r.handling_seconds);
    return true;
}

bool Bot::visit_board(LevelRecord& r) {
    for (int round = 0; round < kRoundsPerVisit; ++round) {
        bool changed = false;
        if (!sell_if_locked(r, changed) || !buy_upgrades(r, changed) || !buy_units(r, changed) ||
            !merge_pairs(r, changed))
            return false;
        if (!changed) break;
    }
    return true;
}

bool Bot::sell_if_locked(LevelRecord& r, bool& changed) {
    using K = BoardView::Kind;
    const BoardView board = BoardView::of(now_);
    if (board.pair()) return true;  // a merge frees a cell
    const int free = board.count(K::none);
    if (free > 1) return true;
    const bool buys_melee = options_.strategy != Strategy::archers;
    const bool buys_archers = options_.strategy != Strategy::melee;
    const bool partner_melee = buys_melee && board.has(K::melee, 1);
    const bool partner_archer = buys_archers && board.has(K::archer, 1);
    const int melee_price = profile_int(now_, "coin_monster");
    const int archer_price = profile_int(now_, "coin_warrior");
    if (free == 1) {
        // The last cell is kept for a unit that meets its equal (buy_units);
        // with no level-1 unit to meet, a second cell makes room for a pair,
        // which is worth a sale only when a purchase can follow.
        const int coins = profile_int(now_, "coin");
        const bool can_buy = (buys_melee && economy::can_afford(coins, melee_price)) ||
                             (buys_archers && economy::can_afford(coins, archer_price));
        if (partner_melee || partner_archer || !can_buy) return true;
    }
    // The kind the purchases after the sale will be: one that meets its
    // level-1 equal when there is one, else the strategy's cheaper.
    const bool any_partner = partner_melee || partner_archer;
    const bool melee_next = any_partner ? partner_melee && (!partner_archer || melee_price <= archer_price)
                                        : buys_melee && (!buys_archers || melee_price <= archer_price);
    const auto slot = unit_to_sell(board, melee_next ? K::melee : K::archer, free == 0);
    if (!slot) return true;
    const auto& rect = now_["sell"]["rect"];
    if (!rect.is_array() || rect.size() != 4) {
        error_ = "the state gives no rectangle for the sell zone";
        return false;
    }
    const int x = static_cast<int>(rect[0].get<double>() + rect[2].get<double>() / 2);
    const int y = static_cast<int>(rect[1].get<double>() + rect[3].get<double>() / 2);
    if (!cmd("press " + std::to_string(*slot)) || !cmd("pointer move " + std::to_string(x) + " " + std::to_string(y)) ||
        !cmd("release") || !cmd("frames 1"))
        return false;
    look();
    r.handling_seconds += kMergeSeconds;
    if (shown(now_, "btn_sell_confirm")) {
        if (!cmd("tap btn_sell_confirm") || !cmd("frames 1")) return false;
        look();
        r.handling_seconds += kPurchaseSeconds;
    }
    if (BoardView::of(now_).cells[static_cast<std::size_t>(*slot)].kind != K::none) {
        error_ = "a drop of slot " + std::to_string(*slot) + " on the sell zone did not sell it";
        return false;
    }
    ++r.sells;
    changed = true;
    return true;
}

// Which unit a sale takes. The purchases that follow are level-1 units of
// `bought`; they merge up through that kind's unbroken run of levels on the
// board (1, 2, 3, ... as far as each is there; two purchases make the 2 when
// no 1 is there) into one unit a level above the run. Selling from the run
// would only cut that climb short, and a unit at its kind's top is what no
// merge can make again. Of the rest, the one with the least strength (health
// x damage per second, from the unit table) goes, if it is weaker than the
// unit the climb makes: a sale must pay for itself in strength. When nothing
// qualifies, a full board (`must`) still gives up its weakest unit: a board
// must never stay locked.
std::optional<int> Bot::unit_to_sell(const BoardView& board, BoardView::Kind bought, bool must) const {
    using K = BoardView::Kind;
    const auto& table = session_.data().unit_table;
    auto strength = [&](K kind, int level) {
        const auto& row = (kind == K::melee ? table.melee : table.archer)[static_cast<std::size_t>(level - 1)];
        return static_cast<double>(row.health) * row.damage / row.time_between_hit;
    };
    int run_top = 1;
    while (run_top < top_level(bought) && board.has(bought, run_top + 1)) ++run_top;
    const double made = run_top < top_level(bought) ? strength(bought, run_top + 1) : 0.0;
    std::optional<int> best, weakest;
    double best_strength = 0, weakest_strength = 0;
    for (std::size_t i = 0; i < board.cells.size(); ++i) {
        const BoardView::Cell& c = board.cells[i];
        if (c.kind == K::none) continue;
        const int slot = static_cast<int>(i);
        const double s = strength(c.kind, c.level);
        if (!weakest || s < weakest_strength) {
            weakest = slot;
            weakest_strength = s;
        }
        const bool in_run = c.kind == bought && c.level <= run_top;
        if (in_run || c.level >= top_level(c.kind) || s >= made) continue;
        if (!best || s < best_strength) {
            best = slot;
            best_strength = s;
        }
    }
    return best ? best : must ? weakest : std::nullopt;
}

// Training, as a person who keeps an eye on the board buys it: the cheaper
// offered rank of the kinds the strategy plays and the board holds (melee on a
// tie), while its price leaves the coins for the next unit the board can take
// (the cheaper price of the strategy's kinds, while a cell is free or a pair
// can merge into one); a board that can take no unit keeps nothing back. So a
// rank never stops the board from growing, and coins beyond the next unit
// never lie idle.
std::optional<economy::Track> Bot::rank_to_buy() const {
    using K = BoardView::Kind;
    const economy::Training& training = session_.data().training;
    const bool melee_ok = options_.strategy != Strategy::archers;
    const bool archer_ok = options_.strategy != Strategy::melee;
    const BoardView board = BoardView::of(now_);
    int reserve = 0;
    if (!board.full() || board.pair()) {
        const int melee_price = profile_int(now_, "coin_monster"), archer_price = profile_int(now_, "coin_warrior");
        reserve = melee_ok && archer_ok ? std::min(melee_price, archer_price) : melee_ok ? melee_price : archer_price;
    }
    std::optional<economy::Track> pick;
    int best = 0;
    for (const auto& [track, ok, key] : {std::tuple{economy::Track::melee, melee_ok, "rank_melee"},
                                         std::tuple{economy::Track::archer, archer_ok, "rank_archer"}}) {
        if (!ok || board.count(track == economy::Track::melee ? K::melee : K::archer) == 0) continue;
        const economy::TrainingTrack& t = training.track(track);
        const auto price = economy::rank_price(t, economy::sound_rank(t, profile_int(now_, key)));
        if (price && (!pick || *price < best)) {
            pick = track;
            best = *price;
        }
    }
    const std::int64_t spare = std::int64_t{profile_int(now_, "coin")} - reserve;
    if (!pick || spare < best) return std::nullopt;
    return pick;
}

bool Bot::buy_upgrades(LevelRecord& r, bool& changed) {
    bool open = false;
    for (int bought = 0; bought < kRanksPerVisit; ++bought) {
        const std::optional<economy::Track> track = rank_to_buy();
        if (!track) break;
        if (!open && !(open = cmd("tap btn_training"))) return false;
        const bool melee = *track == economy::Track::melee;
        const char* key = melee ? "rank_melee" : "rank_archer";
        const int before = profile_int(now_, key);
        if (!cmd(melee ? "tap btn_train_melee" : "tap btn_train_archer")) return false;
        look();
        if (profile_int(now_, key) <= before) {
            error_ = std::string("a tap on the ") + (melee ? "melee" : "archer") + " rank bought nothing";
            return false;
        }
        ++r.upgrades;
        r.handling_seconds += kPurchaseSeconds;
        changed = true;
    }
    if (!open) return true;
    if (!cmd("tap btn_close_training")) return false;
    look();
    return true;
}

bool Bot::buy_units(LevelRecord& r, bool& changed) {
    using K = BoardView::Kind;
    const bool melee_ok = options_.strategy != Strategy::archers;
    const bool archer_ok = options_.strategy != Strategy::melee;
    for (int bought = 0; bought < kPurchasesPerVisit; ++bought) {
        const BoardView board = BoardView::of(now_);
        if (board.full()) return true;
        const int coins = profile_int(now_, "coin");
        const int melee_price = profile_int(now_, "coin_monster");
        const int archer_price = profile_int(now_, "coin_warrior");
        // The last free cell takes only a unit that meets its equal there: any
        // other would lock the board.
        const bool last_cell = board.count(K::none) == 1;
        const bool fits_melee = melee_ok && (!last_cell || board.has(K::melee, 1));
        const bool fits_archer = archer_ok && (!last_cell || board.has(K::archer, 1));
        const bool pay_melee = fits_melee && shown(now_, "btn_monster_") && economy::can_afford(coins, melee_price);
        const bool pay_archer = fits_archer && shown(now_, "btn_warrior_") && economy::can_afford(coins, archer_price);
        bool video = false;
        std::string tap;
        if (pay_melee || pay_archer) {
            tap = pay_melee && (!pay_archer || melee_price <= archer_price) ? "btn_monster_" : "btn_warrior_";
        } else if (options_.ads && !purchase_video_) {
            // One video a level, for the kind the board has fewer of.
            const bool video_melee = fits_melee && shown(now_, "btn_monster_ads");
            const bool video_archer = fits_archer && shown(now_, "btn_warrior_ads");
            if (!video_melee && !video_archer) return true;
            const bool melee_first = board.count(K::melee) <= board.count(K::archer);
            tap = video_melee && (!video_archer || melee_first) ? "btn_monster_ads" : "btn_warrior_ads";
            video = true;
        } else {
            return true;
        }
        // A video's unit arrives with its callback, on the next frame.
        if (!cmd("tap " + tap) || !cmd("frames 1")) return false;
        look();
        if (BoardView::of(now_).count(K::none) == board.count(K::none)) {
            error_ = "\"tap " + tap + "\" placed no unit on a board with a free cell";
            return false;
        }
        ++r.purchases;
        r.handling_seconds += kPurchaseSeconds;
        if (video) {
            purchase_video_ = true;
            ++r.videos;
            r.handling_seconds += video_seconds_;
        }
        changed = true;
        if (options_.strategy == Strategy::eager && !merge_pairs(r, changed)) return false;
    }
    return true;
}

bool Bot::merge_pairs(LevelRecord& r, bool& changed) {
    for (int merged = 0; merged < kMergesPerGo; ++merged) {
        const auto cells = BoardView::of(now_).pair();
        if (!cells) return true;
        if (!merge_one(*cells, r)) return false;
        changed = true;
    }
    return true;
}

bool Bot::merge_one(const std::pair<int, int>& cells, LevelRecord& r) {
    const std::string from = std::to_string(cells.first), to = std::to_string(cells.second);
    if (!cmd("press " + from) || !cmd("move " + to) || !cmd("release") || !cmd("frames 1")) return false;
    ++r.merges;
    r.handling_seconds += kMergeSeconds;
    look();
    // A new level opens its panel, which holds the board until it is closed.
    for (const char* close : {"btn_close_new_character_monster_panel", "btn_close_new_character_warrior_panel"})
        if (shown(now_, close)) {
            if (!cmd(std::string("tap ") + close) || !cmd("frames 1")) return false;
            look();
        }
    return true;
}

bool Bot::fight(LevelRecord& r, bool& won) {
    using K = BoardView::Kind;
    const BoardView board = BoardView::of(now_);
    r.top_melee = board.top(K::melee);
    r.top_archer = board.top(K::archer);
    r.locked = board.locked();
    r.enemies = now_["enemies"]["monsters"].get<int>() + now_["enemies"]["warriors"].get<int>();
    if (r.enemies == 0) {
        error_ = "level " + std::to_string(r.level) + " has no enemies";
        return false;
    }
    const double start = session_.engine().time();
    if (!cmd("tap btn_fight") || !cmd("until result 600")) return false;
    r.fight_seconds.push_back(to_ms(session_.engine().time() - start));
    // A win stores the next level as its result comes.
    look();
    won = profile_int(now_, "level_general") >= r.level;
    if (!(won ? leave_win(r) : leave_loss(r))) return false;
    r.game_seconds += session_.engine().time() - start;
    return true;
}

// The win panel's spin: with ads, Claim and its video; else No Thanks, shown 1.5 s after it.
bool Bot::leave_win(LevelRecord& r) {
    const char* control = options_.ads ? "button_Claim" : "no_thanks_btn";
    if (!cmd(std::string("until shown ") + control)) return false;
    look();
    r.earned += now_["total_coin_in_level"].get<int>();
    const int coins = profile_int(now_, "coin");
    if (!cmd(std::string("tap ") + control) || !next_board()) return false;
    if (options_.ads) {
        ++r.videos;
        r.handling_seconds += video_seconds_;
        r.earned += profile_int(now_, "coin") - coins;  // the spin's extra coins
    }
    return true;
}

bool Bot::leave_loss(LevelRecord& r) {
    if (!cmd("until shown btn_retry")) return false;
    look();
    r.earned += now_["total_coin_in_level"].get<int>();
    return cmd("tap btn_retry") && next_board();
}

}  // namespace app
