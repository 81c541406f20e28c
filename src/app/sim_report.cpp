/*
 * Sums the records of the seeds into one row per level, condenses the rows into a summary and
 * prints both as text. summarise comes first; summary_of works on its rows and goes back to the
 * records only for the number of seeds and those that gave up. print_table formats the two and
 * computes little beyond a percentage. A row's means are taken over the seeds that reached the
 * level, so later rows may rest on fewer seeds than earlier ones.
 */
#include "app/sim_report.hpp"

#include <algorithm>
#include <iomanip>
#include <ostream>
#include <sstream>

namespace app {

namespace {

// Returns a value that occurs in the list instead of averaging the middle two, so unit levels stay
// whole: 3, 4, 5, 8 takes index (4 - 1) / 2 = 1, which is 4. An empty list gives zero. The copy is
// sorted, not the caller's list.
template <class T>
T lower_median(std::vector<T> values) {
    if (values.empty()) return T{};
    std::sort(values.begin(), values.end());
    return values[(values.size() - 1) / 2];
}

// Averages the middle two of an even count: 1, 2, 4, 9 gives 3. An empty list gives 0.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Formats in a stream of its own, so the fixed notation and precision do not stick to the stream
// being printed to.
std::string fixed(double v, int digits) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(digits) << v;
    return s.str();
}

// Zero prints as a dash: 3 and 0 give "M3 -". The pair is one string so that setw pads it as a
// whole.
std::string units_text(int melee, int archer) {
    std::string t = melee ? "M" + std::to_string(melee) : "-";
    t += archer ? " A" + std::to_string(archer) : " -";
    return t;
}

}  // namespace

std::vector<LevelRow> summarise(const std::vector<std::vector<LevelRecord>>& seeds, const SimOptions& options) {
    std::vector<LevelRow> rows;
    for (int level = options.first_level; level <= options.last_level; ++level) {
        LevelRow row;
        row.level = level;
        // seconds pools the fights of every seed, so a seed that fought more weighs more in that
        // median; the other lists take at most one value per seed.
        std::vector<double> seconds, ratios;
        std::vector<int> melee, archer;
        double level_seconds = 0, handling = 0, earned = 0, coins_left = 0;
        for (const auto& records : seeds) {
            // Found by level, not by position; a seed without a record of this level adds nothing
            // to the row, not even to played.
            auto it = std::find_if(records.begin(), records.end(), [&](const LevelRecord& r) { return r.level == level; });
            if (it == records.end()) continue;
            const LevelRecord& r = *it;
            ++row.played;
            row.most_fights = std::max(row.most_fights, r.fights());
            row.fights += r.fights();
            row.cleared += r.cleared(options.attempts) ? 1 : 0;
            row.first_wins += r.won_first() ? 1 : 0;
            row.locked += r.locked ? 1 : 0;
            seconds.insert(seconds.end(), r.fight_seconds.begin(), r.fight_seconds.end());
            level_seconds += r.game_seconds + r.handling_seconds;
            handling += r.handling_seconds;
            // Without a price there is no ratio: the seed is left out of this median, and nothing
            // is divided by zero.
            if (r.cheaper_price > 0)
                ratios.push_back(static_cast<double>(r.coins_start) / static_cast<double>(r.cheaper_price));
            earned += static_cast<double>(r.earned);
            coins_left += static_cast<double>(r.coins_left);
            melee.push_back(r.top_melee);
            archer.push_back(r.top_archer);
            // Taken over, not summed: the last seed with this level sets it.
            row.enemies = r.enemies;
        }
        if (row.played == 0) break;  // every seed stopped before this level
        // played is at least 1 from here on, thanks to the break above. The cast keeps the
        // fraction: 7 fights over 2 seeds is 3.5.
        row.mean_fights = static_cast<double>(row.fights) / row.played;
        row.median_seconds = median(seconds);
        row.mean_level_seconds = level_seconds / row.played;
        row.mean_handling_seconds = handling / row.played;
        row.median_coin_ratio = median(ratios);
        row.mean_earned = earned / row.played;
        row.mean_coins_left = coins_left / row.played;
        row.top_melee = lower_median(melee);
        row.top_archer = lower_median(archer);
        rows.push_back(row);
    }
    return rows;
}

