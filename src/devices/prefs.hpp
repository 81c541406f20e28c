#pragma once
// The preference store: a flat, persistent set of named integers and strings.
// Absent keys read as 0 or "" (the store's default); a key holds one kind at a
// time, and reading it as the other kind gives that kind's default. Every setter
// is durable when it returns, as far as a crash of the game goes (inside a
// PrefsBatch: when the batch ends).
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class Log;

using PrefValue = std::variant<int, std::string>;

// A stored integer as the game reads it: one beyond the 32-bit range (a store
// holds 64 bits, a recording any number) reads as the nearest end of that range.
[[nodiscard]] constexpr int nearest_int(std::int64_t v) {
    constexpr std::int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return static_cast<int>(v < lo ? lo : v > hi ? hi : v);
}

class Prefs {
public:
    virtual ~Prefs() = default;
    [[nodiscard]] virtual int get_int(std::string_view key) const = 0;
    [[nodiscard]] virtual std::string get_string(std::string_view key) const = 0;
    void set_int(std::string_view key, int value) {
        ++revision_;
        store_int(key, value);
    }
    void set_string(std::string_view key, std::string_view value) {
        ++revision_;
        store_string(key, value);
    }
    [[nodiscard]] virtual bool has_key(std::string_view key) const = 0;
    void delete_key(std::string_view key) {
        ++revision_;
        erase_key(key);
    }
    // Counts the setters and deletes called on this store: a reader that
    // works something out from stored values every frame keeps its answer
    // while the count stands still.
    [[nodiscard]] std::uint64_t revision() const { return revision_; }
    // Every stored key with its value, sorted by key (the driver's state, tests).
    [[nodiscard]] virtual std::map<std::string, PrefValue> all() const = 0;

    // The setters between begin_batch() and the matching end_batch() become
    // durable together when end_batch() returns (one write for a whole board);
    // batches nest. Use PrefsBatch rather than calling these directly.
    virtual void begin_batch() {}
    virtual void end_batch() {}
    // Called at moments a player is not watching frames (a scene load): the
    // store may tidy its files here instead of inside a setter.
    virtual void idle() {}
    // The player has just made progress worth keeping (a level won). A store
    // that its platform may clear on its own asks here to be kept (the web
    // build's page asks the browser for persistent storage); never at load,
    // where a browser would ask a player who has nothing to keep yet.
    virtual void progress_made() {}

protected:
    // What each store does for set_int, set_string and delete_key.
    virtual void store_int(std::string_view key, int value) = 0;
    virtual void store_string(std::string_view key, std::string_view value) = 0;
    virtual void erase_key(std::string_view key) = 0;

private:
    std::uint64_t revision_ = 0;
};

// The setters of one scope as one durable write.
class PrefsBatch {
public:
    explicit PrefsBatch(Prefs& prefs) : prefs_(prefs) { prefs_.begin_batch(); }
    ~PrefsBatch() { prefs_.end_batch(); }
    PrefsBatch(const PrefsBatch&) = delete;
    PrefsBatch& operator=(const PrefsBatch&) = delete;

private:
    Prefs& prefs_;
};

// In-memory store for tests; forgets everything with the object.
class MemoryPrefs final : public Prefs {
public:
    [[nodiscard]] int get_int(std::string_view key) const override;
    [[nodiscard]] std::string get_string(std::string_view key) const override;
    [[nodiscard]] bool has_key(std::string_view key) const override;
    [[nodiscard]] std::map<std::string, PrefValue> all() const override;

    void progress_made() override { ++progress_marks; }

    int writes = 0;          // setters and deletes called, for tests that count store traffic
    int progress_marks = 0;  // progress_made() calls

private:
    void store_int(std::string_view key, int value) override;
    void store_string(std::string_view key, std::string_view value) override;
    void erase_key(std::string_view key) override;

    std::map<std::string, PrefValue, std::less<>> values_;
};

// The durable store of this build, in `profile_dir`: SQLite natively, the
// browser's own storage on the web. Null with `error` set when none can be had.
[[nodiscard]] std::unique_ptr<Prefs> open_device_prefs(const std::filesystem::path& profile_dir, Log& log,
                                                       std::string& error);

}  // namespace platform
