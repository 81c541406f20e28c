#include "devices/prefs_sqlite.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A file that is missing or cannot be opened reads as an empty string, which lets callers read a
// -wal file without checking that it exists.
std::string read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write_bytes(const fs::path& p, const std::string& bytes) {
    // Truncating first makes the file hold exactly these bytes, even when the old content was
    // longer.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A fresh directory per test; the store lives in it as prefs.sqlite3.
struct PrefsDir : ::testing::Test {
    fs::path dir;
    fs::path file;
    Log log;

    void SetUp() override {
        std::string tmpl = (fs::path(::testing::TempDir()) / "prefs-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer itself, so tmpl holds the real directory name
        // afterwards.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        file = dir / "prefs.sqlite3";
    }
    void TearDown() override {
        std::error_code ec;
        // Some tests take write permission away. It is given back to the top directory first and
        // then to the directories below, since deleting an entry needs write access to the folder
        // that holds it.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        for (const auto& entry : fs::recursive_directory_iterator(dir, ec))
            if (entry.is_directory(ec)) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }

    // Runs `check` as a user that file permissions hold for: this one, or,
    // running as root (as CI does), user 65534 in a child, which then owns
    // the test's directory. Where neither can be had, says why in `skip`.
    int as_plain_user(const std::function<int()>& check, std::string& skip);

    // A failed open is recorded here but does not end the test, so callers assert on the pointer
    // before using it. The store writes to the fixture's log, which tests read afterwards.
    std::unique_ptr<SqlitePrefs> open_store() {
        std::string error;
        auto prefs = SqlitePrefs::open(file, log, error);
        EXPECT_TRUE(prefs) << error;
        return prefs;
    }
};

// Runs `body` in a child process and returns its exit status (0 = every check held).
int in_child(const std::function<int()>& body) {
    const pid_t pid = fork();
    // _exit ends the child without running the test framework's shutdown or flushing output
    // buffers copied from the parent.
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by signal is mapped above 128, as shells do: SIGKILL, number 9, gives 137, which
    // cannot be taken for one of the small codes the bodies return.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int PrefsDir::as_plain_user(const std::function<int()>& check, std::string& skip) {
    if (geteuid() != 0) return check();
    std::error_code ec;
    for (fs::path p = dir.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
        if ((fs::status(p, ec).permissions() & fs::perms::others_exec) == fs::perms::none) {
            skip = "running as root and " + p.string() + " is closed to other users";
            return -1;
        }
    constexpr uid_t kNobody = 65534;
    if (chown(dir.c_str(), kNobody, kNobody) != 0) {
        skip = "running as root and cannot give " + dir.string() + " to user 65534";
        return -1;
    }
    for (const auto& entry : fs::recursive_directory_iterator(dir, ec))
        if (lchown(entry.path().c_str(), kNobody, kNobody) != 0) {
            skip = "running as root and cannot give " + entry.path().string() + " to user 65534";
            return -1;
        }
    const int rc = in_child([&] {
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) return 20;
        return check();
    });
    if (rc == 20) skip = "running as root and cannot drop privileges";
    return rc;
}

}  // namespace

using PlatformPrefsSqlite = PrefsDir;

TEST_F(PlatformPrefsSqlite, ValuesRoundTripAndSurviveReopening) {
    // The quote would end an SQL string literal early if keys were pasted into statements; the key
    // has to come back unchanged like the others.
    const std::string hostile_key = "x'); DROP TABLE prefs; --";
    {
        // The scope closes the first store, because a second open is refused while it is alive.
        auto p = open_store();
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->all().empty());
        p->set_int("coin", 5000);
        p->set_int("low", INT_MIN);
        p->set_int("high", INT_MAX);
        p->set_string("name_server", "Tower \"Rush\" ü");
        p->set_string("digits", "42");  // a string that looks like a number stays a string
        p->set_string("empty", "");
        p->set_string(hostile_key, "v");
        p->set_int("level_general", 1);
        p->set_int("level_general", 2);  // overwrite
        p->set_int("kind", 7);
        p->set_string("kind", "now text");  // a key holds one kind at a time
        p->set_int("gone", 3);
        p->delete_key("gone");
        // Deleting an absent key is no error and logs nothing.
        p->delete_key("never_there");
        EXPECT_TRUE(log.history().empty());
    }
    auto p = open_store();
    ASSERT_TRUE(p);
    const std::map<std::string, PrefValue> expected{
        {"coin", 5000},          {"digits", std::string("42")},
        {"empty", std::string()}, {"high", INT_MAX},
        {"kind", std::string("now text")},
        {"level_general", 2},    {"low", INT_MIN},
        {"name_server", std::string("Tower \"Rush\" ü")},
        {hostile_key, std::string("v")},
    };
    // Comparing the whole map also proves that \"gone\" was deleted and that \"kind\" and
    // \"level_general\" left no second entry behind.
    EXPECT_EQ(p->all(), expected);
    EXPECT_EQ(p->get_int("coin"), 5000);
    // Reading a key as the wrong kind gives the same default as an absent key, with no conversion:
    // the text \"42\" reads as 0, not 42.
    EXPECT_EQ(p->get_string("coin"), "") << "an integer read as a string";
    EXPECT_EQ(p->get_int("digits"), 0) << "a string read as an integer";
    EXPECT_EQ(p->get_string("digits"), "42");
    EXPECT_EQ(p->get_int("kind"), 0);
    EXPECT_EQ(p->get_int("absent"), 0);
    EXPECT_EQ(p->get_string("absent"), "");
    EXPECT_TRUE(p->has_key("empty"));
    EXPECT_FALSE(p->has_key("gone"));
    EXPECT_FALSE(p->has_key("absent"));
    // The message after << is evaluated when the check fails, so front() is not called on an empty
    // history.
    EXPECT_TRUE(log.history().empty()) << log.history().front();
}

