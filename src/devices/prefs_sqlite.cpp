#include "devices/prefs_sqlite.hpp"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

namespace platform {

namespace {

namespace fs = std::filesystem;

// Marks the file as ours ("MBpr"), so another program's database is told apart.
constexpr int kApplicationId = 0x4D427072;
constexpr int kSchemaVersion = 1;
// Log pages past which a commit checkpoints at once, idle or not: the log must
// not grow without bound in a run with no scene load (2 MiB of 1 KiB pages).
constexpr int kCheckpointBound = 2000;
// The one table. No declared type on `value`, so SQLite keeps integers and
// strings exactly as bound ("42" stays a string).
constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, "
    "value NOT NULL CHECK (typeof(value) IN ('integer', 'text'))) WITHOUT ROWID";

// What an attempt to open the file came to.
enum class Outcome {
    ready,     // a valid store, in WAL mode
    unusable,  // the file is there but is no valid store: move it aside
    failed,    // no store can be had here (permissions, locked by another game)
    no_room,   // the disk is full or failing: nothing is wrong with the file
};

// A full disk or a failing device: the store cannot be written now, and its
// file (if any) is not to blame.
bool blames_disk(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_FULL || primary == SQLITE_IOERR;
}

// Failures that say nothing about the file's contents: moving it aside would not help.
bool blames_environment(int rc) {
    if (blames_disk(rc)) return true;
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH: return true;
        default: return false;
    }
}

std::string message(sqlite3* db, int rc) {
    std::string m = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (m.empty()) m = sqlite3_errstr(rc);
    if (const int e = db ? sqlite3_system_errno(db) : 0; e != 0) m += std::string(" (") + std::strerror(e) + ")";
    return m;
}

// The file or its log is there but this user may not open it: its owner or
// mode is at fault, not its contents, so it is not moved aside.
bool refused_access(sqlite3* db, int rc) {
    if ((rc & 0xff) != SQLITE_CANTOPEN || !db) return false;
    const int e = sqlite3_system_errno(db);
    return e == EACCES || e == EPERM;
}

std::string access_refusal(sqlite3* db, int rc) {
    return "cannot be opened: this user may not read and write it or its -wal and -shm files (" + message(db, rc) +
           "); it is left as it is: give the game's user access to them";
}

// Runs a statement that yields text rows (pragmas, the schema); collects every column.
int rows(sqlite3* db, const char* sql, std::vector<std::vector<std::string>>& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const auto* text = sqlite3_column_text(stmt, i);
            row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        out.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string one_value(const std::vector<std::vector<std::string>>& r) {
    return r.size() == 1 && r[0].size() == 1 ? r[0][0] : std::string("?");
}

// Checks the open file: readable pages, our marker, exactly our schema; creates
// the schema in a file that holds nothing yet; switches to WAL.
Outcome check_and_prepare(sqlite3* db, std::string& why) {
    auto fail = [&](int rc, const std::string& what) {
        if (refused_access(db, rc)) {
            why = access_refusal(db, rc);
            return Outcome::failed;
        }
        const int primary = rc & 0xff;
        why = primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? "is in use by another running copy of the game"
                                                                   : what + ": " + message(db, rc);
        if (blames_disk(rc)) return Outcome::no_room;
        // The handle was opened for writing, so a plain read-only refusal here
        // comes from the file's own header (a write format it does not know).
        if (rc == SQLITE_READONLY) return Outcome::unusable;
        return blames_environment(rc) ? Outcome::failed : Outcome::unusable;
    };
    std::vector<std::vector<std::string>> r;
    // The full check, key order included: rows out of order read well but are
    // found, written and deleted wrongly. The store is small; the check is quick.
    if (int rc = rows(db, "PRAGMA integrity_check", r); rc != SQLITE_OK) return fail(rc, "cannot be read");
    if (one_value(r) != "ok") {
        why = "damaged: " + (r.empty() || r[0].empty() ? std::string("no check result") : r[0][0]);
        return Outcome::unusable;
    }
    std::vector<std::vector<std::string>> app, version, schema;
    if (int rc = rows(db, "PRAGMA application_id", app); rc != SQLITE_OK) return fail(rc, "cannot be read");
    if (int rc = rows(db, "PRAGMA user_version", version); rc != SQLITE_OK) return fail(rc, "cannot be read");
    if (int rc = rows(db, "SELECT type, name, sql FROM sqlite_schema", schema); rc != SQLITE_OK)
        return fail(rc, "cannot be read");
    const bool fresh = schema.empty() && one_value(app) == "0" && one_value(version) == "0";
    if (!fresh) {
        if (one_value(app) != std::to_string(kApplicationId)) {
            why = "another program's database (application id " + one_value(app) + ")";
            return Outcome::unusable;
        }
        if (one_value(version) != std::to_string(kSchemaVersion)) {
            why = "unknown store version " + one_value(version);
            return Outcome::unusable;
        }
        if (schema.size() != 1 || schema[0] != std::vector<std::string>{"table", "prefs", kCreateTable}) {
            why = "unexpected tables";
            return Outcome::unusable;
        }
    }
    // Small pages: a setter rewrites one page, and the whole store fits in a few.
    if (fresh) sqlite3_exec(db, "PRAGMA page_size=1024", nullptr, nullptr, nullptr);
    std::vector<std::vector<std::string>> mode;
    if (int rc = rows(db, "PRAGMA journal_mode=WAL", mode); rc != SQLITE_OK) return fail(rc, "cannot use WAL");
    if (one_value(mode) != "wal") {
        why = "cannot use WAL (journal mode stays " + one_value(mode) + ")";
        return Outcome::failed;
    }
    if (int rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr); rc != SQLITE_OK)
        return fail(rc, "cannot set synchronous");
    if (fresh) {
        const std::string create = std::string("BEGIN IMMEDIATE; ") + kCreateTable +
                                   "; PRAGMA application_id=" + std::to_string(kApplicationId) +
                                   "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + "; COMMIT";
        if (int rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr); rc != SQLITE_OK) {
            Outcome o = fail(rc, "cannot create the store");
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return o;
        }
    }
    return Outcome::ready;
}

