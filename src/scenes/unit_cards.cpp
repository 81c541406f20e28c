/*
 * Builds the level screen's unit cards and new-unit displays from the unit table: one card per
 * row, and one display per level from 2 up. card draws the frame, calls unit_picture and
 * card_stats, and adds an entry to the training's list that points at the health and damage
 * labels. Finished objects go into the list components in level order. The screen's scroll lists,
 * new-unit panels and training must exist before build_unit_cards runs.
 */
#include "scenes/unit_cards.hpp"

#include <cstdio>
#include <string>

#include "scenes/ui_builder.hpp"
#include "ui/CardMonster.hpp"
#include "ui/CardWarrior.hpp"
#include "ui/NewCharacterMonster.hpp"
#include "ui/NewCharacterWarrior.hpp"
#include "ui/TrainingPanel.hpp"

namespace scenes {

using platform::Object;

namespace {

// Three columns take 3 * 270 + 2 * 35 = 880 pixels across.
constexpr float kCardW = 270, kCardH = 240, kCardGap = 35, kRowGap = 20;  // reference pixels

// One decimal, so 0.8 becomes "0.8 s". snprintf cuts a longer text to fit the buffer instead of
// writing past it.
std::string seconds_text(float s) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f s", static_cast<double>(s));
    return buf;
}

// The numbers a player compares between levels: health and damage beside the
// figure (the data file's, raised by the player's training as the level
// starts), the time between strikes under it.
void card_stats(platform::Engine& e, Object& facts, const UnitStats& u, game::TrainingPanel::CardStats& trained) {
    const platform::Color caption{0.88f, 0.91f, 1.0f, 0.85f};
    // The two columns are 76 wide, at x 2 and x 192, and leave the space between for the figure,
    // which card places at 79 to 191.
    ui_label(e, &facts, "hp_caption", {2, 66, 76, 30}, "HP", 24, caption);
    trained.health = &ui_label(e, &facts, "hp", {2, 94, 76, 40}, std::to_string(u.health), 30, palette::white);
    ui_label(e, &facts, "damage_caption", {192, 66, 76, 30}, "DMG", 24, caption);
    trained.damage = &ui_label(e, &facts, "damage", {192, 94, 76, 40}, std::to_string(u.damage), 30, palette::white);
    // The entry keeps the table's own numbers next to the labels that show them. hit_coin goes
    // along although the card has no label for it.
    trained.untrained = {.health = u.health, .damage = u.damage, .hit_coin = u.hit_coin};
    ui_label(e, &facts, "strike_time", {140, 182, 120, 46}, seconds_text(u.time_between_hit), 30, palette::soft_white);
}

// A card: its own picture (drawn once unlocked), then children 0 name,
// 1 figure, 2 level badge with the unit's numbers and 3 the locked cover.
// Card 0 comes unlocked.
Object& card(platform::Engine& e, Object* list, const std::string& kind, int level, platform::Color c,
             const UnitStats& stats, game::TrainingPanel& training) {
    const int k = level - 1;
    // Levels fill the grid row by row: level 5 has k = 4, so column 1 and row 1, which puts it at
    // x 305, y 260.
    const platform::Rect r{static_cast<float>(k % 3) * (kCardW + kCardGap), static_cast<float>(k / 3) * (kCardH + kRowGap),
                           kCardW, kCardH};
    Object& o = ui_box(e, list, "card_" + kind + "_" + std::to_string(level), r, c, 30);
    ui_label(e, &o, "name", {0, 6, kCardW, 46}, kind == "monster" ? "MELEE" : "ARCHER", 34, palette::white);
    unit_picture(e, &o, kind, level, {79, 62, 112, 112}, c);
    // One clear box holds the badge and the numbers, so together they count as child 2 and the
    // cover stays child 3.
    Object& facts = ui_box(e, &o, "facts", {0, 0, kCardW, kCardH});
    ui_label(e, &facts, "badge", {10, 180, 130, 50}, "LV " + std::to_string(level), 40, palette::gold);
    game::TrainingPanel::CardStats trained{.track = kind == "monster" ? economy::Track::melee : economy::Track::archer};
    card_stats(e, facts, stats, trained);
    // Pushed only once card_stats has filled in the label pointers. Melee and archer cards share
    // this list, and the entry's track tells them apart.
    training.cards.push_back(trained);
    Object& cover = ui_box(e, &o, "cover", {0, 0, kCardW, kCardH}, palette::bar_back, 30);
    ui_label(e, &cover, "lock", {0, 80, kCardW, 80}, "LOCKED", 44, palette::soft_white);
    if (level == 1) {
        cover.set_active(false);
    } else {
        // Only the card's own image is switched off; the object stays active, as does its cover.
        // The image exists because ui_box adds one for a visible colour.
        o.get<platform::Image>()->enabled = false;
    }
    return o;
}

// A display of the new-unit panel, hidden until its level is reached.
Object& display(platform::Engine& e, Object* body, const std::string& kind, int level, platform::Color c) {
    Object& d = ui_box(e, body, "new_" + kind + "_" + std::to_string(level), {150, 150, 600, 660}, c, 40);
    unit_picture(e, &d, kind, level, {150, 70, 300, 300}, c);
    ui_label(e, &d, "name", {0, 400, 600, 90}, kind == "monster" ? "MELEE" : "ARCHER", 64, palette::white);
    ui_label(e, &d, "level", {0, 500, 600, 100}, "LEVEL " + std::to_string(level), 72, palette::gold);
    d.set_active(false);
    return d;
}

}  // namespace