// A second copy of the game on the same profile must neither share the file
// nor take it for damaged.
TEST_F(PlatformPrefsSqlite, StoreInUseIsRefusedAndLeftInPlace) {
    auto first = open_store();
    ASSERT_TRUE(first);
    first->set_int("coin", 1);
    std::string error;
    // A separate log shows that the refusal is reported through the error string and not as a log
    // line.
    Log second_log;
    EXPECT_FALSE(SqlitePrefs::open(file, second_log, error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_NE(error.find("in use"), std::string::npos) << error;
    EXPECT_TRUE(second_log.history().empty());
    // On a path, += appends text without a separator, and it works on a temporary copy, so file
    // itself keeps its name.
    EXPECT_FALSE(fs::exists(fs::path(file) += ".corrupt-1"));
    // The refused open must not have disturbed the first store, which still writes and whose value
    // is found after reopening.
    first->set_int("coin", 2);
    first.reset();
    auto again = open_store();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->get_int("coin"), 2);
}

using PlatformPrefsCrash = PrefsDir;

// A writer killed at an arbitrary moment keeps every write it saw return, and
// leaves a store that opens.
TEST_F(PlatformPrefsCrash, KilledWriterKeepsEveryCompletedWrite) {
    // The rounds share one file, so later writers start from a store that has already been through
    // a kill.
    for (int round = 0; round < 5; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            Log child_log;
            std::string error;
            auto p = SqlitePrefs::open(file, child_log, error);
            if (!p) _exit(2);
            // The loop has no exit of its own: the child leaves by the kill or by _exit, and so
            // never runs the parent's half of the test.
            for (int i = 0;; ++i) {
                p->set_int("k" + std::to_string(i), i);
                p->set_string("s" + std::to_string(i), std::string(static_cast<size_t>(i % 300), 'x'));
                // The number is sent after both writes have returned, so any number the parent
                // receives stands for two completed writes.
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
            }
        }
        // The parent must drop its copy of the write end, or read() would never report the end of
        // the pipe after the child dies.
        close(fds[1]);
        // Gives 30, 127, 224, 321 and 418 for the five rounds.
        const int kill_after = 30 + round * 97;  // a different point in every round
        int last = -1;
        int got = 0;
        while (last < kill_after && read(fds[0], &got, sizeof got) == sizeof got) last = got;
        // The writer is still running here, so it may have reported further writes; the next loop
        // drains those and raises last.
        kill(pid, SIGKILL);
        while (read(fds[0], &got, sizeof got) == sizeof got) last = got;  // reports sent before the kill
        close(fds[0]);
        int status = 0;
        // Waits until the child is really gone, because a live writer would still hold the store
        // and the open below would be refused.
        waitpid(pid, &status, 0);
        // A child that could not open the store or write to the pipe exits with 2 or 3, and then
        // the round has proved nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own, status " << status;
        ASSERT_GE(last, kill_after);

        auto p = open_store();
        ASSERT_TRUE(p);
        for (int i = 0; i <= last; ++i) {
            ASSERT_EQ(p->get_int("k" + std::to_string(i)), i) << "round " << round << " lost write " << i;
            // The string length follows from the index, so a wrong or cut value shows: write 339
            // must have 39 characters.
            ASSERT_EQ(p->get_string("s" + std::to_string(i)).size(), static_cast<size_t>(i % 300));
        }
        EXPECT_TRUE(log.history().empty()) << "round " << round << ": " << log.history().front();
    }
}

