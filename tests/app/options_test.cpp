// The window's flags: --run-for closes it, --frame-log records its frames,
// --dev gives it the developer keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.hpp"

namespace {

TEST(WindowRunFlags, AreReadOrRefusedWithAReason) {
    // A null error marks a row that must parse. In refused rows the expected time and log are
    // fillers that nothing compares.
    struct Case {
        std::vector<std::string> args;
        double run_for;     // expected when parsed
        const char* log;    // expected frame log when parsed
        const char* error;  // part of the message when refused, or nullptr
    };
    // "nan" is listed because it compares false with every number, so a plain check for zero or
    // less would let it through. In the row with --frame-log first, the flag after it must not be
    // taken as its file name. The last two rows are well formed but combine a window flag with
    // --headless.
    const Case cases[] = {
        {{}, 0.0, "", nullptr},
        {{"--run-for", "16", "--frame-log", "/tmp/frames.txt"}, 16.0, "/tmp/frames.txt", nullptr},
        {{"--run-for", "0.5"}, 0.5, "", nullptr},
        {{"--run-for", "0"}, 0, "", "--run-for needs seconds above 0"},
        {{"--run-for", "-3"}, 0, "", "--run-for needs seconds above 0"},
        {{"--run-for", "nan"}, 0, "", "--run-for needs seconds above 0"},
        {{"--run-for", "1e9"}, 0, "", "--run-for needs seconds above 0"},
        {{"--run-for"}, 0, "", "--run-for needs a value"},
        {{"--frame-log", "--run-for", "3"}, 0, "", "--frame-log needs a value"},
        {{"--headless", "--run-for", "3"}, 0, "", "belong to the window"},
        {{"--headless", "--frame-log", "f"}, 0, "", "belong to the window"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        // Names the arguments in any failure message, since all rows share the same checks.
        SCOPED_TRACE(joined);
        std::string error;
        const auto o = app::parse_options(c.args, error);
        if (c.error) {
            EXPECT_FALSE(o.has_value());
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            // A refused row has no options to look at, so it leaves before the dereferences below.
            continue;
        }
        ASSERT_TRUE(o.has_value()) << error;
        EXPECT_DOUBLE_EQ(o->window.run_for, c.run_for);
        EXPECT_EQ(o->window.frame_log.string(), c.log);
    }
}

// The developer keys work in the driver and in a window started with --dev,
// never in a player's window or the simulator; --help says so.
TEST(DeveloperKeysFlag, IsOnForTheDriverAndADevWindowOnly) {
    const struct {
        std::vector<std::string> args;
        bool on;
    } cases[] = {
        {{}, false},
        {{"--dev"}, true},
        {{"--dev", "--record", "r.txt"}, true},
        {{"--headless"}, true},
        {{"sim"}, false},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto o = app::parse_options(c.args, error);
        ASSERT_TRUE(o.has_value()) << error;
        EXPECT_EQ(o->session.developer_keys, c.on) << (c.args.empty() ? "(no flags)" : c.args[0]);
    }
    std::string error;
    EXPECT_FALSE(app::parse_options({"--headless", "--dev"}, error).has_value());
    EXPECT_NE(error.find("belong to the window"), std::string::npos) << error;
    EXPECT_NE(app::usage_text().find("--dev "), std::string::npos);
}

}  // namespace
