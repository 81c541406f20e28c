/*
 * Checks that the game data loader accepts the shipped JSON files and refuses damaged ones with a
 * message that points at the fault. The fixture copies the shipped files into a temporary folder,
 * a test changes one of them there, and load_error or a direct load_game_data call returns the
 * message to compare. Most checks run from tables whose cases share that one folder, so their
 * loops call SetUp again to undo the case before. Overrides of the configuration, from a file or
 * from text, go through the same loader.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "devices/limits.hpp"
#include "scenes/game_data.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A data folder with the shipped files, of which a test spoils one.
class BoardData : public ::testing::Test {
protected:
    // Also called again by a test to start from the shipped files.
    void SetUp() override {
        // Clears the leftovers of an earlier case too, such as deep.json. It has to come before
        // the copying, because copy_file fails when its target already exists.
        for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
        for (const auto& f : fs::directory_iterator(MB_DATA_DIR))
            if (f.path().extension() == ".json") fs::copy_file(f.path(), dir / f.path().filename());
    }

    // A file that is missing or not valid JSON makes parse throw, so this suits only files that
    // are still intact.
    json read(const char* file) {
        std::ifstream in(dir / file);
        return json::parse(in);
    }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the next load.
    void write(const char* file, const json& j) { std::ofstream(dir / file) << j.dump(); }
    std::string load_error() {
        std::string error;
        auto data = scenes::load_game_data(dir, {}, error);
        // Not fatal, so the message is still returned when a load unexpectedly succeeds, and the
        // caller's own checks then run on it.
        EXPECT_FALSE(data.has_value());
        return error;
    }

    // A folder of this process's own: the same test run at once from another
    // build tree must not spoil or remove its files.
    testsupport::TempDir temp;
    // Initialised from temp, so it must stay declared after it: members are set up in the order of
    // their declaration.
    fs::path dir = temp.path();
};

}  // namespace

TEST_F(BoardData, TheShippedFilesLoad) {
    std::string error;
    auto data = scenes::load_game_data(dir, {}, error);
    // Fatal, because the lines below dereference data.
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->unit_table.melee.size(), 10u);
    EXPECT_EQ(data->unit_table.archer.size(), 9u);
    ASSERT_GE(data->level_defs.size(), 5u);
    EXPECT_EQ(data->sell_rule.refund_percent, 50);
    EXPECT_EQ(data->sell_rule.confirm_level, 5);
    for (const auto& l : data->level_defs) EXPECT_FALSE(l.enemies.empty());
    // Higher levels are stronger on both counts.
    for (std::size_t k = 1; k < 10; ++k) {
        // Compares neighbours, from melee[1] against melee[0] up to melee[9] against melee[8].
        // Equal values fail as well.
        EXPECT_GT(data->unit_table.melee[k].health, data->unit_table.melee[k - 1].health);
        EXPECT_GT(data->unit_table.melee[k].damage, data->unit_table.melee[k - 1].damage);
    }
}

// Each case makes one change to a parsed file and lists fragments that the message must contain.
// Turning melee[3]'s health into the text "lots", for example, must give a message with the file
// name, the entry "melee[3]" and the quoted field name.
TEST_F(BoardData, ABadEntryNamesTheFileTheEntryAndTheField) {
    struct Case {
        const char* file;
        std::function<void(json&)> spoil;
        std::vector<std::string> expected;  // parts of the message
    } cases[] = {
        {"units.json", [](json& j) { j["melee"][3]["health"] = "lots"; }, {"units.json", "melee[3]", "\"health\""}},
        {"units.json", [](json& j) { j["melee"][0]["health"] = 0; }, {"melee[0]", "\"health\""}},
        {"units.json", [](json& j) { j["archer"][2].erase("damage"); }, {"archer[2]", "\"damage\"", "missing"}},
        {"units.json", [](json& j) { j["archer"][4]["level"] = 7; }, {"archer[4]", "\"level\""}},
        {"units.json", [](json& j) { j["melee"].erase(9); }, {"units.json", "\"melee\"", "10"}},
        {"units.json", [](json& j) { j["archer"].push_back(j["archer"][8]); }, {"\"archer\"", "9"}},
        {"units.json", [](json& j) { j["melee"][5]["time_between_hit"] = -1; }, {"melee[5]", "time_between_hit"}},
        {"levels.json", [](json& j) { j["levels"] = json::array(); }, {"levels.json", "\"levels\""}},
        {"levels.json", [](json& j) { j["levels"][1]["enemies"][0]["kind"] = "dragon"; },
         {"levels.json", "levels[1].enemies[0]", "\"kind\""}},
        {"levels.json", [](json& j) { j["levels"][4]["enemies"][1]["level"] = 11; },
         {"levels[4].enemies[1]", "\"level\""}},
        {"levels.json",
         [](json& j) {
             // The highest level depends on the kind: there are nine archer levels, so 10 is
             // refused here with the range 1 to 9. Setting both fields keeps the case independent
             // of what the shipped entry holds.
             j["levels"][2]["enemies"][0]["kind"] = "archer";
             j["levels"][2]["enemies"][0]["level"] = 10;
         },
         {"levels[2].enemies[0]", "\"level\"", "1 to 9"}},
        {"levels.json", [](json& j) { j["levels"][3]["position"] = json::array({1, 2}); },
         {"levels[3]", "\"position\""}},
        {"levels.json", [](json& j) { j["levels"][0]["enemies"][0].erase("x"); }, {"enemies[0]", "\"x\""}},
        {"economy.json", [](json& j) { j.erase("sell"); }, {"economy.json", "\"sell\"", "object"}},
        {"economy.json", [](json& j) { j["sell"].erase("refund_percent"); },
         {"economy.json", "\"sell\"", "\"refund_percent\"", "missing"}},
        {"economy.json", [](json& j) { j["sell"]["refund_percent"] = 101; }, {"\"refund_percent\"", "0 to 100"}},
        {"economy.json", [](json& j) { j["sell"]["refund_percent"] = 12.5; }, {"\"refund_percent\"", "whole"}},
        {"economy.json", [](json& j) { j["sell"]["confirm_level"] = 0; }, {"\"confirm_level\"", "1 to 10"}},
        {"economy.json", [](json& j) { j["sell"]["confirm_level"] = "five"; }, {"\"sell\"", "\"confirm_level\""}},
        {"training.json", [](json& j) { j["melee"] = 3; }, {"training.json", "\"melee\"", "object"}},
        {"training.json", [](json& j) { j["melee"]["share_percent"] = 0; }, {"\"melee\"", "\"share_percent\"", "1 to 100"}},
        {"training.json", [](json& j) { j["archer"].erase("first_price"); }, {"\"archer\"", "\"first_price\"", "missing"}},
        {"training.json", [](json& j) { j["archer"]["price_growth"] = 0.9; }, {"\"archer\"", "\"price_growth\"", "1 to 10"}},
        {"training.json", [](json& j) { j["melee"]["price_growth"] = 1.3505; }, {"\"price_growth\"", "thousandths"}},
        {"training.json", [](json& j) { j["archer"]["last_rank"] = 114; }, {"\"archer\"", "\"last_rank\"", "0 to 113"}},
        // A stronger top unit leaves fewer ranks below the cap: the training file is the one to change.
        {"units.json", [](json& j) { j["melee"][9]["health"] = 200000; },
         {"training.json", "\"melee\"", "\"last_rank\"", "0 to 89"}},
    };
    for (const Case& c : cases) {
        // Without fresh files, the damage of earlier cases would pile up and the loader could
        // report one of those instead.
        SetUp();
        json j = read(c.file);
        c.spoil(j);
        write(c.file, j);
        const std::string error = load_error();
        // Looks for each fragment by itself, so neither their order nor the words between them
        // matter. The whole message is printed on failure.
        for (const std::string& part : c.expected) EXPECT_NE(error.find(part), std::string::npos) << error;
    }
}

TEST_F(BoardData, AMissingOrBrokenFileStopsTheLoad) {
    fs::remove(dir / "units.json");
    EXPECT_NE(load_error().find("units.json"), std::string::npos);
    // Creates the file again after its removal, so the load now gets as far as parsing and fails
    // there.
    std::ofstream(dir / "units.json") << "{ not json";
    EXPECT_NE(load_error().find("units.json: not valid JSON"), std::string::npos);
    // Brings back units.json, so that levels.json is the only file at fault.
    SetUp();
    // Valid JSON, but with an array at the top, which gets a different message from text that does
    // not parse.
    std::ofstream(dir / "levels.json") << "[1, 2]";
    EXPECT_NE(load_error().find("levels.json: must be a JSON object"), std::string::npos);
    SetUp();
    fs::remove(dir / "economy.json");
    EXPECT_NE(load_error().find("economy.json: no such file"), std::string::npos);
}

// A name must contain exactly one of the tags 01 to 04, and it must be the one of its model. For
// model 3, a name with "03" passes, one with "02" alone fails the second check, and one with both
// fails the first.
TEST_F(BoardData, EnemyNamesCarryTheirModelNumberForTheirStandingHeight) {
    std::string error;
    auto data = scenes::load_game_data(dir, {}, error);
    ASSERT_TRUE(data) << error;
    for (const auto& level : data->level_defs) {
        for (const auto& e : level.enemies) {
            int matches = 0;
            for (const char* tag : {"01", "02", "03", "04"}) matches += e.name.find(tag) != std::string::npos;
            EXPECT_EQ(matches, 1) << e.name;
            EXPECT_NE(e.name.find("0" + std::to_string(e.model)), std::string::npos) << e.name;
        }
    }
}

// Numbers that JSON can hold (it has no infinity) but no fight can use, some past a
// float's range: each is refused with the range it must lie in.
TEST_F(BoardData, EveryNumberIsFiniteAndWithinItsStatedRange) {
    struct Case {
        const char* file;
        std::function<void(json&)> spoil;  // puts the marker "@" where the raw number goes
        // 1e39 fits a double but not a float, whose largest value is about 3.4e38. 1e30 fits both,
        // so only the stated range can refuse it.
        const char* number;                // the raw text of the number
        std::vector<std::string> expected;
    } cases[] = {
        {"levels.json", [](json& j) { j["levels"][0]["position"][0] = "@"; }, "1e39",
         {"levels[0]", "\"position\"", "-50 to 50"}},
        {"levels.json", [](json& j) { j["levels"][1]["position"][2] = "@"; }, "1e30", {"levels[1]", "\"position\""}},
        {"levels.json", [](json& j) { j["levels"][0]["position"][1] = "@"; }, "-1e308", {"levels[0]", "\"position\""}},
        {"levels.json", [](json& j) { j["levels"][0]["enemies"][0]["x"] = "@"; }, "-1e39",
         {"enemies[0]", "\"x\"", "-50 to 50"}},
        {"levels.json", [](json& j) { j["levels"][0]["rotation_y"] = "@"; }, "1e39", {"levels[0]", "\"rotation_y\""}},
        {"units.json", [](json& j) { j["melee"][0]["damage"] = "@"; }, "0", {"melee[0]", "\"damage\"", "1 to"}},
        {"units.json", [](json& j) { j["archer"][8]["damage"] = "@"; }, "0", {"archer[8]", "\"damage\""}},
        {"units.json", [](json& j) { j["melee"][2]["health"] = "@"; }, "1e10", {"melee[2]", "\"health\""}},
        {"units.json", [](json& j) { j["archer"][0]["time_between_hit"] = "@"; }, "1e39",
         {"archer[0]", "\"time_between_hit\"", "0.05 to 60"}},
        {"config.json", [](json& j) { j["ads"]["rewarded_seconds"] = "@"; }, "1e308",
         {"\"ads\"", "\"rewarded_seconds\"", "0.5 to 120"}},
    };
    for (const Case& c : cases) {
        SetUp();
        json j = read(c.file);
        c.spoil(j);
        std::string text = j.dump();
        // The marker is three characters long in the dumped text, quotes included, so ["@",0]
        // becomes [1e39,0]. The number thus reaches the file exactly as the case spells it. A
        // spoil that sets no marker makes replace throw, since find then returns npos.
        text.replace(text.find("\"@\""), 3, c.number);
        std::ofstream(dir / c.file) << text;
        const std::string error = load_error();
        for (const std::string& part : c.expected) EXPECT_NE(error.find(part), std::string::npos) << error;
    }
}

TEST_F(BoardData, AConfigurationFileMustBeAFileOfWholeCountsWhereCountsAreAsked) {
    const struct {
        const char* text;  // the override file's content; null: a folder in its place
        const char* expected;
    } cases[] = {
        {nullptr, "override.json: is a folder, not a file"},
        {R"({"ads": {"interstitial_free_levels": 1.5}})",
         "override.json: entry \"ads\": field \"interstitial_free_levels\" must be a whole number from 0 to 1000"},
    };
    for (const auto& c : cases) {
        const fs::path over = dir / "override.json";
        // Both cases use the same path. The first leaves a folder there, which has to go before
        // the second can write a file.
        fs::remove_all(over);
        if (c.text)
            std::ofstream(over) << c.text;
        else
            fs::create_directory(over);
        std::string error;
        EXPECT_FALSE(scenes::load_game_data(dir, {.file = over}, error).has_value());
        // Searches within the message, because the folder's path may stand before the file name.
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    // 3.0 is written with a decimal point but is a whole number, so it is accepted as a count and
    // read as 3, unlike the 1.5 above.
    std::ofstream(dir / "override.json") << R"({"ads": {"interstitial_free_levels": 3.0}})";
    std::string error;
    auto data = scenes::load_game_data(dir, {.file = dir / "override.json"}, error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->config.ads.interstitial_free_levels, 3);
}

// Every configuration and data file is bounded in size and in nesting, checked
// while reading, with an error that names the limit; a recorded configuration
// given in memory is held to the same limits as a file.
TEST_F(BoardData, ConfigurationAndDataFilesAreBoundedWhereverTheyComeFrom) {
    // The brackets are balanced, so this is valid JSON, and at 400,009 bytes it stays below 1 MiB.
    // That leaves the nesting limit as the one it breaks.
    const std::string deep = "{\"ads\": " + std::string(200000, '[') + std::string(200000, ']') + "}";
    const std::string too_deep = "nested deeper than 64 levels, the limit for JSON";
    const struct {
        const char* name;
        // Names a file or carries the text itself; left empty, the shipped configuration is loaded
        // without an override.
        scenes::ConfigOverride over;
        const char* spoiled;  // a data file made one byte too large, or null
        std::string expected;
    } cases[] = {
        {"a device", {.file = "/dev/zero"}, nullptr, "/dev/zero: is a device, not a file"},
        {"a deep file", {.file = dir / "deep.json"}, nullptr, (dir / "deep.json").string() + ": " + too_deep},
        {"a large file", {.file = dir / "large.json"}, nullptr,
         (dir / "large.json").string() + ": larger than 1 MiB, the limit for a configuration file"},
        {"deep text", {.text = deep}, nullptr, "the recorded configuration: " + too_deep},
        {"large text", {.text = "{}" + std::string(1u << 20, ' ')}, nullptr,
         "the recorded configuration: larger than 1 MiB, the limit for a configuration file"},
        {"text that is no object", {.text = "[1]"}, nullptr, "the recorded configuration: must be a JSON object"},
        {"a large data file", {}, "levels.json", (dir / "levels.json").string() + ": larger than 16 MiB, the limit for a data file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the folder but does not remove it, so the paths that the table built from dir
        // still hold.
        SetUp();
        std::ofstream(dir / "deep.json") << deep;
        std::ofstream(dir / "large.json") << "{}";
        // One byte past the limit is the smallest size that must be refused. The added bytes are
        // zeros, which are not JSON, so the expected message also shows that size is reported
        // ahead of a parse error.
        fs::resize_file(dir / "large.json", platform::kConfigFileLimit.bytes + 1);
        // Data files have a larger limit of their own, 16 MiB instead of 1 MiB.
        if (c.spoiled) fs::resize_file(dir / c.spoiled, platform::kDataFileLimit.bytes + 1);
        std::string error;
        EXPECT_FALSE(scenes::load_game_data(dir, c.over, error).has_value());
        // Compares the whole message here, path included, so a change of wording in the loader has
        // to be made in the table too.
        EXPECT_EQ(error, c.expected);
    }
    // The last case left levels.json too large, and the load below must succeed.
    SetUp();
    std::string error;
    auto data = scenes::load_game_data(dir, {.text = R"({"ads": {"rewarded_seconds": 2.5}})"}, error);
    ASSERT_TRUE(data) << error;
    // An exact comparison works because 2.5 has an exact binary form.
    EXPECT_EQ(data->config.ads.rewarded_seconds, 2.5);
    // The override is kept apart from the merged configuration: it holds just the one field that
    // was given, and dump writes it without the spaces of the input.
    EXPECT_EQ(data->config_override.dump(), R"({"ads":{"rewarded_seconds":2.5}})") << "what a recording notes";
}