// A board save is one batch: a writer killed at any moment keeps every batch
// it saw end, and a batch is in the file whole or not at all.
TEST_F(PlatformPrefsCrash, KilledBatchWriterKeepsWholeBatches) {
    constexpr int kKeys = 30;
    for (int round = 0; round < 4; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            Log child_log;
            std::string error;
            auto p = SqlitePrefs::open(file, child_log, error);
            if (!p) _exit(2);
            for (int save = 1;; ++save) {
                {
                    // The batch ends with this scope, before the number is sent, so a reported
                    // save is a finished batch.
                    const PrefsBatch batch(*p);
                    for (int k = 0; k < kKeys; ++k) p->set_int("slot" + std::to_string(k), save);
                }
                if (save % 50 == 0) p->idle();  // checkpoints between saves too
                if (write(fds[1], &save, sizeof save) != sizeof save) _exit(3);
            }
        }
        close(fds[1]);
        // Gives 20, 103, 186 and 269. Every writer counts from 1 again, so by then it has
        // overwritten the values of the round before.
        const int kill_after = 20 + round * 83;
        int last = 0, got = 0;
        while (last < kill_after && read(fds[0], &got, sizeof got) == sizeof got) last = got;
        kill(pid, SIGKILL);
        while (read(fds[0], &got, sizeof got) == sizeof got) last = got;
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own, status " << status;

        auto p = open_store();
        ASSERT_TRUE(p);
        const int saved = p->get_int("slot0");
        EXPECT_GE(saved, last) << "round " << round << ": a batch that ended was lost";
        // The writer may die after a batch ends but before its number is sent, so the file can be
        // one save ahead of the last report, and no more.
        EXPECT_LE(saved, last + 1);
        // All 30 keys got the same number in a batch, so a key that differs from slot0 means the
        // batch was torn.
        for (int k = 1; k < kKeys; ++k)
            ASSERT_EQ(p->get_int("slot" + std::to_string(k)), saved) << "round " << round << ": half a batch, key " << k;
        EXPECT_TRUE(log.history().empty()) << log.history().front();
    }
}

// Saves never copy the log back into the file themselves (the slow part, with
// its flush to disk): that waits for idle(), or for the log's bound.
TEST_F(PlatformPrefsSqlite, CheckpointsWaitForIdleMoments) {
    auto p = open_store();
    ASSERT_TRUE(p);
    // Each save changes values and so adds at least one page to the log, which puts 1200 saves
    // past the 1000 pages checked below, although the same 30 keys are reused.
    for (int save = 0; save < 1200; ++save) {
        const PrefsBatch batch(*p);
        for (int k = 0; k < 30; ++k) p->set_int("slot" + std::to_string(k), save);
    }
    EXPECT_GT(p->log_pages(), 1000) << "a checkpoint ran inside a save (SQLite's own, every 1000 pages)";
    p->idle();
    EXPECT_EQ(p->log_pages(), 0);
    // These are single writes outside a batch. At a page or more each, 5000 of them would pass
    // 2100 unless the store emptied its log along the way.
    for (int i = 0; i < 5000; ++i) p->set_int("k" + std::to_string(i % 500), i);
    EXPECT_LT(p->log_pages(), 2100) << "with no idle moment the log still has a bound";
    {
        // Batches nest: after the inner one ends, and after an idle() call, the outer one still
        // takes writes, and its last value, 3, is what the reopened store must hold.
        const PrefsBatch outer(*p);
        p->set_int("nested", 1);
        {
            const PrefsBatch inner(*p);
            p->set_int("nested", 2);
        }
        p->idle();  // not inside a batch: nothing happens
        p->set_int("nested", 3);
    }
    p.reset();
    auto again = open_store();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->get_int("nested"), 3);
    // Saves count from 0, so the last of the 1200 wrote 1199.
    EXPECT_EQ(again->get_int("slot29"), 1199);
    EXPECT_TRUE(log.history().empty()) << log.history().front();
}

