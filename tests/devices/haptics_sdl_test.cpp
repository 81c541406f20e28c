/*
 * Sends haptic requests to the SDL device, which stands in for a phone's motor by calling a shake
 * hook with a strength and a length. Pulses are kept in full and vibrations only counted, so the
 * two records stay apart. The expected shakes come from feel_of() and vibration_feel(), so tuning
 * those values does not break the tests as long as their order and limits hold.
 */
#include <gtest/gtest.h>

#include <vector>

#include "devices/haptics_sdl.hpp"

using namespace platform;

namespace {

struct Shake {
    float strength;
    float seconds;
};

struct PlatformHapticsSdl : ::testing::Test {
    std::vector<Shake> shakes;
    // Writes into shakes, which is declared first so that it exists before the hook can run.
    SdlHaptics haptics{[this](float strength, float seconds) { shakes.push_back({strength, seconds}); }};
};

TEST_F(PlatformHapticsSdl, RecordsEveryPulseWithAllItsArgumentsAndShakes) {
    const Object* some_object = reinterpret_cast<const Object*>(&shakes);  // only compared, never used
    // Each optional field differs from its default somewhere, so a field lost in recording would
    // break the comparison with pulses().
    const std::vector<HapticRequest> requests = {
        {},
        {.kind = HapticKind::light_impact, .fallback_to_vibration = false},
        {.kind = HapticKind::medium_impact, .rumble_gamepad = false, .controller_id = 3},
        {.kind = HapticKind::heavy_impact, .timed_object = some_object, .controller_id = 0},
    };
    for (const auto& r : requests) haptics.pulse(r);
    EXPECT_EQ(haptics.pulses(), requests);
    EXPECT_EQ(haptics.vibrations(), 0);
    ASSERT_EQ(shakes.size(), requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i) {
        // Only the kind decides the shake: requests without fallback or gamepad rumble still shake
        // the same way.
        const HapticFeel feel = feel_of(requests[i].kind);
        EXPECT_EQ(shakes[i].strength, feel.strength);
        EXPECT_EQ(shakes[i].seconds, feel.seconds);
    }
}

TEST_F(PlatformHapticsSdl, VibrationIsCountedAndShakesSofterAndLongerThanAHeavyPulse) {
    haptics.vibrate();
    haptics.vibrate();
    EXPECT_EQ(haptics.vibrations(), 2);
    EXPECT_TRUE(haptics.pulses().empty());
    ASSERT_EQ(shakes.size(), 2u);
    const HapticFeel heavy = feel_of(HapticKind::heavy_impact);
    EXPECT_EQ(shakes[0].strength, vibration_feel().strength);
    // A vibration is told from a heavy pulse by feel alone: weaker, but longer.
    EXPECT_LT(shakes[0].strength, heavy.strength);
    EXPECT_GT(shakes[0].seconds, heavy.seconds);
}

TEST(PlatformHaptics, FeelsGrowWithTheImpactAndStaySmall) {
    const HapticFeel light = feel_of(HapticKind::light_impact);
    const HapticFeel medium = feel_of(HapticKind::medium_impact);
    const HapticFeel heavy = feel_of(HapticKind::heavy_impact);
    EXPECT_LT(light.strength, medium.strength);
    EXPECT_LT(medium.strength, heavy.strength);
    EXPECT_LE(heavy.strength, 1.0f);
    for (const HapticFeel& f : {light, medium, heavy, vibration_feel()}) {
        EXPECT_GT(f.seconds, 0.0f);
        EXPECT_LE(f.seconds, 0.5f) << "a shake is short";
    }
}

TEST(PlatformHaptics, WorksWithoutAShakeHookOrAController) {
    // With no hook given, both calls must skip the shake and still record.
    SdlHaptics haptics;
    haptics.pulse({});
    haptics.vibrate();
    EXPECT_EQ(haptics.pulses().size(), 1u);
    EXPECT_EQ(haptics.vibrations(), 1);
}

}  // namespace
