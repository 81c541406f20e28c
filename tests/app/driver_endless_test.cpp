// Stored levels far past the last template load a level group and play a
// fight through the driver, up to the largest level an int can hold. The board
// holds only its starting archer, so the raised enemies reach it unhindered.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/process.hpp"

using nlohmann::json;
using testing_support::lines;
using testing_support::run_game;

TEST(AppDriverEndless, FarLevelsLoadAndPlayAFight) {
    for (const char* stored : {"500", "2147483647"}) {
        const std::string script = std::string("until scene levels\nframes 1\npref set level_general ") + stored +
                                   "\npref set monster_type2 0\nreload\nframes 2\nstate\ntap btn_fight\nuntil result 600\nstate\n";
        auto r = run_game({"--headless", "--seed", "5"}, script);
        ASSERT_EQ(r.exit_code, 0) << stored << ": " << r.err << r.out;
        const auto out = lines(r.out);
        ASSERT_EQ(out.size(), 2u) << r.out;
        const json before = json::parse(out[0]), after = json::parse(out[1]);
        EXPECT_GT(before["enemies"]["monsters"].get<int>() + before["enemies"]["warriors"].get<int>(), 0) << stored;
        const std::string caption = before["labels"]["level_nbr_txt"];
        EXPECT_EQ(caption.rfind("LEVEL", 0), 0u) << caption;
        EXPECT_EQ(caption.find('-'), std::string::npos) << "the caption keeps counting up: " << caption;
        EXPECT_TRUE(after["flags"]["game_start"].get<bool>()) << stored;
        EXPECT_FALSE(after["flags"]["game_run"].get<bool>()) << "the fight has a result: " << stored;
    }
}
