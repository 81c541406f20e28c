// docs/driver.md is the driver's contract for the tools that use it: every
// command form, every member the state prints and every name it reports is
// written there, so one added to the driver and not to the page fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/driver.hpp"
#include "app/driver_state.hpp"
#include "support/session_fixture.hpp"

namespace {

std::string driver_page() {
    std::ifstream in(std::string(MB_TESTS_DIR) + "/../docs/driver.md");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool has(const std::string& page, const std::string& text) { return page.find(text) != std::string::npos; }
bool names(const std::string& page, const std::string& code) { return has(page, "`" + code + "`"); }

class AppDriverDoc : public testing_support::SessionFixture {
protected:
    // The state's members, one level down ("screen.controls"), from a run in
    // the level scene, where every member is there.
    std::vector<std::string> state_members() {
        start();
        boot();
        std::ostringstream out;
        std::istringstream script("until scene levels\nframes 2\nstate\n");
        EXPECT_EQ(app::Driver(*session, out).run(script), 0) << out.str();
        const nlohmann::json s = nlohmann::json::parse(out.str());
        std::vector<std::string> members;
        for (const auto& [key, value] : s.items()) {
            members.push_back(key);
            if (!value.is_object() || key == "profile" || key == "labels" || key == "pictures") continue;
            for (const auto& [inner, ignored] : value.items()) members.push_back(key + "." + inner);
        }
        const auto& unit = s.at("units").at(0);
        for (const auto& [key, ignored] : unit.items()) members.push_back("units[]." + key);
        return members;
    }
};

}  // namespace

TEST_F(AppDriverDoc, ThePageWritesEveryCommandFormStateMemberAndName) {
    const std::string page = driver_page();
    ASSERT_FALSE(page.empty()) << "docs/driver.md";
    for (const app::Command& c : app::Driver::commands())
        EXPECT_TRUE(names(page, app::command_usage(c))) << "command " << app::command_usage(c);
    for (const app::NamedObject& n : app::named_objects()) EXPECT_TRUE(names(page, n.name)) << "name " << n.name;
    // A member is written as itself, as its last part within its parent's
    // row, or as a key of the page's example state.
    for (const std::string& m : state_members()) {
        const std::string last = m.substr(m.find_last_of(".") + 1);
        EXPECT_TRUE(names(page, m) || names(page, last) || has(page, "\"" + last + "\":")) << "state member " << m;
    }
}
