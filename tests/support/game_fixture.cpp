/*
 * Drives the board for tests: it starts the game on a prepared profile, plays pointer gestures on
 * cells given by slot number, and reads back the cells, the rosters and the saved values. Each
 * gesture queues one pointer event and steps the engine, so its effect is there when the call
 * returns. Components are looked up on every call and not kept, so the accessors follow a scene
 * reload; references a test holds from before reload_levels() do not.
 */
#include "support/game_fixture.hpp"

#include <algorithm>

#include "battle/Enemies.hpp"
#include "battle/Monster.hpp"
#include "battle/Players.hpp"
#include "battle/Warrior.hpp"
#include "board/Cadre.hpp"
#include "board/GameController.hpp"
#include "devices/haptics.hpp"
#include "devices/prefs.hpp"
#include "runtime/ui.hpp"
#include "scenes/board_scene.hpp"

namespace testing_support {

// The callback runs between start() and boot(): the prefs exist by then, and what it writes is in
// place before the game boots.
void GameFixture::start_with(const std::function<void(platform::Prefs&)>& before_boot) {
    start();
    if (before_boot) before_boot(prefs());
    boot();
}

void GameFixture::start_in_levels(const std::function<void(platform::Prefs&)>& before_boot) {
    start_with(before_boot);
    enter_levels();
    step(2);  // the enemy group registers on its first frame
}

void GameFixture::reload_levels() {
    engine().load_scene("levels");
    step(3);
}

game::GameController& GameFixture::controller() {
    auto* gc = engine().find_component<game::GameController>();
    EXPECT_NE(gc, nullptr);
    return *gc;
}

// at() throws for a slot outside the list; a negative one turns into a huge index and throws too.
game::Cadre& GameFixture::cell(int slot) { return *controller().list_cadres.at(static_cast<std::size_t>(slot)); }
game::Players& GameFixture::players() { return *engine().find_component<game::Players>(); }
game::Enemies& GameFixture::enemies() { return *engine().find_component<game::Enemies>(); }

// Projects the cell's world position through the main camera and drops the depth, so gestures
// follow the camera and the layout without fixed coordinates.
glm::vec2 GameFixture::cell_point(int slot) {
    const glm::vec3 p = engine().main_camera()->world_to_screen_point(cell(slot).pos->position());
    return {p.x, p.y};
}

void GameFixture::press(int slot) {
    engine().input().queue_pointer_down(cell_point(slot));
    step();
}

void GameFixture::move(int slot) {
    engine().input().queue_pointer_move(cell_point(slot));
    step();
}

void GameFixture::move_off() {
    // Between the board's first row and the enemy: ground, no cell.
    engine().input().queue_pointer_move({540.0f, 1000.0f});
    step();
}

void GameFixture::move_to_sell_zone() {
    // The zone stands over the bottom controls' row; its middle is where a thumb drops.
    const platform::Object* zone = engine().find_any("sell_zone");
    const platform::Rect r = zone ? zone->get<platform::UiRect>()->screen_rect() : platform::Rect{};
    engine().input().queue_pointer_move({r.x + r.w / 2, r.y + r.h / 2});
    step();
}

void GameFixture::release() {
    engine().input().queue_pointer_up();
    step();
}

// Takes at least three separate frames, so the game sees the press, the move and the release one
// after another, as with a real finger.
void GameFixture::drag(int from, int to) {
    press(from);
    move(to);
    release();
}

// Gives -1 for a cell that is not in the controller's list, null included.
int GameFixture::slot_of(const game::Cadre* c) {
    const auto& cells = controller().list_cadres;
    auto it = std::find(cells.begin(), cells.end(), c);
    return it == cells.end() ? -1 : static_cast<int>(it - cells.begin());
}

// The result follows the roster's order, not the board's. A monster that stands in no cell gives
// -1, and one listed in several cells gives the highest slot, because the search does not stop at
// a match.
std::vector<int> GameFixture::roster_monster_slots() {
    std::vector<int> out;
    for (game::Monster* m : players().list_active_monsters) {
        int slot = -1;
        for (int i = 0; i < 15; ++i)
            for (platform::Object* o : cell(i).list_dinosaurs)
                if (o->get<game::Monster>() == m) slot = i;
        out.push_back(slot);
    }
    return out;
}

// Same order and same -1 rule as for the monsters, but searched in the cells' warrior lists.
std::vector<int> GameFixture::roster_warrior_slots() {
    std::vector<int> out;
    for (game::Warrior* w : players().list_active_warriors) {
        int slot = -1;
        for (int i = 0; i < 15; ++i)
            for (platform::Object* o : cell(i).list_warriors)
                if (o->get<game::Warrior>() == w) slot = i;
        out.push_back(slot);
    }
    return out;
}

// Keeps the order of the controller's own list of empty cells, so a test can check that order as
// well as the content.
std::vector<int> GameFixture::free_slots() {
    std::vector<int> out;
    for (game::Cadre* c : controller().list_empty_cadres) out.push_back(slot_of(c));
    return out;
}

int GameFixture::saved_monster(int slot) { return prefs().get_int("monster_type" + std::to_string(slot)); }
int GameFixture::saved_warrior(int slot) { return prefs().get_int("warrior_type" + std::to_string(slot)); }
// Gives -1 when the key is absent, which tells a cost that was never saved from a saved 0.
int GameFixture::saved_cost(int slot) {
    const std::string key = "cost_type" + std::to_string(slot);
    return prefs().has_key(key) ? prefs().get_int(key) : -1;
}

void GameFixture::write_board(platform::Prefs& p, const std::vector<SlotValue>& cells) {
    // An existing profile: the first-run defaults must not overwrite the board.
    p.set_int("firsttime_genaral", 0);
    p.set_int("count_monster", 1);
    p.set_int("count_warrior", 1);
    p.set_int("coin_monster", 4);
    p.set_int("coin_warrior", 4);
    p.set_int("sound", 1);
    p.set_int("vibration", 1);
    // Empties all 15 slots first, so a slot missing from `cells` is surely empty whatever the
    // profile held. If a slot is listed twice, the later entry wins.
    for (int i = 0; i < 15; ++i) {
        p.set_int("monster_type" + std::to_string(i), 0);
        p.set_int("warrior_type" + std::to_string(i), 0);
    }
    for (const SlotValue& v : cells) {
        p.set_int("monster_type" + std::to_string(v.slot), v.monster);
        p.set_int("warrior_type" + std::to_string(v.slot), v.warrior);
    }
}

int GameFixture::haptics() const { return static_cast<int>(session->haptics().pulses().size()); }

}  // namespace testing_support
