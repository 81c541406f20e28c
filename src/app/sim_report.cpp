/*
 * Condenses the records of all seeds into one row per level, then the rows into one summary, and
 * prints both. summarise must run first, since summary_of and print_table work from its rows,
 * which are in rising level order. The second half is the text format between worker and parent:
 * write_records and read_records must agree on the order of the fields, so a change to one needs
 * the same change in the other.
 */
#include "app/sim_report.hpp"

#include <algorithm>
#include <cstdio>
#include <iomanip>
#include <ostream>
#include <sstream>

namespace app {

namespace {

// For an even count this takes the lower of the two middle values instead of their mean, so the
// result is a level some seed really had: 3 and 4 give index (2 - 1) / 2 = 0, hence 3.
template <class T>
T lower_median(std::vector<T> values) {
    if (values.empty()) return T{};
    std::sort(values.begin(), values.end());
    return values[(values.size() - 1) / 2];
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string fixed(double v, int digits) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(digits) << v;
    return s.str();
}

// Level 0 stands for no such unit and prints as a dash: melee 3 without archers gives "M3 -".
std::string units_text(int melee, int archer) {
    std::string t = melee ? "M" + std::to_string(melee) : "-";
    t += archer ? " A" + std::to_string(archer) : " -";
    return t;
}

}  // namespace

std::vector<LevelRow> summarise(const std::vector<std::vector<LevelRecord>>& seeds, const SimOptions& options,
                                int fps) {
    std::vector<LevelRow> rows;
    for (int level = options.first_level; level <= options.last_level; ++level) {
        LevelRow row;
        row.level = level;
        std::vector<double> seconds;
        std::vector<int> melee, archer;
        double fights_cleared = 0, earned = 0, coins_left = 0;
        for (const auto& records : seeds) {
            auto it = std::find_if(records.begin(), records.end(), [&](const LevelRecord& r) { return r.level == level; });
            // This seed stopped before the level, so it counts in none of the row's figures.
            if (it == records.end()) continue;
            const LevelRecord& r = *it;
            ++row.played;
            const int fights = static_cast<int>(r.fight_frames.size());
            // Lost levels count here and in the total but not in the mean: wins after 1 and 3
            // fights and a loss after 5 give a most of 5, a total of 9 and a mean of 2.
            row.most_fights = std::max(row.most_fights, fights);
            row.fights += fights;
            if (r.won) {
                ++row.cleared;
                fights_cleared += fights;
                if (fights == 1) ++row.first_wins;
            }
            // Fights of all seeds go into one pool, won or lost, so a seed with more fights weighs
            // more in the median. fps must be the rate at which the frames were counted.
            for (long f : r.fight_frames) seconds.push_back(static_cast<double>(f) / fps);
            earned += static_cast<double>(r.earned);
            coins_left += static_cast<double>(r.coins_left);
            melee.push_back(r.top_melee);
            archer.push_back(r.top_archer);
            row.enemies = r.enemies;
        }
        if (row.played == 0) break;  // every seed stopped before this level
        row.mean_fights = row.cleared ? fights_cleared / row.cleared : 0;
        row.median_seconds = median(seconds);
        row.mean_earned = earned / row.played;
        row.mean_coins_left = coins_left / row.played;
        row.top_melee = lower_median(melee);
        row.top_archer = lower_median(archer);
        rows.push_back(row);
    }
    return rows;
}

SimSummary summary_of(const std::vector<LevelRow>& rows, int seeds, const SimOptions& options) {
    SimSummary s;
    s.seeds = seeds;
    s.levels = options.last_level - options.first_level + 1;
    bool first_median = true;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LevelRow& r = rows[i];
        if (r.cleared == seeds) ++s.cleared_by_all;
        s.fights += r.fights;
        // The strict comparison keeps the lowest level when several share the same most.
        if (r.most_fights > s.most_fights) {
            s.most_fights = r.most_fights;
            s.most_fights_level = r.level;
        }
        // Compared with all seeds, not with those that played, so a seed that stopped earlier also
        // counts as not clearing this level.
        if (r.cleared < seeds && s.first_stall == 0) s.first_stall = r.level;
        // A mean of 0 marks a level nobody cleared, so a ratio is taken just where both neighbours
        // were cleared: means of 1.2 and then 3 give 2.5. The record starts at 0, so the first
        // ratio counts even if it is below 1.
        if (i > 0 && rows[i - 1].mean_fights > 0 && r.cleared) {
            const double step = r.mean_fights / rows[i - 1].mean_fights;
            if (step > s.worst_step) {
                s.worst_step = step;
                s.worst_step_level = r.level;
            }
        }
        if (r.level >= 5) {
            // The first level taken sets both ends; starting from the default 0 would leave the
            // shortest stuck at 0.
            s.longest_median = first_median ? r.median_seconds : std::max(s.longest_median, r.median_seconds);
            s.shortest_median = first_median ? r.median_seconds : std::min(s.shortest_median, r.median_seconds);
            first_median = false;
        }
    }
    return s;
}

