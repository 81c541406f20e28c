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
    // Reads the wires from the running scene on each call, so it reflects changes made since the
    // last one.
    std::vector<std::string> missing() { return platform::missing_wires(scenes::level_scene_wires(engine())); }
};

TEST_F(ScenesLevelWiring, TheBuiltSceneIsCompleteAndEachUnwiredPointerIsNamed) {
    start_in_levels();
    EXPECT_EQ(missing(), std::vector<std::string>{}) << "the shipped builders wire everything";

    struct Case {
        const char* name;
        std::function<void()> unwire;
    };
    // The lambdas look their object up when called, not when the table is made, because
    // reload_levels() runs first and a pointer taken earlier would belong to the scene before it.
    // An entry taken off list_cadres is reported under the list's name, without an index.
    const Case cases[] = {
        {"UiManager.card_panel", [] { game::UiManager::current().card_panel = nullptr; }},
        {"SpinPrize.coin_text",
         [this] { engine().find_component<game::SpinPrize>(true)->coin_text = nullptr; }},
        {"Cadre[14].highlight", [this] { cell(14).highlight = nullptr; }},
        {"GameController.list_cadres", [this] { controller().list_cadres.pop_back(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene puts back the pointer cleared by the case before, so the result can be
        // compared with exactly one name.
        reload_levels();
        c.unwire();
        EXPECT_EQ(missing(), std::vector<std::string>{c.name});
    }
}

}  // namespace

namespace {

class ScenesResultPanels : public testing_support::GameFixture {};

TEST_F(ScenesResultPanels, TheDefeatPanelHasAColourOfItsOwn) {
    start_in_levels();
    auto body_color = [this](const char* name) { return find_any(name)->child(0)->get<platform::Image>()->color; };
    const platform::Color lose = body_color("lose_panel"), win = body_color("winpanel");
    EXPECT_GT(lose.r - lose.b, 0.15f) << "a warm red, unlike the other panels' blue";
    // Adds the red and blue differences: 0.2 in red and 0.15 in blue give 0.35 and pass, while a
    // change of green alone does not count.
    EXPECT_GT(std::abs(lose.r - win.r) + std::abs(lose.b - win.b), 0.3f);
    EXPECT_FLOAT_EQ(lose.a, 1.0f) << "opaque, as every panel body";
}

}  // namespace
