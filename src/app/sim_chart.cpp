/*
 * Turns per-level simulation rows and their summary into one picture: a title, a line of totals
 * and four stacked panels for fights, time, coin ratio and army strength. The panels share one
 * horizontal scale, one slot per level, so a level sits in the same column from top to bottom.
 * build picks each panel's value scale from the rows, then the panel methods append shapes to a
 * common list. Order in that list matters: a panel lays down its frame first, so that bars and
 * lines land on top of the shading and grid.
 */
#include "app/sim_chart.hpp"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

namespace app {

namespace {

using chart::Anchor;
using chart::Color;
using chart::Line;
using chart::Picture;
using chart::Rect;
using chart::Text;

constexpr int kWidth = 1400;
constexpr int kHeight = 1250;
// The left margin holds the tick labels, which end 8 pixels before kLeft.
constexpr float kLeft = 78, kRight = 1372;

constexpr Color kInk{40, 44, 52};
constexpr Color kMuted{120, 126, 138};
constexpr Color kGrid{226, 229, 235};
constexpr Color kBossBand{246, 238, 214};
constexpr Color kOneFight{58, 166, 85};
constexpr Color kTwoFights{242, 177, 52};
constexpr Color kThreeFights{239, 125, 45};
constexpr Color kMoreFights{217, 54, 62};
constexpr Color kStall{110, 24, 40};
constexpr Color kLength{44, 110, 190};
constexpr Color kMelee{200, 70, 60};
constexpr Color kArcher{50, 120, 200};
constexpr Color kTarget{150, 60, 160};
constexpr Color kRatioBand{226, 236, 250};
constexpr Color kRatio{60, 80, 150};
constexpr Color kLocked{217, 54, 62};

// A panel: a box of the picture with a value scale from lo (bottom) to hi
// (top), even or (for ratios that span powers of ten) logarithmic.
struct Panel {
    // Pixels grow downwards, so top is the smaller number. The scale needs lo < hi, and a log
    // scale also needs lo > 0.
    float top, bottom;
    double lo, hi;
    bool log = false;
    // Values off the scale are pinned to its edge, which also keeps a ratio of 0 out of the
    // logarithm. Even scale: 3 on 0 to 6 between top 110 and bottom 400 gives t = 0.5 and y = 255.
    // Log scale: 1 on 0.5 to 14.4 gives t = log 2 / log 28.8, about 0.21.
    [[nodiscard]] float y(double v) const {
        const double c = std::clamp(v, lo, hi);
        const double t = log ? std::log(c / lo) / std::log(hi / lo) : (c - lo) / (hi - lo);
        return static_cast<float>(bottom - t * (bottom - top));
    }
};

// Fixed notation keeps large values out of exponent form; with no digits asked for, the value is
// rounded to a whole number.
std::string number(double v, int digits = 0) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(digits) << v;
    return s.str();
}

class ChartBuilder {
public:
    // The first row sets the left edge, so rows must come in rising level order. last_ is never
    // below first_, which leaves at least one slot and no division by zero. Levels 1 to 100 give
    // slots of 1294 / 100 = 12.94 pixels.
    ChartBuilder(const std::vector<LevelRow>& rows, const SimOptions& options) : rows_(rows), options_(options) {
        pic_.width = kWidth;
        pic_.height = kHeight;
        pic_.background = {252, 252, 250};
        first_ = rows.empty() ? options.first_level : rows.front().level;
        last_ = std::max(first_, options.last_level);
        slot_ = (kRight - kLeft) / static_cast<float>(last_ - first_ + 1);
    }

    void add(Line&& l) {
        chart::Shape s{.kind = chart::Shape::Kind::line};
        s.line = std::move(l);
        pic_.shapes.push_back(std::move(s));
    }

    // The middle of a level's slot; callers subtract or add half a slot to reach its edges.
    [[nodiscard]] float x(int level) const { return kLeft + slot_ * (static_cast<float>(level - first_) + 0.5f); }

