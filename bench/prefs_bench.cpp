// Saving the board: thirty slot keys in one durable batch, as the board does;
// the log's checkpoints at idle moments, outside the save's time.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "devices/prefs_sqlite.hpp"

namespace {

void BM_PrefsSaveBoardThirtySlots(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "mb-prefs-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no temporary directory");
        return;
    }
    platform::Log log;
    std::string error;
    auto prefs = platform::SqlitePrefs::open(std::filesystem::path(dir) / "prefs.sqlite3", log, error);
    if (!prefs) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<std::string> keys;
    for (const char* prefix : {"monster_type", "warrior_type"})
        for (int slot = 0; slot < 15; ++slot) keys.push_back(prefix + std::to_string(slot));
    int level = 0;
    std::vector<double> us;
    for (auto _ : state) {
        ++level;  // a changed board every time
        const auto t0 = std::chrono::steady_clock::now();
        {
            const platform::PrefsBatch save(*prefs);  // as the board saves
            for (const auto& key : keys) prefs->set_int(key, level % 10);
        }
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        // The game's idle moments (a scene load after every fight), outside the save.
        if (level % 20 == 0) prefs->idle();
    }
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
    state.counters["max_us"] = us.back();
    if (!log.history().empty()) state.SkipWithError(log.history().front().c_str());
    prefs.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefsSaveBoardThirtySlots)->Unit(benchmark::kMicrosecond);

}  // namespace
