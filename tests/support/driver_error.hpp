#pragma once
// The check shared by the driver's error tables: a script run headless on a
// fresh profile stops at once with status 2 and prints one line, its error.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "support/process.hpp"
#include "support/temp_dir.hpp"

namespace testing_support {

inline void expect_only_error(const std::string& script, const std::string& expected) {
    SCOPED_TRACE(script);
    testsupport::TempDir profile;
    auto r = run_game({"--headless", "--profile", profile.path().string()}, script);
    EXPECT_EQ(r.exit_code, 2);
    auto out = lines(r.out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(out[0])["error"], expected);
}

}  // namespace testing_support