    void text(float x, float y, std::string t, float size, Color c, Anchor a = Anchor::start, bool bold = false) {
        chart::Shape s{.kind = chart::Shape::Kind::text};
        s.text = Text{.x = x, .y = y, .text = std::move(t), .size = size, .color = c, .anchor = a, .bold = bold};
        pic_.shapes.push_back(std::move(s));
    }
    void rect(float x, float y, float w, float h, Color c, float opacity = 1.0f) {
        chart::Shape s{.kind = chart::Shape::Kind::rect};
        s.rect = Rect{.x = x, .y = y, .w = w, .h = h, .fill = c, .opacity = opacity};
        pic_.shapes.push_back(std::move(s));
    }
    void hline(float y, Color c, float width = 1.0f, bool dashed = false) {
        Line l;
        l.points = {{kLeft, y}, {kRight, y}};
        l.color = c;
        l.width = width;
        l.dashed = dashed;
        add(std::move(l));
    }

    // Shading of the tenth levels, the grid and the value labels of a panel.
    void frame(const Panel& p, const std::string& title, const std::vector<double>& ticks, const char* unit) {
        // Shading goes in before the grid lines, which would otherwise be hidden on the tenth
        // levels.
        for (int level = first_; level <= last_; ++level)
            if (level % 10 == 0) rect(x(level) - slot_ / 2, p.top, slot_, p.bottom - p.top, kBossBand);
        for (double t : ticks) {
            if (t < p.lo || t > p.hi) continue;  // a tick off the scale would sit on its edge
            hline(p.y(t), kGrid);
            text(kLeft - 8, p.y(t) + 4, number(t) + unit, 12, kMuted, Anchor::end);
        }
        hline(p.bottom, kMuted);
        text(kLeft, p.top - 10, title, 15, kInk, Anchor::start, true);
    }

    void level_axis(const Panel& p) {
        const int span = last_ - first_ + 1;
        // Wider spans get sparser labels so they don't run together: 30 levels are labelled every
        // 5, 100 every 10, 200 every 20. The first level is labelled even when it is off the step.
        const int step = span <= 30 ? 5 : span <= 150 ? 10 : 20;
        for (int level = first_; level <= last_; ++level)
            if (level % step == 0 || level == first_)
                text(x(level), p.bottom + 16, std::to_string(level), 12, kMuted, Anchor::middle, level % 10 == 0);
    }

    // A target drawn over the levels first..last it holds for (clipped to the chart).
    void target(const Panel& p, int first, int last, double value, const std::string& label) {
        // On a chart of levels 5 to 50, a target for 1 to 10 shrinks to 5 to 10, and one for 91 to
        // 100 ends up with first > last and is not drawn.
        first = std::max(first, first_);
        last = std::min(last, last_);
        if (first > last) return;
        Line l{.color = kTarget, .width = 2.5f, .dashed = true};
        l.points = {{x(first) - slot_ / 2, p.y(value)}, {x(last) + slot_ / 2, p.y(value)}};
        add(std::move(l));
        text(x(first) - slot_ / 2 + 2, p.y(value) - 5, label, 12, kTarget);
    }