void print_table(std::ostream& out, const std::vector<LevelRow>& rows, const SimSummary& s, const SimOptions& o) {
    out << "strategy " << strategy_name(o.strategy) << ", ads " << (o.ads ? "on" : "off") << ", " << s.seeds
        << (s.seeds == 1 ? " seed" : " seeds") << ", levels " << o.first_level << "-" << o.last_level
        << ", at most " << o.attempts << " fights a level\n";
    out << "level  cleared  1st win  fights  most  fight s  earned  strongest  coins left  enemies\n";
    for (const LevelRow& r : rows) {
        // Joined into one string first, because setw pads just the next item written.
        const std::string cleared = std::to_string(r.cleared) + "/" + std::to_string(r.played);
        // Adding half the divisor rounds to the nearest percent: 2 of 3 gives (200 + 1) / 3 = 67.
        const int first_rate = r.played ? (100 * r.first_wins + r.played / 2) / r.played : 0;
        out << std::setw(5) << r.level << "  " << std::setw(7) << cleared << "  " << std::setw(6) << first_rate
            << "%  " << std::setw(6) << (r.cleared ? fixed(r.mean_fights, 2) : "-") << "  " << std::setw(4)
            << r.most_fights << "  " << std::setw(7) << fixed(r.median_seconds, 1) << "  " << std::setw(6)
            << fixed(r.mean_earned, 0) << "  " << std::setw(9) << units_text(r.top_melee, r.top_archer) << "  "
            << std::setw(10) << fixed(r.mean_coins_left, 0) << "  " << std::setw(7) << r.enemies << '\n';
    }
    out << "\nsummary: " << s.cleared_by_all << " of " << s.levels << " levels cleared by every seed";
    if (s.first_stall) out << "; first stall at level " << s.first_stall;
    out << "\n  fights " << s.fights << " in all; most on one level " << s.most_fights << " (level "
        << s.most_fights_level << ")\n  largest rise in fights from one level to the next x" << fixed(s.worst_step, 2)
        << " (level " << s.worst_step_level << ")\n  median fight length from level 5 on: " << fixed(s.shortest_median, 1)
        << " to " << fixed(s.longest_median, 1) << " s\n";
}

void write_records(std::ostream& out, const std::vector<LevelRecord>& records) {
    for (const LevelRecord& r : records) {
        // The number of fights comes before their lengths so the reader knows how many to expect:
        // "3 1 8 240 4 2 15 2 600 750" is level 3, won, 8 enemies, 240 earned, melee 4, archer 2,
        // 15 coins left and two fights.
        out << r.level << ' ' << (r.won ? 1 : 0) << ' ' << r.enemies << ' ' << r.earned << ' ' << r.top_melee << ' '
            << r.top_archer << ' ' << r.coins_left << ' ' << r.fight_frames.size();
        for (long f : r.fight_frames) out << ' ' << f;
        out << '\n';
    }
}

std::optional<std::vector<LevelRecord>> read_records(const std::string& text) {
    std::vector<LevelRecord> records;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream l(line);
        LevelRecord r;
        int won = 0;
        std::size_t fights = 0;
        // The count is checked before the resize below, so a garbled number cannot ask for a huge
        // vector; a negative one wraps to a large value and is refused too. An empty line also
        // fails here, while empty text gives an empty list.
        if (!(l >> r.level >> won >> r.enemies >> r.earned >> r.top_melee >> r.top_archer >> r.coins_left >> fights) ||
            fights > 1000)
            return std::nullopt;
        r.won = won != 0;
        r.fight_frames.resize(fights);
        for (long& f : r.fight_frames)
            if (!(l >> f)) return std::nullopt;
        records.push_back(std::move(r));
    }
    return records;
}

}  // namespace app