fs::path with_suffix(const fs::path& file, const char* suffix) {
    fs::path p = file;
    p += suffix;
    return p;
}

std::string mebibytes(std::uintmax_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MiB"; }

Outcome try_open(const fs::path& file, sqlite3*& db, std::string& why) {
    db = nullptr;
    // The store writes its WAL beside the file, and a damaged file is moved aside
    // there: without a writable folder there is no store, whatever the file holds.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        why = "cannot be opened: " + folder.string() + " is not writable (" + std::strerror(errno) + ")";
        return Outcome::failed;
    }
    std::error_code ec;
    const bool existed = fs::exists(fs::symlink_status(file, ec));
    if (existed && !fs::is_regular_file(fs::status(file, ec))) {
        why = "not a regular file";
        return Outcome::unusable;
    }
    // Every byte of the file is checked at open, and its log is read whole:
    // something this large is no store of ours, and is left for the player.
    for (const fs::path& part : {file, with_suffix(file, "-wal")}) {
        const std::uintmax_t size = fs::file_size(part, ec);
        if (ec || size <= SqlitePrefs::kMostBytes) continue;
        const std::string what = part == file ? std::string("it") : "its log " + part.string();
        why = "cannot be opened: " + what + " is " + std::to_string(size) + " bytes, more than a preference store's limit of " +
              mebibytes(SqlitePrefs::kMostBytes) + "; it is left as it is";
        return Outcome::failed;
    }
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const bool refused = refused_access(db, rc);
        why = refused ? access_refusal(db, rc) : "cannot be opened: " + message(db, rc);
        sqlite3_close_v2(db);
        db = nullptr;
        if (blames_disk(rc)) return Outcome::no_room;
        return existed && !refused && !blames_environment(rc) ? Outcome::unusable : Outcome::failed;
    }
    sqlite3_extended_result_codes(db, 1);
    // The game holds the file for its whole run: no lock traffic per setter (half
    // of a setter's cost otherwise), the WAL index lives in memory, and a second
    // copy of the game on the same profile is refused at open instead of
    // interleaving its writes. A killed game's locks go with its process.
    sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db, 100);
    if (sqlite3_db_readonly(db, "main") == 1) {
        why = "is read-only";
        sqlite3_close_v2(db);
        db = nullptr;
        return Outcome::failed;
    }
    const Outcome o = check_and_prepare(db, why);
    if (o != Outcome::ready) {
        // Leave a rejected file exactly as found: no checkpoint into it on close.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close_v2(db);
        db = nullptr;
    }
    return o;
}