    void fights_panel(const Panel& p) {
        std::vector<double> ticks;
        const int step = p.hi > 12 ? 5 : 1;
        for (int t = step; t <= static_cast<int>(p.hi); t += step) ticks.push_back(t);
        frame(p, "Fights played on each level (bar: mean over seeds; colour: the most any seed played)", ticks, "");
        // The bar fills 78% of its slot, leaving a gap between neighbours, but stays at least one
        // pixel wide when many levels are squeezed in.
        const float bar = std::max(1.0f, slot_ * 0.78f);
        for (const LevelRow& r : rows_) {
            // Some seed that played the level never cleared it. This is tested before the fight
            // counts, so a wall keeps its own colour however many fights were played.
            const bool wall = r.cleared < r.played;
            const Color c = wall                ? kStall
                            : r.most_fights <= 1 ? kOneFight
                            : r.most_fights == 2 ? kTwoFights
                            : r.most_fights == 3 ? kThreeFights
                                                 : kMoreFights;
            rect(x(r.level) - bar / 2, p.y(r.mean_fights), bar, p.bottom - p.y(r.mean_fights), c);
        }
        hline(p.y(options_.attempts), kMoreFights, 1.5f, true);
        text(kRight - 4, p.y(options_.attempts) - 6,
             "a wall: not won within " + std::to_string(options_.attempts) + " fights", 12, kMoreFights, Anchor::end);
        // The legend, top right.
        const struct {
            Color c;
            const char* label;
        } keys[] = {{kOneFight, "1 fight"}, {kTwoFights, "2"}, {kThreeFights, "3"}, {kMoreFights, "more"},
                    {kStall, "a wall"}, {kBossBand, "boss level"}};
        float lx = kRight - 500;
        for (const auto& k : keys) {
            rect(lx, p.top - 22, 12, 12, k.c);
            text(lx + 16, p.top - 12, k.label, 12, kInk);
            // Text width is estimated, not measured: 7 pixels a character plus 30 for the box and
            // gaps, so "1 fight" advances 79. One-character labels take a fixed 44. Testing
            // label[1] relies on no label being empty.
            lx += k.label[1] == 0 ? 44 : 30 + 7.0f * static_cast<float>(std::string(k.label).size());
        }
    }

    // The player's time on each level, and how long its fights were.
    void time_panel(const Panel& p) {
        std::vector<double> ticks;
        // build passes hi of at least 73.5, so ticks come every 20 s up to a scale of 150 and
        // every 50 s above it.
        const double step = p.hi > 150 ? 50 : p.hi > 60 ? 20 : 10;
        for (double t = step; t <= p.hi; t += step) ticks.push_back(t);
        frame(p, "Time per level, game seconds + handling (mean over seeds); median fight length", ticks, " s");
        Line total{.color = kInk, .width = 2.0f};
        Line fight{.color = kLength, .width = 1.5f};
        for (const LevelRow& r : rows_) {
            total.points.push_back({x(r.level), p.y(r.mean_level_seconds)});
            fight.points.push_back({x(r.level), p.y(r.median_seconds)});
        }
        for (Line* l : {&total, &fight}) {
            // A single level gives a single point, which has no length to draw; a second point one
            // pixel to the right makes it a short dash.
            if (l->points.size() == 1) l->points.push_back({l->points[0][0] + 1, l->points[0][1]});
            if (!l->points.empty()) add(std::move(*l));
        }
        target(p, 1, 10, 20, "about 20 s");
        target(p, 91, 100, 60, "at least 60 s");
        const struct {
            Color c;
            const char* label;
        } keys[] = {{kInk, "time with handling"}, {kLength, "fight"}, {kTarget, "target"}};
        float lx = kRight - 330;
        for (const auto& k : keys) {
            rect(lx, p.top - 22, 12, 12, k.c);
            text(lx + 16, p.top - 12, k.label, 12, kInk);
            lx += 30 + 7.0f * static_cast<float>(std::string(k.label).size());
        }
    }

    // Coins at a level's start over the cheaper unit price: hoarding shows as a rise.
    void ratio_panel(const Panel& p) {
        // frame drops ticks beyond the scale, so the 100 line shows only once the highest median
        // ratio passes about 83 (83.4 x 1.2 is just over 100).
        frame(p, "Coins at level start / the cheaper unit price (median over seeds; shaded: 1 to 5)", {1, 5, 10, 100},
              "x");
        // The larger value lies higher on the picture, so the band starts at y(5) and reaches down
        // to y(1).
        rect(kLeft, p.y(5), kRight - kLeft, p.y(1) - p.y(5), kRatioBand, 0.9f);
        Line l{.color = kRatio, .width = 2.0f};
        for (const LevelRow& r : rows_) l.points.push_back({x(r.level), p.y(r.median_coin_ratio)});
        if (l.points.size() == 1) l.points.push_back({l.points[0][0] + 1, l.points[0][1]});
        if (!l.points.empty()) add(std::move(l));
        target(p, first_, last_, 10, "never above 10");
    }