namespace {

// Ways a file in the store's place can be wrong.
struct BadStore {
    const char* name;
    // Builds the bad file, or directory, at the given path. Nothing may be there beforehand, which
    // the test ensures by cleaning up after each round.
    std::function<void(const fs::path& file)> make;
};

// Found by the test framework through argument lookup, so a failing case prints its name instead
// of the raw bytes of the struct.
void PrintTo(const BadStore& bad, std::ostream* os) { *os << bad.name; }

void garbage(const fs::path& file) {
    std::string bytes;
    // A fixed pattern, so each run gets the same bytes. It starts with 0 and 138, which is not how
    // an SQLite file begins.
    for (int i = 0; i < 9000; ++i) bytes += static_cast<char>((i * 7919) % 251);
    write_bytes(file, bytes);
    // Gives the bad file a companion, so the test can check that the -wal file is moved along with
    // it.
    write_bytes(fs::path(file) += "-wal", "stale wal bytes");
}

// A real store of many pages, closed cleanly.
std::string big_store(const fs::path& file) {
    {
        Log log;
        std::string error;
        auto p = SqlitePrefs::open(file, log, error);
        EXPECT_TRUE(p) << error;
        if (!p) return {};
        // 400 values of 200 characters make 80000 bytes, which spreads the rows over many pages.
        for (int i = 0; i < 400; ++i) p->set_string("key" + std::to_string(i), std::string(200, 'a' + i % 26));
    }
    // Read after the scope has closed the store, since until then recent writes may sit in the
    // -wal file and not in this one.
    std::string bytes = read_bytes(file);
    EXPECT_GT(bytes.size(), 40000u);
    return bytes;
}

void truncated_store(const fs::path& file) {
    const std::string bytes = big_store(file);
    // The start of the file stays intact, so the first bytes still look like a database while the
    // later pages are missing.
    write_bytes(file, bytes.substr(0, bytes.size() / 2));
}

// Same size, one page in the middle overwritten: only a check of every page finds it.
void damaged_page(const fs::path& file) {
    std::string bytes = big_store(file);
    // Rounds the middle down to a multiple of 1024: for 90000 bytes, 45000 / 1024 is 43, so the
    // damage starts at 44032.
    const size_t at = bytes.size() / 2 / 1024 * 1024;
    for (size_t i = at; i < at + 1024 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31);
    write_bytes(file, bytes);
}

// A healthy SQLite file that belongs to something else: it can be read without error, so the store
// has to notice that the contents are not its own.
void other_database(const fs::path& file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE scores (who TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

// One key's bytes changed in place, so the rows are out of key order: every
// page reads, but a store used so would find, write and delete the wrong rows.
void keys_out_of_order(const fs::path& file) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, "
                           "value NOT NULL CHECK (typeof(value) IN ('integer', 'text'))) WITHOUT ROWID; "
                           "PRAGMA application_id=1296199794; PRAGMA user_version=1; "
                           "INSERT INTO prefs VALUES ('aaaa', 1), ('bbbb', 2), ('cccc', 3)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closed before the raw bytes are read and changed, so SQLite neither holds the file nor
    // writes to it later.
    sqlite3_close(db);
    std::string bytes = read_bytes(file);
    const auto at = bytes.find("aaaa");
    ASSERT_NE(at, std::string::npos);
    // The replacement has the same length, so nothing else in the page moves. The rows now read
    // zzzz, bbbb, cccc, which breaks the ascending order a key lookup relies on.
    bytes.replace(at, 4, "zzzz");
    write_bytes(file, bytes);
}

// A real store whose header asks for an unknown format to write (byte 18) and
// the rollback journal to read (byte 19): SQLite opens it read-only although
// the file and its folder are writable.
void unknown_write_format(const fs::path& file) {
    std::string bytes = big_store(file);
    ASSERT_GT(bytes.size(), 19u);
    bytes[18] = 9;
    bytes[19] = 1;
    write_bytes(file, bytes);
}

void directory(const fs::path& file) {
    fs::create_directory(file);
    // The file inside lets the test prove that the directory was moved with its contents.
    write_bytes(file / "inside", "keep me");
}

// Joins the temporary directory of PrefsDir with a BadStore parameter, so the same test body runs
// once for each kind of damage.
class PlatformPrefsCorrupt : public PrefsDir, public ::testing::WithParamInterface<BadStore> {};

}  // namespace

TEST_P(PlatformPrefsCorrupt, BadFileIsKeptAsideAndAnEmptyStoreStarts) {
    const fs::path kept1 = fs::path(file) += ".corrupt-1";
    const fs::path kept2 = fs::path(file) += ".corrupt-2";
    // The damage is done twice: the second bad file has to take the next free number, because
    // .corrupt-1 is already in use.
    for (const fs::path& kept : {kept1, kept2}) {
        GetParam().make(file);
        const bool is_dir = fs::is_directory(file);
        // The bytes are recorded before the open, which moves the bad file away and puts a new
        // store at its path.
        const std::string bytes = is_dir ? read_bytes(file / "inside") : read_bytes(file);
        const bool had_wal = fs::exists(fs::path(file) += "-wal");
        const std::string wal = read_bytes(fs::path(file) += "-wal");
        (void)log.take();

        ::testing::internal::CaptureStderr();
        auto p = open_store();
        const std::string err = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->all().empty());
        const auto lines = log.take();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0];
        // The space after the name makes the match exact: without it .corrupt-1 would also be
        // found in .corrupt-10.
        EXPECT_NE(lines[0].find(kept.string() + " "), std::string::npos) << lines[0];
        EXPECT_NE(err.find(lines[0]), std::string::npos) << "the same line goes to standard error";
        EXPECT_EQ(is_dir ? read_bytes(kept / "inside") : read_bytes(kept), bytes) << "kept bytes differ";
        if (had_wal) {
            EXPECT_EQ(read_bytes(fs::path(kept) += "-wal"), wal);
        }

