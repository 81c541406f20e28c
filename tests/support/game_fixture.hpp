#pragma once
// The board's tests on top of the shared session fixture: a session with a
// forgetting profile booted and stepped into "levels", plus helpers that read
// the board and drive the pointer over its cells.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/engine.hpp"
#include "scenes/session.hpp"
#include "support/session_fixture.hpp"

namespace game {
class Cadre;
class GameController;
class Players;
class Enemies;
}  // namespace game

namespace testing_support {

class GameFixture : public SessionFixture {
protected:
    // Starts the session; `before_boot` may write the profile first (it then
    // counts as an existing profile when it sets "firsttime_genaral").
    void start_with(const std::function<void(platform::Prefs&)>& before_boot = {});
    // start_with(), then steps past the splash into "levels" and its first frames.
    void start_in_levels(const std::function<void(platform::Prefs&)>& before_boot = {});
    // Reloads "levels" as the game's own reloads do and runs its first frames.
    void reload_levels();
    [[nodiscard]] platform::Object* find(const std::string& name) { return engine().find(name); }
    [[nodiscard]] platform::Object* find_any(const std::string& name) { return engine().find_any(name); }

    // Board helpers (need "levels").
    [[nodiscard]] game::GameController& controller();
    [[nodiscard]] game::Cadre& cell(int slot);
    [[nodiscard]] game::Players& players();
    [[nodiscard]] game::Enemies& enemies();
    [[nodiscard]] glm::vec2 cell_point(int slot);  // the anchor projected by the main camera
    void press(int slot);                            // pointer down over the cell; one frame
    void move(int slot);                             // held pointer over the cell; one frame
    void move_off();                                 // held pointer over the ground off the board
    void move_to_sell_zone();                        // held pointer over the sell zone's middle; one frame
    void release();                                  // pointer up; one frame
    void drag(int from, int to);                     // press, move, release
    // Slots of the roster's entries, in list order (the driver's "players").
    [[nodiscard]] std::vector<int> roster_monster_slots();
    [[nodiscard]] std::vector<int> roster_warrior_slots();
    [[nodiscard]] std::vector<int> free_slots();
    [[nodiscard]] int slot_of(const game::Cadre* c);
    // The profile's saved slot values.
    [[nodiscard]] int saved_monster(int slot);
    [[nodiscard]] int saved_warrior(int slot);
    [[nodiscard]] int saved_cost(int slot);  // -1 while the slot has no cost key
    // Writes a whole board to the profile: entries {slot, melee, ranged}.
    struct SlotValue {
        int slot, monster, warrior;
    };
    static void write_board(platform::Prefs& p, const std::vector<SlotValue>& cells);
    [[nodiscard]] int haptics() const;
    [[nodiscard]] std::vector<std::string> take_log() { return session->log().take(); }
    [[nodiscard]] std::vector<std::string> take_sounds() { return session->audio().take_played(); }
};

}  // namespace testing_support
