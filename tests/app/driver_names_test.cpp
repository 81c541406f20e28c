// The names the driver and the tests address objects by: each names one
// object in every scene, so `tap`, `shown` and `labels` never pick between two.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/driver_state.hpp"
#include "support/session_fixture.hpp"

namespace {

class AppDriverNames : public testing_support::SessionFixture {};

}  // namespace

TEST_F(AppDriverNames, EveryNameOfTheTableIsUniqueInEachScene) {
    start();
    boot();
    for (const char* scene : {"splash", "levels"}) {
        SCOPED_TRACE(scene);
        if (std::string(scene) == "levels") enter_levels();
        ASSERT_EQ(engine().active_scene_name(), scene);
        std::map<std::string, int> count;
        for (const auto& o : engine().objects()) ++count[o->name()];
        for (const app::NamedObject& n : app::named_objects()) EXPECT_LE(count[n.name], 1) << n.name;
    }
    EXPECT_NE(engine().find_any("spin_msg_reward_video"), nullptr);
    EXPECT_NE(engine().find_any("btn_retry"), nullptr);
}