        p->set_int("coin", 9);
        p.reset();
        // The new store must be an ordinary one: the value survives a reopen, and that second open
        // has nothing to report.
        p = open_store();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->get_int("coin"), 9);
        EXPECT_TRUE(log.take().empty());
        // Closes the store before its files are removed.
        p.reset();
        fs::remove(file);  // the next round damages the store again
        // remove() returns false for a file that is not there, so it does not matter whether
        // closing already deleted the -wal and -shm files.
        fs::remove(fs::path(file) += "-wal");
        fs::remove(fs::path(file) += "-shm");
    }
    EXPECT_TRUE(fs::exists(kept1)) << "the second damaged file must not replace the first";
}

INSTANTIATE_TEST_SUITE_P(PlatformPrefs, PlatformPrefsCorrupt,
                         ::testing::Values(BadStore{"Garbage", garbage}, BadStore{"Truncated", truncated_store},
                                           BadStore{"DamagedPage", damaged_page},
                                           BadStore{"OtherDatabase", other_database},
                                           BadStore{"KeysOutOfOrder", keys_out_of_order},
                                           BadStore{"UnknownWriteFormat", unknown_write_format},
                                           BadStore{"Directory", directory}),
                         [](const auto& info) { return std::string(info.param.name); });

using PlatformPrefsUnwritable = PrefsDir;