Object& unit_picture(platform::Engine& e, Object* parent, const std::string& kind, int level, platform::Rect backdrop,
                     platform::Color cloth) {
    // A radius of half the width makes a true disc only when the backdrop is square.
    Object& disc = ui_box(e, parent, "figure", backdrop, palette::soft_white, backdrop.w * 0.5f);
    const float over = backdrop.h * 0.08f;
    // For a backdrop of 112, `over` is 8.96: the figure is 129.92 square, rises 13.44 above the
    // disc and reaches 4.48 below it.
    Object& unit = ui_box(e, &disc, "unit", {-over, -over * 1.5f, backdrop.w + 2 * over, backdrop.h + 2 * over}, cloth);
    // ui_box adds an image only for a visible colour, so `cloth` must not be clear or there is
    // nothing to put the sprite on.
    auto* image = unit.get<platform::Image>();
    image->sprite = kind == "monster" ? "melee_unit" : "archer_unit";
    image->sprite_level = level;
    return disc;
}

void build_unit_cards(platform::Engine& e, const GameData& data, const LevelScreen& screen) {
    game::UiManager& ui = *screen.ui;
    game::TrainingPanel& training = *screen.training;
    const int melee_levels = static_cast<int>(data.unit_table.melee.size());
    const int archer_levels = static_cast<int>(data.unit_table.archer.size());

    auto& melee_cards = ui.scroll_monster->add<game::CardMonster>();
    // Levels count from 1 and rows from 0, so both the row and the finished card of a level sit at
    // index level - 1.
    for (int level = 1; level <= melee_levels; ++level)
        melee_cards.list_monster_cards.push_back(&card(e, ui.scroll_monster, "monster", level, palette::melee,
                                                       data.unit_table.melee[static_cast<std::size_t>(level - 1)], training));
    auto& archer_cards = ui.scroll_warrior->add<game::CardWarrior>();
    for (int level = 1; level <= archer_levels; ++level)
        archer_cards.list_warrior_cards.push_back(&card(e, ui.scroll_warrior, "warrior", level, palette::archer,
                                                        data.unit_table.archer[static_cast<std::size_t>(level - 1)], training));

    Object* melee_body = ui.new_character_monster_panel->child(0);
    auto& new_melee = ui.new_character_monster_panel->add<game::NewCharacterMonster>();
    // Level 1 comes unlocked and gets no display, so this list is shifted by one against the
    // cards: level 2 is at index 0.
    for (int level = 2; level <= melee_levels; ++level)
        new_melee.list_monsters.push_back(&display(e, melee_body, "monster", level, palette::melee));
    Object* archer_body = ui.new_character_warrior_panel->child(0);
    auto& new_archer = ui.new_character_warrior_panel->add<game::NewCharacterWarrior>();
    for (int level = 2; level <= archer_levels; ++level)
        new_archer.list_warriors.push_back(&display(e, archer_body, "warrior", level, palette::archer));
}

}  // namespace scenes
