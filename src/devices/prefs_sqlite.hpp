#pragma once
// The preference store kept in one SQLite file in the profile directory.
//
// Every setter is its own committed transaction in WAL mode with
// synchronous=NORMAL, and a batch (PrefsBatch) is one transaction: once it
// returns, a killed game never loses it, and a kill at any moment leaves a file
// that opens. A batch reaches the file whole or not at all: once one of its
// writes fails, none of it does. The log is copied back into the file (a checkpoint, the slow part
// with its flush to disk) at idle() rather than inside a setter, unless the log
// has grown past a bound. A power cut may lose the last writes
// (never the file). All values are mirrored in memory, so reads never touch the
// disk and keep working when a write fails (disk full, I/O error): the failed
// write is kept for this run only and one line is logged.
//
// A file that is not a valid store (garbage, truncated, another database, a
// directory) is moved aside as "<file>.corrupt-<N>" (first free N, with its
// -wal and -shm companions), never deleted, and an empty store is started.
// A full disk or an I/O error at open is not the file's fault: one line says
// so, nothing is moved, and the store plays on from memory for this run.
// Neither is a file this user may not open (its owner or mode), nor one (or
// its log) larger than kMostBytes: open refuses those and leaves them alone.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "devices/limits.hpp"
#include "devices/log.hpp"
#include "devices/prefs.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqlitePrefs final : public Prefs {
public:
    // Opens (or creates) the store in `file`. Returns null with `error` set, naming
    // the file and the reason, only when no store can be had at all (for example
    // the directory is not writable, or another running game holds the file).
    // When the disk is full or failing it returns a store that keeps its values
    // in memory only.
    static std::unique_ptr<SqlitePrefs> open(const std::filesystem::path& file, Log& log, std::string& error);

    // The most bytes the store file, and its log, may hold: far above a real
    // store (about forty small keys in a few 1 KiB pages).
    static constexpr std::uintmax_t kMostBytes = kPrefsStoreLimit.bytes;
    ~SqlitePrefs() override;
    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;

    [[nodiscard]] int get_int(std::string_view key) const override;
    [[nodiscard]] std::string get_string(std::string_view key) const override;
    [[nodiscard]] bool has_key(std::string_view key) const override;
    [[nodiscard]] std::map<std::string, PrefValue> all() const override;
    void begin_batch() override;
    void end_batch() override;
    void idle() override;

    // Pages written to the log since its last checkpoint (tests).
    [[nodiscard]] int log_pages() const { return log_pages_; }

private:
    void store_int(std::string_view key, int value) override;
    void store_string(std::string_view key, std::string_view value) override;
    void erase_key(std::string_view key) override;
    SqlitePrefs(std::filesystem::path file, Log& log, sqlite3* db);
    bool prepare(std::string& error);
    bool load(std::string& error);
    // Whether a setter goes to the file now (not from memory, nor inside a broken batch).
    [[nodiscard]] bool writes_to_file() const;
    // Runs a bound write statement; logs the first failure of a run of failures.
    void run_write(sqlite3_stmt* stmt, std::string_view key);

    std::filesystem::path file_;
    Log& log_;
    sqlite3* db_;  // null: playing from memory (the disk refused the store at open)
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    // Runs a statement of the store's own (BEGIN, COMMIT); false, logged as a write failure, if it fails.
    bool exec(const char* sql, std::string_view what);
    static int on_commit(void* self, sqlite3* db, const char* name, int pages);

    bool failing_ = false;  // the last write failed; the next failure logs nothing
    int batch_depth_ = 0;
    bool in_transaction_ = false;  // a batch's BEGIN succeeded
    bool batch_broken_ = false;    // a write of this batch failed: the rest of it stays in memory
    int log_pages_ = 0;
    std::map<std::string, PrefValue, std::less<>> values_;
};

}  // namespace platform