// Without a writable folder there is no store: open says so, and a store that
// is already there is left exactly as it was.
TEST_F(PlatformPrefsUnwritable, OpenFailsWithAMessageNamingTheFile) {
    const fs::path fresh = dir / "fresh" / "prefs.sqlite3";
    const fs::path kept = dir / "kept" / "prefs.sqlite3";
    fs::create_directories(fresh.parent_path());
    fs::create_directories(kept.parent_path());
    {
        std::string error;
        auto p = SqlitePrefs::open(kept, log, error);
        ASSERT_TRUE(p) << error;
        p->set_int("coin", 3);
    }
    const std::string kept_bytes = read_bytes(kept);
    const auto read_only = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(dir, read_only | fs::perms::owner_write);
    fs::permissions(fresh.parent_path(), read_only);
    fs::permissions(kept.parent_path(), read_only);
    auto check = [&] {
        for (const fs::path& file : {fresh, kept}) {
            std::string error;
            Log child_log;
            if (SqlitePrefs::open(file, child_log, error)) return 10;
            if (error.find(file.string()) == std::string::npos) return 11;
            if (error.find("not writable") == std::string::npos) return 12;
        }
        return 0;
    };
    if (geteuid() != 0 && access(fresh.parent_path().c_str(), W_OK) == 0) GTEST_SKIP() << "permissions have no effect here";
    std::string skip;
    const int rc = as_plain_user(check, skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    EXPECT_EQ(rc, 0) << "10: opened anyway, 11: the message does not name the file, 12: nor the reason";
    EXPECT_EQ(read_bytes(kept), kept_bytes);
    EXPECT_FALSE(fs::exists(fs::path(kept) += ".corrupt-1"));
}

namespace {

// A store holding coin = 3 whose game was killed: its last commit is still in
// the -wal file beside it.
void killed_store(const fs::path& file) {
    ASSERT_EQ(in_child([&] {
                  Log log;
                  std::string error;
                  auto p = SqlitePrefs::open(file, log, error);
                  if (!p) return 1;
                  p->set_int("coin", 3);
                  _exit(0);
              }),
              0);
    ASSERT_TRUE(fs::exists(fs::path(file) += "-wal"));
}

void remove_store(const fs::path& file) {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", ".corrupt-1", ".corrupt-1-wal"}) fs::remove(fs::path(file) += suffix, ec);
}

}  // namespace

using PlatformPrefsUnreadable = PrefsDir;

// A store (or its log) this user may not open is a permissions fault, not a
// damaged file: open refuses it with a message, and it stays where it is,
// whole, for the player to give the game access again.
TEST_F(PlatformPrefsUnreadable, AFileThisUserMayNotOpenIsRefusedAndLeftInPlace) {
    for (const char* part : {"", "-wal"}) {
        SCOPED_TRACE(std::string("mode 000 on prefs.sqlite3") + part);
        remove_store(file);
        killed_store(file);
        const fs::path wal = fs::path(file) += "-wal";
        const std::string bytes = read_bytes(file), wal_bytes = read_bytes(wal);
        const fs::path target = fs::path(file) += part;
        fs::permissions(target, fs::perms::none);
        if (geteuid() != 0 && access(target.c_str(), R_OK) == 0) GTEST_SKIP() << "permissions have no effect here";
        auto check = [&] {
            std::string error;
            Log child_log;
            if (SqlitePrefs::open(file, child_log, error)) return 10;
            if (error.find(file.string()) == std::string::npos) return 11;
            if (error.find("may not read and write") == std::string::npos) return 12;
            if (!child_log.history().empty()) return 13;
            return 0;
        };
        std::string skip;
        const int rc = as_plain_user(check, skip);
        if (!skip.empty()) GTEST_SKIP() << skip;
        EXPECT_EQ(rc, 0) << "10: opened, 11: the message does not name the file, 12: nor the reason, 13: logged";
        EXPECT_FALSE(fs::exists(fs::path(file) += ".corrupt-1")) << "moved aside";
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_TRUE(read_bytes(file) == bytes && read_bytes(wal) == wal_bytes) << "the store or its log changed";
        auto p = open_store();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->get_int("coin"), 3) << "access given back, the store is whole";
    }
}

// The store and its log have a size limit, checked before they are read: over
// it, open refuses with a message naming the limit and leaves the file alone.
TEST_F(PlatformPrefsSqlite, AStoreOrLogOverTheSizeLimitIsRefusedAndLeftAlone) {
    for (const char* part : {"", "-wal"}) {
        SCOPED_TRACE(std::string("prefs.sqlite3") + part + " over the limit");
        remove_store(file);
        killed_store(file);
        const fs::path target = fs::path(file) += part;
        fs::resize_file(target, SqlitePrefs::kMostBytes + 1);  // sparse: takes no room
        std::string error;
        EXPECT_FALSE(SqlitePrefs::open(file, log, error));
        EXPECT_NE(error.find(target.string()), std::string::npos) << error;
        EXPECT_NE(error.find("64 MiB"), std::string::npos) << error;
        EXPECT_EQ(fs::file_size(target), SqlitePrefs::kMostBytes + 1);
        EXPECT_FALSE(fs::exists(fs::path(file) += ".corrupt-1"));
        EXPECT_TRUE(log.take().empty());
    }
    // At the limit a store is judged by what it holds, as any other.
    remove_store(file);
    open_store()->set_int("coin", 3);
    fs::resize_file(file, SqlitePrefs::kMostBytes);
    auto p = open_store();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->get_int("coin"), 3);
}

