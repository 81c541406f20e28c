#include <gtest/gtest.h>

#include "support/process.hpp"

using testing_support::lines;
using testing_support::run_game;

TEST(AppSim, PlaysTheFirstLevelsAndReportsThemAsATableAndAChart) {
    auto r = run_game({"sim", "--levels", "2", "--seed", "3"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    auto out = lines(r.out);
    ASSERT_GE(out.size(), 5u) << r.out;
    EXPECT_EQ(out[0].rfind("level  result", 0), 0u);
    EXPECT_NE(out[1].find("won"), std::string::npos) << "the starting board wins the first level: " << out[1];
    EXPECT_NE(r.out.find("fights needed per level"), std::string::npos);
    EXPECT_EQ(run_game({"sim", "--levels", "2", "--seed", "3"}).out, r.out) << "same seed, same report";
}

TEST(AppSim, FlagsOfTheSimulatorBelongToIt) {
    EXPECT_EQ(run_game({"--headless", "--levels", "3"}).exit_code, 2);
    EXPECT_EQ(run_game({"sim", "--levels", "0"}).exit_code, 2);
}
