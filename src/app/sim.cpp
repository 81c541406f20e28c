/*
 * Plays levels with a bot that sends text commands to a Driver, as a player would tap and drag,
 * and reads each effect back as JSON state. For each level, run_sim has the bot buy units, merge
 * pairs and fight until the level is won or the attempts run out, then appends one record. A
 * failed command leaves its message in the bot, and the false result travels up to run_sim, which
 * copies that message out for its caller.
 */
#include "app/sim.hpp"

#include <algorithm>
#include <ostream>

#include "app/driver.hpp"
#include "app/driver_state.hpp"
#include "economy/prices.hpp"

namespace app {

const char* strategy_name(Strategy s) {
    switch (s) {
        case Strategy::patient: return "patient";
        case Strategy::melee: return "melee";
        case Strategy::archers: return "archers";
        case Strategy::eager: return "eager";
    }
    // Reached only by a value outside the enumerators, which then still gets a valid string.
    return "patient";
}

namespace {

using nlohmann::ordered_json;

// Purchases on one visit to the board, at most: an eager bot with ads could
// otherwise merge and buy by video for ever.
constexpr int kPurchasesPerVisit = 30;
// Game seconds for a rewarded video to end (the driver's ads delay is 0.5 s).
constexpr const char* kVideoWait = "wait 0.6";

class Bot {
public:
    // The session and the options are held by reference, so both must outlive the bot.
    Bot(scenes::Session& s, const SimOptions& options, std::ostream& sink)
        : session_(s), options_(options), driver_(s, sink) {}

    // On failure the command is put in front of the driver's message, so the caller sees which
    // step stopped the run.
    bool cmd(const std::string& line) {
        if (driver_.execute(line, error_)) return true;
        error_ = "\"" + line + "\": " + error_;
        return false;
    }
    ordered_json state() { return build_state(session_, cursor_); }
    [[nodiscard]] const std::string& error() const { return error_; }

    static bool shown(const ordered_json& s, const char* name) {
        const auto& list = s["shown"];
        return std::find(list.begin(), list.end(), name) != list.end();
    }

    // Fills free cells, the way the strategy buys, with coins or (with ads) a video.
    bool shop() {
        // State is read afresh on each pass because a purchase changes the coins and the free
        // cells. Reaching the cap is not an error: the visit just ends.
        for (int bought = 0; bought < kPurchasesPerVisit; ++bought) {
            ordered_json s = state();
            if (s["free"].empty()) return true;
            const bool melee_ok = options_.strategy != Strategy::archers;
            const bool archer_ok = options_.strategy != Strategy::melee;
            // A key missing from the profile reads as 0 instead of throwing.
            const int coins = s["profile"].value("coin", 0);
            const int melee_price = s["profile"].value("coin_monster", 0);
            const int archer_price = s["profile"].value("coin_warrior", 0);
            const bool pay_melee = melee_ok && shown(s, "btn_monster_") && economy::can_afford(coins, melee_price);
            const bool pay_archer = archer_ok && shown(s, "btn_warrior_") && economy::can_afford(coins, archer_price);
            std::string tap;
            if (pay_melee || pay_archer) {
                // With both kinds affordable the cheaper one wins and a tie goes to melee: at 120
                // against 100 it taps the archer button, at 100 against 100 the melee one.
                tap = pay_melee && (!pay_archer || melee_price <= archer_price) ? "tap btn_monster_" : "tap btn_warrior_";
            } else if (options_.ads) {
                // By video, the kind the board has fewer of.
                const bool video_melee = melee_ok && shown(s, "btn_monster_ads");
                const bool video_archer = archer_ok && shown(s, "btn_warrior_ads");
                if (!video_melee && !video_archer) return true;
                // Equal counts favour melee: 3 and 3 picks melee, 4 and 3 picks archers, unless
                // only one video button is shown.
                const bool melee_first = count(s, "monster") <= count(s, "warrior");
                tap = video_melee && (!video_archer || melee_first) ? "tap btn_monster_ads" : "tap btn_warrior_ads";
            } else {
                return true;
            }
            if (!cmd(tap) || !cmd(tap.find("_ads") != std::string::npos ? kVideoWait : "frames 1")) return false;
            // Merging here frees cells that the next pass can fill; the other strategies merge
            // only after shop returns.
            if (options_.strategy == Strategy::eager && !merge()) return false;
        }
        return true;
    }

