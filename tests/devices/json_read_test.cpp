// JSON from outside nests at most kJsonDepth deep, checked while parsing: a
// deeper text is refused with the limit's name, quickly, however deep it goes.
#include <gtest/gtest.h>

#include <string>

#include "devices/json_read.hpp"

namespace {

// `depth` arrays (or objects) inside one another around a 1.
std::string nested(int depth, bool objects) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += objects ? "{\"k\":" : "[";
    text += "1";
    for (int i = 0; i < depth; ++i) text += objects ? "}" : "]";
    return text;
}

}  // namespace

TEST(PlatformJsonRead, NestingUpToTheLimitIsReadAndDeeperIsRefused) {
    const std::string limit = "nested deeper than " + std::to_string(platform::kJsonDepth) + " levels, the limit for JSON";
    const struct {
        std::string text;
        const char* error;  // null: read
    } cases[] = {
        {nested(platform::kJsonDepth, false), nullptr},
        {nested(platform::kJsonDepth, true), nullptr},
        {nested(platform::kJsonDepth + 1, false), limit.c_str()},
        {nested(platform::kJsonDepth + 1, true), limit.c_str()},
        {"{\"a\": " + nested(platform::kJsonDepth, false) + "}", limit.c_str()},
        {nested(200000, false), limit.c_str()},
        {"[" + nested(100000, true), limit.c_str()},  // deep and unfinished: the depth is named first
        {"{\"a\": [1, 2}", "not valid JSON"},
        {"", "not valid JSON"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        std::string error;
        const auto j = platform::parse_json(c.text, error);
        if (!c.error) {
            ASSERT_TRUE(j) << error;
            EXPECT_EQ(j->dump(), c.text);
            continue;
        }
        EXPECT_FALSE(j);
        EXPECT_EQ(error, c.error);
    }
}

TEST(PlatformJsonRead, KeepsTheOrderOfAnOrderedValue) {
    std::string error;
    const auto j = platform::parse_json<nlohmann::ordered_json>(R"({"z": 1, "a": {"y": [2, 3], "b": null}})", error);
    ASSERT_TRUE(j) << error;
    EXPECT_EQ(j->dump(), R"({"z":1,"a":{"y":[2,3],"b":null}})");
}
