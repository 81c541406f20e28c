// The level scene's wiring check names exactly the pointer a builder left out.
#include <gtest/gtest.h>

#include <functional>

#include "board/Cadre.hpp"
#include "board/GameController.hpp"
#include "scenes/level_wiring.hpp"
#include "support/game_fixture.hpp"
#include "ui/SpinPrize.hpp"
#include "ui/UiManager.hpp"

namespace {

class ScenesLevelWiring : public testing_support::GameFixture {
protected:
    std::vector<std::string> missing() { return platform::missing_wires(scenes::level_scene_wires(engine())); }
};

TEST_F(ScenesLevelWiring, TheBuiltSceneIsCompleteAndEachUnwiredPointerIsNamed) {
    start_in_levels();
    EXPECT_EQ(missing(), std::vector<std::string>{}) << "the shipped builders wire everything";

    struct Case {
        const char* name;
        std::function<void()> unwire;
    };
    const Case cases[] = {
        {"UiManager.card_panel", [] { game::UiManager::current().card_panel = nullptr; }},
        {"SpinPrize.coin_text",
         [this] { engine().find_component<game::SpinPrize>(true)->coin_text = nullptr; }},
        {"Cadre[14].highlight", [this] { cell(14).highlight = nullptr; }},
        {"GameController.list_cadres", [this] { controller().list_cadres.pop_back(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reload_levels();
        c.unwire();
        EXPECT_EQ(missing(), std::vector<std::string>{c.name});
    }
}

}  // namespace