    // Drags equal units together until no pair is left.
    bool merge() {
        // The bound keeps a drag that changes nothing from repeating for ever.
        for (int guard = 0; guard < 40; ++guard) {
            ordered_json s = state();
            int from = -1, to = -1;
            const auto& board = s["board"];
            // Finds the lowest cell that has an equal partner further on. With melee 1, archer 1,
            // melee 1 in cells 0 to 2, cell 2 is dragged onto cell 0.
            for (std::size_t a = 0; a < board.size() && from < 0; ++a) {
                if (board[a]["kind"] == "none") continue;
                // Units at the top level for their kind are passed over; otherwise such a pair
                // would be picked again on every pass.
                const int max_level = board[a]["kind"] == "monster" ? 10 : 9;
                if (board[a]["level"].get<int>() >= max_level) continue;
                for (std::size_t b = a + 1; b < board.size(); ++b)
                    if (board[b]["kind"] == board[a]["kind"] && board[b]["level"] == board[a]["level"]) {
                        from = static_cast<int>(b);
                        to = static_cast<int>(a);
                        break;
                    }
            }
            if (from < 0) return true;
            const std::string f = std::to_string(from), t = std::to_string(to);
            if (!cmd("press " + f) || !cmd("move " + t) || !cmd("release") || !cmd("frames 1")) return false;
            s = state();
            // The state is read again after the drag so that a panel it opened is seen and closed
            // before the next press.
            for (const char* close : {"btn_close_new_character_monster_panel", "btn_close_new_character_warrior_panel"})
                if (shown(s, close) && (!cmd(std::string("tap ") + close) || !cmd("frames 1"))) return false;
        }
        return true;
    }

    // Leaves a won level: with ads through the spin's video, else the plain reload.
    bool leave_won_level(long long& spin_coins) {
        spin_coins = 0;
        if (options_.ads) {
            // The spin's gain is the difference in balance: 500 before and 650 after gives 150.
            const long long before = state()["profile"].value("coin", 0);
            if (!cmd("until shown button_Claim 20") || !cmd("tap button_Claim") || !cmd("wait 1.1") ||
                !cmd(kVideoWait) || !cmd("frames 2"))
                return false;
            spin_coins = state()["profile"].value("coin", 0) - before;
            return true;  // the video's end loads the next level
        }
        return cmd("wait 5.5") && cmd("reload") && cmd("frames 2");
    }

    static int count(const ordered_json& s, const char* kind) {
        int n = 0;
        for (const auto& c : s["board"]) n += c["kind"] == kind ? 1 : 0;
        return n;
    }
    // Gives 0 when the board holds no unit of that kind.
    static int top(const ordered_json& s, const char* kind) {
        int best = 0;
        for (const auto& c : s["board"])
            if (c["kind"] == kind) best = std::max(best, c["level"].get<int>());
        return best;
    }

private:
    scenes::Session& session_;
    const SimOptions& options_;
    Driver driver_;
    StateCursor cursor_;
    std::string error_;
};

}  // namespace

bool run_sim(scenes::Session& session, const SimOptions& options, std::vector<LevelRecord>& records,
             std::string& error) {
    // A stream without a buffer discards whatever is written to it, so the driver's output goes
    // nowhere.
    std::ostream null_out(nullptr);
    Bot bot(session, options, null_out);
    auto fail = [&] {
        error = bot.error();
        return false;
    };
    if (!bot.cmd("until scene levels") || !bot.cmd("frames 2")) return fail();
    for (;;) {
        // The stored value counts the levels already won, so with 3 stored the bot plays level 4,
        // and it stops once the value reaches last_level.
        const int stored = bot.state()["profile"].value("level_general", 0);
        if (stored >= options.last_level) return true;
        LevelRecord r;
        r.level = stored + 1;
        // Shopping comes before every fight, so coins earned in a lost one can strengthen the
        // next.
        for (int fight = 1; fight <= options.attempts; ++fight) {
            if (!bot.shop() || !bot.merge()) return fail();
            ordered_json before = bot.state();
            // Overwritten at each fight, so the record keeps the board of the last one.
            r.top_melee = Bot::top(before, "monster");
            r.top_archer = Bot::top(before, "warrior");
            r.enemies = before["enemies"]["monsters"].get<int>() + before["enemies"]["warriors"].get<int>();
            if (r.enemies == 0) {
                error = "level " + std::to_string(r.level) + " has no enemies";
                return false;
            }
            const auto start = session.engine().frame();
            if (!bot.cmd("tap btn_fight") || !bot.cmd("until result 600")) return fail();
            r.fight_frames.push_back(static_cast<long>(session.engine().frame() - start));
            ordered_json after = bot.state();
            r.earned += after["total_coin_in_level"].get<int>();
            // A win is recognised by the stored level having risen, not by the result shown.
            r.won = after["profile"].value("level_general", 0) > stored;
            if (r.won) break;
            // Runs after the last lost attempt too, so the balance below is read from a reloaded
            // level.
            if (!bot.cmd("wait 5.5") || !bot.cmd("reload") || !bot.cmd("frames 2")) return fail();
        }
        if (r.won) {
            long long spin = 0;
            if (!bot.leave_won_level(spin)) return fail();
            r.earned += spin;
        }
        r.coins_left = bot.state()["profile"].value("coin", 0);
        records.push_back(r);
        // The lost level is already recorded, and being stuck counts as a result, not as a
        // failure.
        if (!r.won) return true;  // the bot is stuck here
    }
}

}  // namespace app