struct PlatformPrefsWriteFailure : PrefsDir {
    // Runs `body` in a child on a store that holds "saved" = "yes", with the
    // file size limit set to the log's size plus `room` bytes, and leaves
    // without closing the store, as a game killed right then would. 0 when
    // every check of `body` held; 10-12 when the set-up failed.
    int with_room(rlim_t room, const std::function<int(SqlitePrefs&, const Log&)>& body) {
        return in_child([&] {
            signal(SIGXFSZ, SIG_IGN);
            Log child_log;
            std::string error;
            auto p = SqlitePrefs::open(file, child_log, error);
            if (!p) return 10;
            p->set_string("saved", "yes");
            std::error_code ec;
            const auto wal_size = fs::file_size(fs::path(file) += "-wal", ec);
            if (ec) return 11;
            const rlimit limit{static_cast<rlim_t>(wal_size) + room, RLIM_INFINITY};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 12;
            _exit(body(*p, child_log));
        });
    }
};

// A write the disk refuses (here: the file size limit) logs one line; the game
// keeps running and reads keep working.
TEST_F(PlatformPrefsWriteFailure, FailedWriteLogsOnceAndKeepsRunning) {
    const int rc = with_room(0, [](SqlitePrefs& p, const Log& log) {
        p.set_string("big", std::string(100000, 'b'));
        p.set_int("coin", 5);
        if (log.history().size() != 1) return 13;
        if (log.history()[0].find("cannot save \"big\"") == std::string::npos) return 14;
        if (p.get_string("saved") != "yes" || p.get_int("coin") != 5) return 15;
        return 0;
    });
    ASSERT_EQ(rc, 0) << "10-12: set-up, 13: not one log line, 14: wrong line, 15: reads";
    auto p = open_store();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->get_string("saved"), "yes");
    EXPECT_FALSE(p->has_key("big"));
}

// A batch reaches the file whole or not at all, also when one of its writes
// fails: SQLite rolls the transaction back on a failed write (here: a value
// that overflows the file size limit), and the writes after it must not then
// commit one by one (a first launch's marker without its defaults).
TEST_F(PlatformPrefsWriteFailure, AWriteThatFailsInsideABatchKeepsTheWholeBatchOffTheDisk) {
    // Room for a few pages more, not for the big value: the batch spills into
    // the log and the spill fails in the middle of the batch.
    const int rc = with_room(200000, [](SqlitePrefs& p, const Log& log) {
        {
            const PrefsBatch batch(p);
            p.set_int("first", 1);
            p.set_string("big", std::string(3000000, 'b'));
            p.set_int("last", 1);
        }
        if (log.history().size() != 1) return 13;
        if (p.get_int("first") != 1 || p.get_int("last") != 1) return 14;
        return 0;
    });
    ASSERT_EQ(rc, 0) << "10-12: set-up, 13: not one log line, 14: reads";
    auto p = open_store();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->all(), (std::map<std::string, PrefValue>{{"saved", std::string("yes")}}))
        << "part of the batch reached the file";
}

using PlatformPrefsNoRoom = PrefsDir;

// A disk that takes not one byte (here: a file size limit of zero) on a first
// run is not a damaged store: one line says so, nothing is kept aside, and the
// store plays on from memory, run after run.
TEST_F(PlatformPrefsNoRoom, AFullDiskOnAFirstRunPlaysOnFromMemory) {
    // The second run starts from whatever the first left in the directory and must behave the same
    // way.
    for (int run = 0; run < 2; ++run) {
        const int rc = in_child([this] {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{0, RLIM_INFINITY};
            // Set before the open, so even creating the store cannot write a byte.
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
            Log child_log;
            std::string error;
            auto p = SqlitePrefs::open(file, child_log, error);
            if (!p) return 11;
            p->set_int("coin", 5);
            {
                PrefsBatch batch(*p);  // a batch from memory is no write either
                p->set_string("name", "x");
            }
            p->idle();
            if (p->get_int("coin") != 5 || p->get_string("name") != "x") return 12;
            // One line covers the open, the single write, the batch and idle() together.
            if (child_log.history().size() != 1) return 13;
            if (child_log.history()[0].find("disk is full or failing") == std::string::npos) return 14;
            return 0;
        });
        ASSERT_EQ(rc, 0) << "10: setrlimit, 11: no store, 12: reads, 13: not one log line, 14: wrong line";
        for (const auto& entry : fs::directory_iterator(dir))
            EXPECT_EQ(entry.path().filename().string().find(".corrupt"), std::string::npos) << entry.path();
    }
    // The limit applied to the children alone, so this open can write. The store is empty because
    // their values were kept in memory.
    auto p = open_store();
    ASSERT_TRUE(p) << "the disk has room again: a normal store";
    EXPECT_TRUE(p->all().empty());
}
