#pragma once
// The training tests' fixture: an existing profile in its first level with
// the coins and ranks a case needs, and the board's units and the training
// at hand.
#include <vector>

#include "battle/Monster.hpp"
#include "battle/Warrior.hpp"
#include "board/Cadre.hpp"
#include "devices/audio.hpp"
#include "devices/haptics.hpp"
#include "devices/prefs.hpp"
#include "support/game_fixture.hpp"
#include "ui/TrainingPanel.hpp"

namespace testing_support {

class TrainingFixture : public GameFixture {
protected:
    // An existing profile at level 1: the starter melee unit on slot 2 and
    // archer on slot 12, `coin` coins, the ranks given (absent when negative:
    // a save from before training), the guide done.
    void enter(int coin, int rank_melee = -1, int rank_archer = -1, bool with_archer = true) {
        start_in_levels([&](platform::Prefs& p) {
            p.set_int("firsttime_genaral", 0);
            p.set_int("guide_steps", 15);
            p.set_int("coin_monster", 4);
            p.set_int("coin_warrior", 4);
            write_board(p, {{2, 1, 0}, {12, 0, with_archer ? 1 : 0}});
            p.set_int("coin", coin);
            if (rank_melee >= 0) p.set_int("rank_melee", rank_melee);
            if (rank_archer >= 0) p.set_int("rank_archer", rank_archer);
        });
        (void)take_sounds();
    }
    game::TrainingPanel& training() { return *engine().find_component<game::TrainingPanel>(true); }
    game::Monster& melee(int slot, int level = 1) {
        return *cell(slot).list_dinosaurs[static_cast<std::size_t>(level - 1)]->get<game::Monster>();
    }
    game::Warrior& archer(int slot, int level = 1) {
        return *cell(slot).list_warriors[static_cast<std::size_t>(level - 1)]->get<game::Warrior>();
    }
    std::size_t pulses() { return session->haptics().pulses().size(); }
};

}  // namespace testing_support