// Moves `file` and its companions to the first free "<file>.corrupt-<N>".
bool move_aside(const fs::path& file, fs::path& kept, std::string& error) {
    static constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};
    std::error_code ec;
    auto taken = [&](const fs::path& p) { return fs::exists(fs::symlink_status(p, ec)); };
    for (int n = 1; n <= 100000; ++n) {
        kept = with_suffix(file, (".corrupt-" + std::to_string(n)).c_str());
        bool free = !taken(kept);
        for (const char* c : kCompanions) free = free && !taken(with_suffix(kept, c));
        if (!free) continue;
        fs::rename(file, kept, ec);
        if (ec) {
            error = "cannot be moved aside to " + kept.string() + ": " + ec.message();
            return false;
        }
        for (const char* c : kCompanions) {
            const fs::path from = with_suffix(file, c);
            if (!taken(from)) continue;
            // A stale companion left next to the new store would be replayed into it.
            fs::rename(from, with_suffix(kept, c), ec);
            if (ec) {
                error = "cannot move " + from.string() + " aside: " + ec.message();
                return false;
            }
        }
        return true;
    }
    error = "no free name to move it aside";
    return false;
}

const char* text_or_empty(std::string_view s) { return s.data() ? s.data() : ""; }

}  // namespace

std::unique_ptr<SqlitePrefs> SqlitePrefs::open(const fs::path& file, Log& log, std::string& error) {
    sqlite3* db = nullptr;
    std::string why;
    Outcome o = try_open(file, db, why);
    if (o == Outcome::unusable) {
        fs::path kept;
        std::string move_error;
        if (!move_aside(file, kept, move_error)) {
            error = "preference store " + file.string() + " is not usable (" + why + ") and " + move_error;
            return nullptr;
        }
        const std::string line = "prefs: " + file.string() + " is not a usable preference store (" + why +
                                 "); kept it as " + kept.string() + " and started an empty store";
        log.info(line);
        if (!log.echoes()) std::fprintf(stderr, "%s\n", line.c_str());
        o = try_open(file, db, why);
    }
    if (o == Outcome::no_room) {
        // The environment's fault, as when the disk fills later in a run: say
        // so, keep nothing aside, and play on from memory.
        const std::string line = "prefs: " + file.string() + " cannot be written (" + why +
                                 "): the disk is full or failing; playing on from memory, nothing is saved this run";
        log.info(line);
        if (!log.echoes()) std::fprintf(stderr, "%s\n", line.c_str());
        std::unique_ptr<SqlitePrefs> prefs(new SqlitePrefs(file, log, nullptr));
        prefs->failing_ = true;
        return prefs;
    }
    if (o != Outcome::ready) {
        error = "preference store " + file.string() + " " + why;
        return nullptr;
    }
    std::unique_ptr<SqlitePrefs> prefs(new SqlitePrefs(file, log, db));
    if (!prefs->prepare(why) || !prefs->load(why)) {
        error = "preference store " + file.string() + " cannot be used: " + why;
        return nullptr;
    }
    return prefs;
}

SqlitePrefs::SqlitePrefs(fs::path file, Log& log, sqlite3* db) : file_(std::move(file)), log_(log), db_(db) {
    // Replaces SQLite's own checkpoint every 1000 pages, which would run inside
    // a setter: checkpoints wait for idle() (or the bound).
    if (db_) sqlite3_wal_hook(db_, &SqlitePrefs::on_commit, this);
}

int SqlitePrefs::on_commit(void* self, sqlite3* db, const char* name, int pages) {
    auto& prefs = *static_cast<SqlitePrefs*>(self);
    prefs.log_pages_ = pages;
    if (pages >= kCheckpointBound && sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                                               nullptr) == SQLITE_OK)
        prefs.log_pages_ = 0;
    return SQLITE_OK;
}

void SqlitePrefs::idle() {
    if (batch_depth_ > 0 || log_pages_ == 0) return;
    int in_log = 0, copied = 0;
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &in_log, &copied) != SQLITE_OK ||
        copied < in_log)
        return;
    log_pages_ = 0;
    // The first write after a checkpoint starts the log over and flushes its new
    // header to disk: one row written again here, so the next save does not pay.
    sqlite3_exec(db_, "UPDATE prefs SET value = value WHERE key = (SELECT min(key) FROM prefs)", nullptr, nullptr,
                 nullptr);
}

