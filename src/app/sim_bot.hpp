#pragma once
// The simulator's player. It plays one level the way a person does, through
// the driver's commands only, and keeps the level's record as it goes.
//
// A level is a series of board visits, each followed by a fight. On a visit
// the bot works through these steps in order, and again from the top while a
// round changed anything:
//
//   1. sell     when the board is locked (full, no pair to merge), drag the
//               unit whose loss costs the least strength onto the sell zone
//               (sim_bot.cpp says which), so a purchase can follow; also with
//               one free cell and no level-1 unit there to meet a purchase,
//               when the coins pay one (a second cell makes room for a pair);
//   2. upgrade  buy training ranks from the training panel: the cheaper rank
//               of the strategy's kinds while the coins cover it and still
//               pay for the next unit the board can take (sim_bot.cpp);
//   3. buy      units of the strategy's kind while a cell is free and the coins
//               pay (the eager strategy merges after every purchase); with ads,
//               once a level, a unit by video when the coins cannot pay; the
//               last free cell only for a unit that meets its level-1 equal,
//               so no purchase locks the board;
//   4. merge    every pair of equal units below their kind's top level.
//
// After a win the bot leaves the reward spin as soon as it can: No Thanks,
// or, with ads, Claim and the video. After a loss it taps Retry and visits the
// board again; a level not won within --give-up fights ends the seed.
//
// Time is counted in two parts. Game seconds are what the game makes the
// player wait: each fight and its result sequence, from the Fight tap to the
// next board. Handling seconds are the player's own: 1 s a purchase (an
// upgrade too, and the tap that confirms a costly sale), 1.5 s a merge (a sale
// too: both are drags), and the configured
// length of every rewarded video (data/config.json, ads.rewarded_seconds).
// The driver plays videos with no delay, so their length is counted once,
// in handling.
#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/driver.hpp"
#include "app/sim.hpp"
#include "economy/training.hpp"

namespace app {

inline constexpr double kPurchaseSeconds = 1.0;  // a tap on a buy button
inline constexpr double kMergeSeconds = 1.5;     // a drag of one unit onto another

// The board as the driver's state shows it.
struct BoardView {
    enum class Kind { none, melee, archer };
    struct Cell {
        Kind kind = Kind::none;
        int level = 0;
    };
    std::array<Cell, 15> cells{};

    [[nodiscard]] static BoardView of(const nlohmann::ordered_json& state);

    [[nodiscard]] bool full() const;
    // Two cells whose equal units merge into a higher one, as (from, to): the
    // lowest slot that has an equal partner, and its partner; nullopt if none.
    [[nodiscard]] std::optional<std::pair<int, int>> pair() const;
    // Full with nothing to merge: no purchase can follow until a unit goes.
    [[nodiscard]] bool locked() const { return full() && !pair(); }
    [[nodiscard]] int count(Kind k) const;
    [[nodiscard]] bool has(Kind k, int level) const;
    [[nodiscard]] int top(Kind k) const;  // strongest level of that kind, 0 if none
};

class Bot {
public:
    Bot(scenes::Session& session, const SimOptions& options);

    // Waits for the level screen after the splash.
    bool start();
    // Plays the stored level to a win or to options.give_up fights, filling
    // `r`; false (error()) if the game stops answering as the bot expects.
    bool play_level(LevelRecord& r);

    [[nodiscard]] const std::string& error() const { return error_; }

private:
    bool cmd(const std::string& line);
    // Reads the driver's state into now_: after every command that changes
    // what the bot decides on, and only then (a state is costly to build).
    void look();

    // The visit's steps, in the order above; each sets `changed` when it did something.
    bool visit_board(LevelRecord& r);
    bool sell_if_locked(LevelRecord& r, bool& changed);
    bool buy_upgrades(LevelRecord& r, bool& changed);
    // The kind whose next rank the policy buys now, if any.
    [[nodiscard]] std::optional<economy::Track> rank_to_buy() const;
    bool buy_units(LevelRecord& r, bool& changed);
    bool merge_pairs(LevelRecord& r, bool& changed);
    bool merge_one(const std::pair<int, int>& cells, LevelRecord& r);
    // The slot sell_if_locked drags to the zone; nullopt: none worth selling.
    [[nodiscard]] std::optional<int> unit_to_sell(const BoardView& board, BoardView::Kind bought, bool must) const;

    // Fight, then leave its result for the next board; `won` says which it was.
    bool fight(LevelRecord& r, bool& won);
    bool leave_win(LevelRecord& r);
    bool leave_loss(LevelRecord& r);
    // Waits for the next level scene to be ready for play.
    bool next_board();

    scenes::Session& session_;
    const SimOptions& options_;
    std::ostream null_out_{nullptr};  // the driver prints nothing: the bot looks at the state itself
    Driver driver_;
    StateCursor cursor_;
    std::string error_;
    nlohmann::ordered_json now_;  // the state as the bot last looked
    double video_seconds_ = 0;    // one rewarded video, from the configuration
    bool purchase_video_ = false;  // this level's purchase video is taken
};

}  // namespace app
