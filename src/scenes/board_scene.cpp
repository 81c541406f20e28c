#include "scenes/board_scene.hpp"

#include <string>

#include "battle/Enemies.hpp"
#include "battle/ManageLevel.hpp"
#include "battle/Monster.hpp"
#include "battle/Players.hpp"
#include "battle/Warrior.hpp"
#include "board/Cadre.hpp"
#include "board/GameController.hpp"
#include "runtime/camera.hpp"
#include "runtime/effects.hpp"
#include "runtime/look.hpp"
#include "runtime/physics.hpp"
#include "scenes/battle_parts.hpp"
#include "scenes/shapes.hpp"
#include "scenes/ui_builder.hpp"

namespace scenes {

using platform::Look;
using platform::Object;

namespace {

// Board geometry, world units. Columns run along x; row 0 (slots 0-4) is the
// row nearest the enemy, which stands at negative z.
constexpr float kCellPitch = 1.8f;   // centre to centre
constexpr float kCellSize = 1.7f;    // tile and collider side
constexpr float kUnitScale = 1.45f;  // unit figures, so they read well from the camera
constexpr float kFirstRowZ = 0.9f;   // row 0
constexpr int kColumns = 5;
constexpr int kRows = 3;

constexpr platform::Color kCellColor{0.32f, 0.52f, 0.30f, 1};
constexpr platform::Color kHighlightColor{1.0f, 0.92f, 0.35f, 0.75f};
constexpr platform::Color kRefusalColor{0.92f, 0.16f, 0.14f, 1};
constexpr platform::Color kGroundColor{0.42f, 0.66f, 0.34f, 1};
constexpr platform::Color kGridColor{0.95f, 0.95f, 0.85f, 0.8f};
constexpr platform::Color kEnemyColor{0.85f, 0.25f, 0.25f, 1};

glm::vec3 cell_center(int slot) {
    const int row = slot / kColumns, col = slot % kColumns;
    return {(static_cast<float>(col) - 2.0f) * kCellPitch, 0.0f, kFirstRowZ + static_cast<float>(row) * kCellPitch};
}

// The health bar every unit carries over its head.
void add_health_bar(platform::Engine& e, Object& unit, int level, bool enemy, platform::Object*& canvas,
                    platform::Image*& bar) {
    Object& c = e.create("canvas_parrent", &unit);
    // Over the head and its level badge, which grow with the level.
    c.set_local_position({0.0f, 2.2f * kUnitScale * (0.9f + 0.05f * static_cast<float>(level - 1)), 0.0f});
    c.add<platform::WorldCanvas>();
    c.add<platform::UiRect>(platform::Rect{-50, -8, 100, 16});
    // A dark track behind the fill shows how much health is gone.
    c.add<platform::Image>().color = palette::bar_back;
    Object& b = e.create("bar_field", &c);
    b.add<platform::UiRect>(platform::Rect{0, 0, 100, 16});
    auto& img = b.add<platform::Image>();
    img.color = enemy ? palette::fight : palette::archer;  // red over enemies, green over ours
    canvas = &c;
    bar = &img;
}

template <class Unit>
Unit& add_unit(platform::Engine& e, Object& o, const UnitStats& s, bool enemy) {
    auto& u = o.add<Unit>();
    u.level = s.level;
    u.health = s.health;
    u.max_health = s.health;
    u.damage = s.damage;
    u.time_between_hit = s.time_between_hit;
    u.hit_coin = enemy ? 0 : s.hit_coin;
    u.untrained = {.health = u.health, .damage = u.damage, .hit_coin = u.hit_coin};
    u.is_enemy = enemy;
    add_health_bar(e, o, s.level, enemy, u.canvas_parrent, u.bar_field);
    return u;
}

}  // namespace

Object& melee_object(platform::Engine& e, Object* parent, std::string name, const UnitStats& s, bool enemy) {
    Object& o = e.create(std::move(name), parent);
    auto& look = o.add<Look>(Shape::melee_unit, enemy ? kEnemyColor : palette::melee);
    look.size = glm::vec3(kUnitScale);
    look.level = s.level;
    look.enemy = enemy;
    add_melee_battle_parts(add_unit<game::Monster>(e, o, s, enemy), s);
    return o;
}

Object& archer_object(platform::Engine& e, Object* parent, std::string name, const UnitStats& s, bool enemy) {
    Object& o = e.create(std::move(name), parent);
    auto& look = o.add<Look>(Shape::archer_unit, enemy ? kEnemyColor : palette::archer);
    look.size = glm::vec3(kUnitScale);
    look.level = s.level;
    look.enemy = enemy;
    add_archer_battle_parts(e, add_unit<game::Warrior>(e, o, s, enemy), s);
    return o;
}

namespace {

game::Cadre& build_cell(platform::Engine& e, int slot, const UnitTable& units) {
    Object& cell = e.create("cadre_" + std::to_string(slot));
    cell.layer = kCadreLayer;
    cell.set_local_position(cell_center(slot));
    auto& box = cell.add<platform::BoxCollider>();
    box.size = {kCellSize, 0.2f, kCellSize};
    cell.add<Look>(Shape::cell, kCellColor, glm::vec3(kCellSize, 0.1f, kCellSize));
    auto& c = cell.add<game::Cadre>();
    c.pos = &cell;

    Object& glow = e.create("highlight", &cell);
    glow.set_local_position({0.0f, 0.06f, 0.0f});
    c.highlight = &glow.add<Look>(Shape::cell_highlight, kHighlightColor, glm::vec3(kCellSize, 0.05f, kCellSize));
    c.highlight->enabled = false;
    Object& no = e.create("refusal", &cell);
    no.set_local_position({0.0f, 0.06f, 0.0f});
    c.refusal = &no.add<Look>(Shape::cell_refuse, kRefusalColor, glm::vec3(kCellSize, 0.05f, kCellSize));
    c.refusal->enabled = false;
    c.move_shape = static_cast<Look::ShapeId>(Shape::cell_highlight);
    c.merge_shape = static_cast<Look::ShapeId>(Shape::cell_merge);

    c.dinosaur_parent = &e.create("dinosaur_parent", &cell);
    c.warriors_parent = &e.create("warriors_parent", &cell);
    for (const UnitStats& s : units.melee) {
        Object& o = melee_object(e, c.dinosaur_parent, "monster_" + std::to_string(s.level), s, false);
        o.set_active(false);
        c.list_dinosaurs.push_back(&o);
    }
    // A cell shows one archer at a time, so its archers share one arrow pool.
    const std::vector<Object*> arrows = make_arrow_pool(e, cell, c.warriors_parent->local_position());
    for (const UnitStats& s : units.archer) {
        Object& o = archer_object(e, c.warriors_parent, "warrior_" + std::to_string(s.level), s, false);
        o.get<game::Warrior>()->arrows = arrows;
        o.set_active(false);
        c.list_warriors.push_back(&o);
    }

    c.effect_one = &e.create("effect_one", &cell).add<platform::ParticleEffect>(platform::ParticleEffect::Kind::ring,
                                                                                 palette::white, 0.8f);
    c.effect_two = &e.create("effect_two", &cell).add<platform::ParticleEffect>(
        platform::ParticleEffect::Kind::sparkle, palette::gold, 1.0f);
    return c;
}

// One level's enemy group: a root with `ManageLevel` whose children are the units.
// `lap` raises every enemy for the endless continuation.
std::function<Object&(platform::Engine&, int)> level_template(int index, const LevelDef& def, const UnitTable& units) {
    return [index, &def, &units](platform::Engine& e, int lap) -> Object& {
        Object& root = e.create("level_" + std::to_string(index));
        root.add<game::ManageLevel>();
        for (const EnemyDef& d : def.enemies) {
            const UnitStats s = raised_stats(d.archer ? units.archer : units.melee, d.level, lap);
            Object& o = d.archer ? archer_object(e, &root, d.name, s, true) : melee_object(e, &root, d.name, s, true);
            o.set_local_position(d.local);
            if (d.archer) add_arrow_pool(e, *o.get<game::Warrior>(), root, d.local);
        }
        return root;
    };
}

}  // namespace

BoardScene build_board(platform::Engine& e, const GameData& data, const LevelScreen& screen) {
    BoardScene b;

    // Portrait view from behind the board: the three rows fill the lower half
    // of the screen above the controls, the enemy side the half above them.
    Object& cam_obj = e.create("Main Camera");
    cam_obj.set_local_position({0.0f, 16.0f, 12.5f});
    cam_obj.look_at({0.0f, 0.0f, -2.5f});
    auto& cam = cam_obj.add<platform::Camera>();

    Object& ground = e.create("ground");
    ground.layer = kGroundLayer;
    ground.add<platform::GroundPlane>();
    // Far wider and deeper than the board and the march: a landscape window sees
    // much more to each side than the portrait layout, and must never see the
    // ground end. It stays inside the camera's far plane, corners included.
    ground.add<Look>(Shape::ground, kGroundColor, glm::vec3(200.0f, 0.0f, 160.0f));

    Object& grid = e.create("cadre_mesh");
    grid.set_local_position({0.0f, 0.03f, kFirstRowZ + kCellPitch});
    auto& grid_look = grid.add<Look>(Shape::board_grid, kGridColor,
                                     glm::vec3(kCellPitch * kColumns, 0.05f, kCellPitch * kRows));
    if (screen.ui) screen.ui->cadre_mesh = &grid_look;

    auto& players = e.create("Players").add<game::Players>();
    auto& enemies = e.create("Enemies").add<game::Enemies>();
    players.enemies_script = &enemies;
    enemies.Players_script = &players;

    auto& gc = e.create("GameController").add<game::GameController>();
    gc.cam = &cam;
    gc.cadre_layer = platform::layer_mask(kCadreLayer);
    gc.ground_layer = platform::layer_mask(kGroundLayer);
    gc.game_run = true;
    gc.players_scripts = &players;
    gc.enemies_script = &enemies;
    gc.sell_zone = screen.sell;
    gc.sell_rule = data.sell_rule;
    for (int slot = 0; slot < kColumns * kRows; ++slot) gc.list_cadres.push_back(&build_cell(e, slot, data.unit_table));
    for (std::size_t n = 0; n < data.level_defs.size(); ++n) {
        const LevelDef& def = data.level_defs[n];
        gc.levels_list.push_back({level_template(static_cast<int>(n), def, data.unit_table), def.position,
                                  platform::quat_from_euler({0.0f, def.rotation_y, 0.0f})});
    }

    b.controller = &gc;
    b.players = &players;
    b.enemies = &enemies;
    return b;
}

}  // namespace scenes
