// Programming errors stop the game with the name of what is missing.
#include <gtest/gtest.h>

#include "audio/SoundManager.hpp"
#include "profile/GameManager.hpp"
#include "runtime/checks.hpp"
#include "ui/UiManager.hpp"

namespace {

TEST(PlatformChecksDeathTest, AMissingWireOrSingletonAbortsWithItsName) {
    // This style runs each death statement in a freshly started copy of the test program. The
    // abort ends only that copy, so the checks after it still run.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern is a regular expression, hence the escaped brackets. Missing names come in list
    // order, and the wired UiManager is left out.
    EXPECT_DEATH(platform::require_wired("levels", {{"UiManager", true}, {"UiManager.card_panel", false},
                                                    {"Cadre[3].highlight", false}}),
                 "programming error: scene \"levels\" is built without UiManager.card_panel Cadre\\[3\\].highlight");
    // No session runs in this test: none of the singletons exists.
    EXPECT_DEATH(game::GameManager::current(), "programming error: no GameManager");
    EXPECT_DEATH(game::UiManager::current(), "programming error: no UiManager");
    EXPECT_DEATH(game::SoundManager::current(), "programming error: no SoundManager");
}

TEST(PlatformChecks, ACompleteWiringPassesAndPresentPointersAreReturned) {
    // A missing wire would abort the test program here, so returning is itself the check.
    platform::require_wired("levels", {{"UiManager", true}, {"UiManager.card_panel", true}});
    int value = 3;
    EXPECT_EQ(&platform::require(&value, "value"), &value);
    EXPECT_EQ(platform::missing_wires({{"a", true}, {"b", false}, {"c", false}}), (std::vector<std::string>{"b", "c"}));
}

}  // namespace