bool SqlitePrefs::exec(const char* sql, std::string_view what) {
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    if (!failing_)
        log_.info("prefs: cannot save " + std::string(what) + " to " + file_.string() + ": " + message(db_, rc) +
                  "; changes are kept for this run only");
    failing_ = true;
    return false;
}

void SqlitePrefs::begin_batch() {
    if (batch_depth_++ > 0 || !db_) return;
    // Without its transaction the batch could only reach the file in pieces:
    // it is kept for this run only.
    in_transaction_ = exec("BEGIN IMMEDIATE", "a batch of settings");
    batch_broken_ = !in_transaction_;
}

void SqlitePrefs::end_batch() {
    if (batch_depth_ == 0 || --batch_depth_ > 0) return;
    const bool commit = in_transaction_ && !batch_broken_;
    in_transaction_ = false;
    batch_broken_ = false;
    if (!commit || sqlite3_get_autocommit(db_)) return;
    if (!exec("COMMIT", "a batch of settings")) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool SqlitePrefs::writes_to_file() const { return db_ && !batch_broken_; }

SqlitePrefs::~SqlitePrefs() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(erase_);
    sqlite3_close_v2(db_);
}

bool SqlitePrefs::prepare(std::string& error) {
    const char* upsert =
        "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
    const char* erase = "DELETE FROM prefs WHERE key = ?1";
    for (auto [sql, stmt] : {std::pair{upsert, &upsert_}, std::pair{erase, &erase_}}) {
        const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        if (rc != SQLITE_OK) {
            error = message(db_, rc);
            return false;
        }
    }
    return true;
}

bool SqlitePrefs::load(std::string& error) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &stmt, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        std::string key(reinterpret_cast<const char*>(sqlite3_column_blob(stmt, 0)),
                        static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        if (sqlite3_column_type(stmt, 1) == SQLITE_INTEGER) {
            values_.insert_or_assign(std::move(key), nearest_int(sqlite3_column_int64(stmt, 1)));
        } else {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            values_.insert_or_assign(std::move(key),
                                     std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 1))));
        }
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        error = message(db_, rc);
        return false;
    }
    return true;
}

void SqlitePrefs::run_write(sqlite3_stmt* stmt, std::string_view key) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc == SQLITE_DONE) {
        failing_ = false;
        return;
    }
    if (batch_depth_ > 0) {
        // SQLite may have rolled the batch back already, or only this write:
        // either way none of the batch is to reach the file now, and the rest
        // of it must not commit one write at a time.
        batch_broken_ = true;
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    if (failing_) return;
    failing_ = true;
    log_.info("prefs: cannot save \"" + std::string(key) + "\" to " + file_.string() + ": " + message(db_, rc) +
              "; changes are kept for this run only");
}

int SqlitePrefs::get_int(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : 0;
}

std::string SqlitePrefs::get_string(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string();
}

void SqlitePrefs::store_int(std::string_view key, int value) {
    values_.insert_or_assign(std::string(key), value);
    if (!writes_to_file()) return;
    sqlite3_bind_text64(upsert_, 1, text_or_empty(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(upsert_, 2, value);
    run_write(upsert_, key);
}

void SqlitePrefs::store_string(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), std::string(value));
    if (!writes_to_file()) return;
    sqlite3_bind_text64(upsert_, 1, text_or_empty(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_text64(upsert_, 2, text_or_empty(value), value.size(), SQLITE_STATIC, SQLITE_UTF8);
    run_write(upsert_, key);
}

bool SqlitePrefs::has_key(std::string_view key) const { return values_.find(key) != values_.end(); }

void SqlitePrefs::erase_key(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    if (!writes_to_file()) return;
    sqlite3_bind_text64(erase_, 1, text_or_empty(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    run_write(erase_, key);
}

std::map<std::string, PrefValue> SqlitePrefs::all() const { return {values_.begin(), values_.end()}; }

std::unique_ptr<Prefs> open_device_prefs(const std::filesystem::path& profile_dir, Log& log, std::string& error) {
    return SqlitePrefs::open(profile_dir / "prefs.sqlite3", log, error);
}

}  // namespace platform
