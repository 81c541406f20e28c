// A player who never quits: thousands of fights with reloads in one session
// keep the game's memory flat once it has warmed up, and every record kept for
// the driver (log, sounds, haptics, addresses) stays bounded when nobody takes it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/driver.hpp"
#include "devices/recent.hpp"
#include "support/session_fixture.hpp"

namespace {

// Resident memory of this process, in KiB.
long resident_kib() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

std::string fights(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += "tap btn_fight\nuntil result\npref set level_general 0\nreload\nframes 2\n";
    return s;
}

class AppSoak : public testing_support::SessionFixture {
protected:
    void run(const std::string& script) {
        std::ostringstream out;
        std::istringstream in(script);
        ASSERT_EQ(app::Driver(*session, out).run(in), 0) << out.str();
    }
};

}  // namespace

TEST(AppRecords, EveryRecordKeptForTheDriverIsBoundedAndCountsOn) {
    platform::Recent<int> r;
    const int n = 3 * static_cast<int>(platform::Recent<int>::kKeep) + 7;
    for (int i = 0; i < n; ++i) r.add(i);
    EXPECT_LE(r.items().size(), platform::Recent<int>::kKeep);
    EXPECT_EQ(r.total(), static_cast<std::uint64_t>(n));
    EXPECT_EQ(r.items().back(), n - 1);
    EXPECT_EQ(r.since(static_cast<std::uint64_t>(n) - 3), (std::vector<int>{n - 3, n - 2, n - 1}));
    EXPECT_EQ(r.since(0).size(), r.items().size()) << "what was trimmed is gone, the rest is there";
    EXPECT_TRUE(r.since(static_cast<std::uint64_t>(n)).empty());
}

// 5,000 fights at 10 frames a second (the same fights, in fewer frames), with
// nobody taking the records, as in the window. Every record stays within its
// bound, and resident memory after a warm-up of 2,000 fights (caches, pools,
// the store's pages and its write-ahead index) stays within a small margin: a
// third of a kilobyte a fight would pass it.
TEST_F(AppSoak, FiveThousandFightsWithReloadsKeepMemoryFlat) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's quarantine makes resident memory meaningless (and each
    // fight slow): under it, 300 fights check only that the records stay bounded.
    constexpr int kWarmUp = 300, kRounds = 0;
#else
    constexpr int kWarmUp = 2000, kRounds = 6;
#endif
    testing_support::TempDir profile;
    start({.profile_dir = profile.path(), .fps = 10});
    boot();
    run("until scene levels\nframes 2\n");
    run(fights(kWarmUp));
    const long warm = resident_kib();
    long highest = warm;
    for (int k = 0; k < kRounds; ++k) {
        run(fights(500));
        highest = std::max(highest, resident_kib());
    }
    EXPECT_LT(highest - warm, 1024) << "KiB gained over 3,000 fights after warm-up";
    EXPECT_LE(session->audio().history().size(), platform::Recent<std::string>::kKeep);
    EXPECT_LE(session->audio().take_played().size(), platform::Recent<std::string>::kKeep);
    EXPECT_LE(session->haptics().pulses().size(), platform::Recent<platform::HapticRequest>::kKeep);
    EXPECT_GT(session->haptics().pulse_count(), 0u);
    EXPECT_LE(session->log().history().size(), 20000u);
}