    void army_panel(const Panel& p) {
        frame(p, "Strongest units on the board (median over seeds); red below: some seed's board locked", {2, 4, 6, 8, 10},
              "");
        for (const auto& [color, melee, label] :
             {std::tuple{kMelee, true, "melee level"}, std::tuple{kArcher, false, "archer level"}}) {
            // The melee line is wider and drawn first, so it shows where the two are equal.
            Line l{.color = color, .width = melee ? 6.0f : 2.5f};
            // Two points per level, one at each slot edge, draw a flat step instead of a slope
            // between levels. Even a single level then has a visible line, so no extra point is
            // needed here.
            for (const LevelRow& r : rows_) {
                const double v = melee ? r.top_melee : r.top_archer;
                l.points.push_back({x(r.level) - slot_ / 2, p.y(v)});
                l.points.push_back({x(r.level) + slot_ / 2, p.y(v)});
            }
            if (!l.points.empty()) add(std::move(l));
            const float lx = melee ? kRight - 230 : kRight - 110;
            rect(lx, p.top - 22, 12, 12, color);
            text(lx + 16, p.top - 12, label, 12, kInk);
        }
        for (const LevelRow& r : rows_)
            if (r.locked) rect(x(r.level) - slot_ / 2, p.bottom + 2, std::max(1.0f, slot_), 5, kLocked);
        // Only this lowest panel labels the levels; the shared columns let the labels serve the
        // panels above.
        level_axis(p);
        text((kLeft + kRight) / 2, p.bottom + 36, "level", 13, kMuted, Anchor::middle);
    }

    Picture build(const SimSummary& s) {
        std::ostringstream title;
        title << "Difficulty by level, " << first_ << "-" << last_ << ": " << strategy_name(options_.strategy)
              << " bot, ads " << (options_.ads ? "on" : "off") << ", " << s.seeds << (s.seeds == 1 ? " seed" : " seeds");
        text(kLeft, 36, title.str(), 22, kInk, Anchor::start, true);
        std::ostringstream sub;
        sub << s.cleared_by_all << " of " << s.levels << " levels cleared by every seed";
        // A first_wall of 0 means there was none, and the clause is left out.
        if (s.first_wall) sub << ", first wall at level " << s.first_wall;
        sub << "; " << s.fights << " fights in all, at most " << s.most_fights << " on one level; " << s.locked
            << " locked boards";
        text(kLeft, 60, sub.str(), 14, kMuted);

        // Starting from the attempts limit keeps its dashed line on the scale even when every
        // level went quickly: a limit of 6 with at most 4 fights played gives a top of 7.
        int most = options_.attempts;
        for (const LevelRow& r : rows_) most = std::max(most, r.most_fights);
        fights_panel({.top = 110, .bottom = 400, .lo = 0, .hi = static_cast<double>(most + 1)});
        // The floor of 70 leaves room for the 60 s target when all levels are short.
        double longest = 70;
        for (const LevelRow& r : rows_) longest = std::max(longest, r.mean_level_seconds);
        time_panel({.top = 460, .bottom = 680, .lo = 0, .hi = longest * 1.05});
        // The floor of 12 keeps the target line at 10 below the top. The scale starts at 0.5
        // because a logarithmic one cannot start at 0.
        double richest = 12;
        for (const LevelRow& r : rows_) richest = std::max(richest, r.median_coin_ratio);
        ratio_panel({.top = 740, .bottom = 930, .lo = 0.5, .hi = richest * 1.2, .log = true});
        army_panel({.top = 990, .bottom = 1190, .lo = 0, .hi = 10.5});
        // The picture is moved out of the member, so a builder is good for one build only.
        return std::move(pic_);
    }

private:
    // Held by reference, not copied: the rows and options must outlive the builder.
    const std::vector<LevelRow>& rows_;
    const SimOptions& options_;
    Picture pic_;
    int first_ = 1, last_ = 1;
    float slot_ = 1;
};

}  // namespace

chart::Picture difficulty_chart(const std::vector<LevelRow>& rows, const SimSummary& summary,
                                const SimOptions& options) {
    // The temporary builder lives until the end of this statement, well within the life of the
    // arguments it refers to.
    return ChartBuilder(rows, options).build(summary);
}

}  // namespace app
