#pragma once
// The real level scene with its board and level group cleared, so a test can
// place the units it needs with the game's own unit builders.
#include <string>

#include "battle/Enemies.hpp"
#include "battle/Monster.hpp"
#include "battle/Players.hpp"
#include "battle/Warrior.hpp"
#include "battle/Weapon.hpp"
#include "board/GameController.hpp"
#include "devices/log.hpp"
#include "scenes/unit_data.hpp"
#include "support/session_fixture.hpp"

namespace testing_support {

class BattleFixture : public SessionFixture {
protected:
    // An empty board and an empty enemy side; `fps` sets game time per frame.
    void open_arena(int fps = 60, std::uint64_t seed = 1);

    static scenes::UnitStats stats(int health, int damage, float period = 1.0f, int hit_coin = 0);
    game::Monster& melee(bool enemy, glm::vec3 pos, const scenes::UnitStats& s, const std::string& name = "melee");
    game::Warrior& archer(bool enemy, glm::vec3 pos, const scenes::UnitStats& s, const std::string& name = "archer");

    game::GameController& gc() { return *engine().find_component<game::GameController>(); }
    game::Players& players() { return *gc().players_scripts; }
    game::Enemies& enemies() { return *gc().enemies_script; }
    // Log lines written since the last call.
    std::vector<std::string> take_log() { return session->log().take(); }
    int count_log(const std::string& line);
};

}  // namespace testing_support
