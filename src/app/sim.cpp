#include "app/sim.hpp"

#include <algorithm>
#include <iomanip>
#include <ostream>

#include "app/driver.hpp"
#include "app/driver_state.hpp"

namespace app {

namespace {

using nlohmann::ordered_json;

class Bot {
public:
    Bot(scenes::Session& s, std::ostream& sink) : session_(s), driver_(s, sink) {}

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

    // Buys with coins while a coin variant is offered and a cell is free,
    // the cheaper kind first.
    bool shop() {
        for (int guard = 0; guard < 30; ++guard) {
            ordered_json s = state();
            if (s["free"].empty()) return true;
            const int coins = s["profile"].value("coin", 0);
            const int melee = s["profile"].value("coin_monster", 0);
            const int archer = s["profile"].value("coin_warrior", 0);
            const bool can_melee = shown(s, "btn_monster_") && coins >= melee;
            const bool can_archer = shown(s, "btn_warrior_") && coins >= archer;
            if (!can_melee && !can_archer) return true;
            if (!cmd(can_melee && (!can_archer || melee <= archer) ? "tap btn_monster_" : "tap btn_warrior_"))
                return false;
            if (!cmd("frames 1")) return false;
        }
        return true;
    }

    // Drags equal units together until no pair is left.
    bool merge() {
        for (int guard = 0; guard < 40; ++guard) {
            ordered_json s = state();
            int from = -1, to = -1;
            const auto& board = s["board"];
            for (std::size_t a = 0; a < board.size() && from < 0; ++a) {
                if (board[a]["kind"] == "none") continue;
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
            for (const char* close : {"btn_close_new_character_monster_panel", "btn_close_new_character_warrior_panel"})
                if (shown(s, close) && (!cmd(std::string("tap ") + close) || !cmd("frames 1"))) return false;
        }
        return true;
    }

    static int army(const ordered_json& s) {
        int sum = 0;
        for (const auto& c : s["board"]) sum += c["level"].get<int>();
        return sum;
    }

private:
    scenes::Session& session_;
    Driver driver_;
    StateCursor cursor_;
    std::string error_;
};

}  // namespace

bool run_sim(scenes::Session& session, const SimOptions& options, std::vector<LevelReport>& report,
             std::string& error) {
    std::ostream null_out(nullptr);
    Bot bot(session, null_out);
    auto fail = [&] {
        error = bot.error();
        return false;
    };
    if (!bot.cmd("until scene levels") || !bot.cmd("frames 2")) return fail();
    for (int n = 0; n < options.levels; ++n) {
        LevelReport r;
        r.level = bot.state()["profile"].value("level_general", 0);
        for (r.attempts = 1; r.attempts <= options.attempts; ++r.attempts) {
            if (!bot.shop() || !bot.merge()) return fail();
            ordered_json before = bot.state();
            r.army = Bot::army(before);
            r.enemies = before["enemies"]["monsters"].get<int>() + before["enemies"]["warriors"].get<int>();
            if (r.enemies == 0) {
                error = "level " + std::to_string(r.level + 1) + " has no enemies";
                return false;
            }
            const auto start = session.engine().frame();
            if (!bot.cmd("tap btn_fight") || !bot.cmd("until result 600")) return fail();
            r.battle_seconds = static_cast<double>(session.engine().frame() - start) / session.engine().fps();
            ordered_json after = bot.state();
            r.earned = after["total_coin_in_level"].get<int>();
            r.won = after["profile"].value("level_general", 0) > r.level;
            if (!bot.cmd("wait 5.5")) return fail();
            if (r.won) break;
            if (!bot.cmd("reload") || !bot.cmd("frames 2")) return fail();
        }
        r.attempts = std::min(r.attempts, options.attempts);
        report.push_back(r);
        if (!r.won) return true;  // the bot is stuck here
        // Leave the win panel the plain way: the next level loads at the advanced level.
        if (!bot.cmd("reload") || !bot.cmd("frames 2")) return fail();
    }
    return true;
}

void print_report(std::ostream& out, const std::vector<LevelReport>& report) {
    out << "level  result  fights  battle s  earned  army  enemies\n";
    for (const LevelReport& r : report) {
        out << std::setw(5) << r.level + 1 << "  " << std::setw(6) << (r.won ? "won" : "lost") << "  "
            << std::setw(6) << r.attempts << "  " << std::setw(8) << std::fixed << std::setprecision(1)
            << r.battle_seconds << "  " << std::setw(6) << r.earned << "  " << std::setw(4) << r.army << "  "
            << std::setw(7) << r.enemies << '\n';
    }
    out << "\nfights needed per level (# = one fight, x = gave up)\n";
    for (const LevelReport& r : report)
        out << std::setw(5) << r.level + 1 << " | " << std::string(static_cast<std::size_t>(r.attempts), '#')
            << (r.won ? "" : "x") << '\n';
}

}  // namespace app