SimSummary summary_of(const std::vector<LevelRow>& rows, const std::vector<std::vector<LevelRecord>>& seeds,
                      const SimOptions& options) {
    SimSummary s;
    s.seeds = static_cast<int>(seeds.size());
    s.levels = options.last_level - options.first_level + 1;
    // Relies on each seed's records being in the order played: a seed gave up if its last level
    // was not won. A seed without records is not counted.
    for (const auto& records : seeds) s.gave_up += !records.empty() && !records.back().won ? 1 : 0;
    // Lets the first level from 5 on set both bounds; starting from the fields' 0 would hold the
    // shortest at 0.
    bool first_median = true;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LevelRow& r = rows[i];
        // Compared with all seeds, not with played, so a level that one seed never reached does
        // not count as cleared by all.
        if (r.cleared == s.seeds) ++s.cleared_by_all;
        // Seeds that reached the level but did not clear it: played 5 and cleared 3 adds 2.
        s.walls += r.played - r.cleared;
        // Rows go up by level, so the first hit is the lowest, and 0 can mean "none yet" because
        // levels count from 1.
        if (r.cleared < r.played && s.first_wall == 0) s.first_wall = r.level;
        s.locked += r.locked;
        s.fights += r.fights;
        // Strictly more, so on a tie the lower level is kept; the step below follows the same
        // rule.
        if (r.most_fights > s.most_fights) {
            s.most_fights = r.most_fights;
            s.most_fights_level = r.level;
        }
        // The first row has nothing before it to compare with. A mean of 1.5 fights after 1.2 is a
        // step of 1.25. As worst_step starts at 0, the largest ratio is recorded even when fights
        // never rise.
        if (i > 0 && rows[i - 1].mean_fights > 0) {
            const double step = r.mean_fights / rows[i - 1].mean_fights;
            if (step > s.worst_step) {
                s.worst_step = step;
                s.worst_step_level = r.level;
            }
        }
        if (r.level >= 5) {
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
        << ", a wall past " << o.attempts << " fights, gives up after " << o.give_up << "\n";
    // The setw widths in the loop follow these headings, with two spaces between columns; change
    // them together.
    out << "level  cleared  1st win  fights  most  fight s  level s    earned  strongest  coins/price  coins left  "
           "locked  enemies\n";
    for (const LevelRow& r : rows) {
        const std::string cleared = std::to_string(r.cleared) + "/" + std::to_string(r.played);
        // Whole percent, rounded to the nearest by adding half the divisor first: 2 of 3 seeds
        // gives (200 + 1) / 3 = 67. A row without seeds shows 0.
        const int first_rate = r.played ? (100 * r.first_wins + r.played / 2) / r.played : 0;
        out << std::setw(5) << r.level << "  " << std::setw(7) << cleared << "  " << std::setw(6) << first_rate
            << "%  " << std::setw(6) << fixed(r.mean_fights, 2) << "  " << std::setw(4) << r.most_fights << "  "
            << std::setw(7) << fixed(r.median_seconds, 1) << "  " << std::setw(7) << fixed(r.mean_level_seconds, 1)
            << "  " << std::setw(8) << fixed(r.mean_earned, 0) << "  " << std::setw(9)
            << units_text(r.top_melee, r.top_archer) << "  " << std::setw(11) << fixed(r.median_coin_ratio, 1)
            << "  " << std::setw(10) << fixed(r.mean_coins_left, 0) << "  " << std::setw(6) << r.locked << "  "
            << std::setw(7) << r.enemies << '\n';
    }
    out << "\nsummary: " << s.cleared_by_all << " of " << s.levels << " levels cleared by every seed";
    // Zero means that no seed failed to clear a level it reached, and the clause is dropped.
    if (s.first_wall) out << "; first wall at level " << s.first_wall;
    out << "\n  walls " << s.walls << " (a level of a seed not won within " << o.attempts << " fights); " << s.gave_up
        << (s.gave_up == 1 ? " seed" : " seeds") << " gave up after " << o.give_up << " fights on one level\n"
        << "  locked boards " << s.locked << " (full with no pair at a level's last fight)\n  fights " << s.fights
        << " in all; most on one level " << s.most_fights << " (level " << s.most_fights_level
        << ")\n  largest rise in fights from one level to the next x" << fixed(s.worst_step, 2) << " (level "
        << s.worst_step_level << ")\n  median fight length from level 5 on: " << fixed(s.shortest_median, 1) << " to "
        << fixed(s.longest_median, 1) << " s\n";
}

}  // namespace app
