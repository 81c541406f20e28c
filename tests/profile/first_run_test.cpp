// A first launch either happened whole or not at all: its defaults are one
// batch with the marker last, so a kill at any point leaves either the whole
// set or no marker (and the next launch writes the set again).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "devices/prefs.hpp"
#include "devices/prefs_sqlite.hpp"
#include "profile/first_run_values.hpp"
#include "scenes/session.hpp"
#include "support/journal_prefs.hpp"
#include "support/temp_dir.hpp"

using platform::PrefValue;
using testing_support::first_run_values;
using testing_support::JournalPrefs;

namespace {

using Values = std::map<std::string, PrefValue>;

constexpr const char* kMarker = "firsttime_genaral";

// What a store held after the first `n` entries of `journal`: one that makes
// each key durable at once (the browser's), or one that makes a batch durable
// only when its outermost end is reached (SQLite's transactions).
Values durable_after(const std::vector<JournalPrefs::Entry>& journal, std::size_t n, bool batches) {
    using Entry = JournalPrefs::Entry;
    Values kept, pending;
    int depth = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Entry& e = journal[i];
        if (e.kind == Entry::begin) ++depth;
        if (e.kind == Entry::end && --depth == 0) {
            for (auto& [k, v] : pending) kept[k] = v;
            pending.clear();
        }
        if (e.kind == Entry::write) (batches && depth > 0 ? pending : kept)[e.key] = e.value;
    }
    return kept;
}

// Forwards to a real store and kills the process (SIGKILL, no clean-up of any
// kind) just before its `kill_at`-th write: a game killed in the middle of its
// first launch.
class KilledAt final : public platform::Prefs {
public:
    KilledAt(platform::Prefs& inner, int kill_at) : inner_(inner), kill_at_(kill_at) {}
    [[nodiscard]] int get_int(std::string_view key) const override { return inner_.get_int(key); }
    [[nodiscard]] std::string get_string(std::string_view key) const override { return inner_.get_string(key); }
    [[nodiscard]] bool has_key(std::string_view key) const override { return inner_.has_key(key); }
    [[nodiscard]] Values all() const override { return inner_.all(); }
    void begin_batch() override { inner_.begin_batch(); }
    void end_batch() override {
        if (kill_at_ == writes_) raise(SIGKILL);  // as the batch ends: its commit never runs
        inner_.end_batch();
    }

private:
    void store_int(std::string_view key, int value) override {
        count();
        inner_.set_int(key, value);
    }
    void store_string(std::string_view key, std::string_view value) override {
        count();
        inner_.set_string(key, value);
    }
    void erase_key(std::string_view key) override {
        count();
        inner_.delete_key(key);
    }
    void count() {
        if (writes_++ == kill_at_) raise(SIGKILL);
    }

    platform::Prefs& inner_;
    int kill_at_;
    int writes_ = 0;
};

// Boots the game (its first GameManager runs the first-run check) on `prefs`.
std::unique_ptr<scenes::Session> boot_on(std::unique_ptr<platform::Prefs> prefs,
                                         const std::filesystem::path& profile_dir = {}) {
    auto session = std::make_unique<scenes::Session>(
        scenes::SessionOptions{.profile_dir = profile_dir, .memory_prefs = profile_dir.empty()});
    session->use_prefs(std::move(prefs));
    std::string error;
    if (!session->init(error)) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    session->boot();
    return session;
}

// The store traffic of a first launch.
std::vector<JournalPrefs::Entry> first_launch_journal() {
    auto owned = std::make_unique<JournalPrefs>();
    JournalPrefs& journal = *owned;
    const auto session = boot_on(std::move(owned));
    EXPECT_EQ(journal.all(), first_run_values());
    return journal.journal;
}

}  // namespace

TEST(ProfileFirstRun, AKillAtAnyPointLeavesTheWholeSetOrNoMarker) {
    const auto log = first_launch_journal();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front().kind, JournalPrefs::Entry::begin) << "the defaults are one batch";
    EXPECT_EQ(log.back().kind, JournalPrefs::Entry::end);
    for (bool batches : {true, false}) {
        SCOPED_TRACE(batches ? "a store of batches" : "a store of single keys");
        for (std::size_t n = 0; n <= log.size(); ++n) {
            const Values kept = durable_after(log, n, batches);
            const bool whole_or_unmarked = kept.count(kMarker) ? kept == first_run_values() : !batches || kept.empty();
            if (!whole_or_unmarked) {
                ADD_FAILURE() << "killed after entry " << n << " of " << log.size() << ", the store holds "
                              << kept.size() << " keys, " << (kept.count(kMarker) ? "the marker among them" : "no marker");
                break;
            }
        }
    }
}

// Whatever a killed first launch left without its marker, the next launch
// writes the whole set over it.
TEST(ProfileFirstRun, TheLaunchAfterAKilledOneWritesTheWholeSet) {
    auto prefs = std::make_unique<platform::MemoryPrefs>();
    prefs->set_int("level_general", 0);
    prefs->set_int("coin", 0);
    prefs->set_int("monster_type0", 0);
    const auto session = boot_on(std::move(prefs));
    ASSERT_TRUE(session);
    EXPECT_EQ(session->prefs().all(), first_run_values());
}

// The same against the real store: a first launch killed (SIGKILL) before one
// of its writes, or as its batch ends, leaves a file that opens and holds
// nothing; one that is not killed leaves the whole set.
TEST(ProfileFirstRun, SqliteStoreKilledDuringAFirstLaunchHoldsNothingOrEverything) {
    int writes = 0;
    for (const auto& e : first_launch_journal()) writes += e.kind == JournalPrefs::Entry::write;
    // Before the first write, the second, one in the middle, the last one, as
    // the batch ends, and not at all.
    for (const int kill_at : {0, 1, writes / 2, writes - 1, writes, writes + 1}) {
        SCOPED_TRACE("killed at write " + std::to_string(kill_at));
        const testsupport::TempDir dir;
        const std::filesystem::path file = dir.path() / "prefs.sqlite3";
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            platform::Log log;
            std::string error;
            auto store = platform::SqlitePrefs::open(file, log, error);
            if (!store) _exit(10);
            const auto session = boot_on(std::make_unique<KilledAt>(*store, kill_at), dir.path());
            _exit(session ? 0 : 11);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        const bool killed = kill_at <= writes;
        if (killed) {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        } else {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        }
        platform::Log log;
        std::string error;
        auto store = platform::SqlitePrefs::open(file, log, error);
        ASSERT_TRUE(store) << error;
        EXPECT_EQ(store->all(), killed ? Values{} : first_run_values());
        EXPECT_TRUE(log.history().empty()) << log.history().front();
    }
}
