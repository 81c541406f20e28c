// The preference store of the web build: the page's localStorage.
//
// Why localStorage and not SQLite on IndexedDB: the store is about forty small
// keys, and the game expects a setter to be durable when it returns. A
// localStorage write is synchronous and is kept by the browser across reloads
// and closed tabs the moment the call returns; IndexedDB is asynchronous, so a
// tab closed between a write and its sync would lose it. Values are mirrored in
// memory, as in the native store, so reads never reach the page.
//
// Each key is stored as "merge-battle:" + key, its value tagged with its kind
// ("i:" + decimal or "s:" + text), so one store shares the page's origin with
// nothing else of ours and a key keeps one kind at a time. A write the browser
// refuses (storage full, storage switched off) is kept for this run only and
// logged once per run of failures; the player is told on the page
// (web/storage.js), as when the page has no localStorage at all.
//
// One tab owns the save (web/save_lock.js): the page starts the game only
// once it does, and every write first asks the page whether this tab still
// owns it. A tab whose save was taken by another writes nothing more: its
// values live on in memory only, and it says so once in the log.
//
// A batch reaches localStorage whole at its end: its writes wait in memory
// (the mirror already answers reads with them) and end_batch() hands them to
// the page in one synchronous call, which writes them all or, when the
// browser refuses one, puts back every key it had written and writes none.
// Nothing else of the page runs during that call, so no tab can take the
// save halfway through a batch either.
#include <emscripten.h>

#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "devices/log.hpp"
#include "devices/prefs.hpp"

namespace platform {

namespace {

// Every stored pair of ours as a JSON object of raw tagged values; null when
// the page has no usable localStorage. The caller frees the text.
EM_JS(char*, mb_prefs_load, (const char* prefix_c), {
    const prefix = UTF8ToString(prefix_c);
    let out = {};
    try {
        const s = window.localStorage;
        for (let i = 0; i < s.length; ++i) {
            const k = s.key(i);
            if (k !== null && k.startsWith(prefix)) out[k.substring(prefix.length)] = s.getItem(k);
        }
    } catch (e) {
        return 0;
    }
    const text = JSON.stringify(out);
    const n = lengthBytesUTF8(text) + 1;
    const p = _malloc(n);
    stringToUTF8(text, p, n);
    return p;
});

// Whether this tab owns the save (the page's lock, web/save_lock.js).
EM_JS(int, mb_prefs_owned, (), { return Module.mbOwnsSave && Module.mbOwnsSave() ? 1 : 0; });

// Writes a list of [key, value] pairs (a null value removes its key) as one:
// 1 when all were written, 0 when the browser refused one (none then stays
// written), 2 when this tab does not own the save (nothing was tried).
// Plain loops: emscripten's JS optimizer mangles a destructuring for-of.
EM_JS(int, mb_prefs_commit, (const char* ops_c), {
    if (!(Module.mbOwnsSave && Module.mbOwnsSave())) return 2;
    const ops = JSON.parse(UTF8ToString(ops_c));
    const undo = [];
    try {
        const s = window.localStorage;
        for (let i = 0; i < ops.length; ++i) {
            const k = ops[i][0], v = ops[i][1];
            if (ops.length > 1) undo.push([k, s.getItem(k)]);
            if (v === null) s.removeItem(k);
            else s.setItem(k, v);
        }
        return 1;
    } catch (e) {
        for (let i = undo.length - 1; i >= 0; --i) {
            try {
                if (undo[i][1] === null) window.localStorage.removeItem(undo[i][0]);
                else window.localStorage.setItem(undo[i][0], undo[i][1]);
            } catch (e2) {
            }
        }
        return 0;
    }
});

// Tells the player on the page that progress is not being kept: 0 when the
// page has no localStorage, 1 when the browser refused a write. The page
// shows its notice once (web/storage.js).
EM_JS(void, mb_storage_notice, (int kind), {
    if (window.mbStorage) window.mbStorage.notice(kind === 0 ? 'unavailable' : 'refused');
});

// The player has progress worth keeping: the page asks for persistent storage.
EM_JS(void, mb_storage_progress, (), {
    if (window.mbStorage) window.mbStorage.progress();
});

constexpr std::string_view kPrefix = "merge-battle:";

class LocalStoragePrefs final : public Prefs {
public:
    explicit LocalStoragePrefs(Log& log) : log_(log) {}

    // Reads every stored key; values of an unknown tag are skipped and logged.
    bool load(std::string& error) {
        if (!mb_prefs_owned()) {
            lost_ = true;
            error = "another tab of this browser has the save; this tab neither reads nor writes it";
            return false;
        }
        char* text = mb_prefs_load(std::string(kPrefix).c_str());
        if (!text) {
            mb_storage_notice(0);
            error = "this browser gives the page no localStorage (private mode or storage switched off): "
                    "allow site data for this page to keep progress";
            return false;
        }
        const auto doc = nlohmann::json::parse(text, nullptr, false);
        std::free(text);
        if (!doc.is_object()) return true;
        for (const auto& [key, raw] : doc.items()) {
            if (!raw.is_string()) continue;
            const std::string v = raw.get<std::string>();
            if (v.rfind("i:", 0) == 0) {
                char* end = nullptr;
                const long n = std::strtol(v.c_str() + 2, &end, 10);
                if (end && *end == '\0' && v.size() > 2) {
                    values_[key] = static_cast<int>(n);
                    continue;
                }
            } else if (v.rfind("s:", 0) == 0) {
                values_[key] = v.substr(2);
                continue;
            }
            log_.info("preferences: stored value of \"" + key + "\" is not ours; it reads as the default");
        }
        return true;
    }

    [[nodiscard]] int get_int(std::string_view key) const override {
        const auto it = values_.find(key);
        if (it == values_.end()) return 0;
        const int* v = std::get_if<int>(&it->second);
        return v ? *v : 0;
    }
    [[nodiscard]] std::string get_string(std::string_view key) const override {
        const auto it = values_.find(key);
        if (it == values_.end()) return {};
        const std::string* v = std::get_if<std::string>(&it->second);
        return v ? *v : std::string();
    }
    [[nodiscard]] bool has_key(std::string_view key) const override { return values_.find(key) != values_.end(); }
    [[nodiscard]] std::map<std::string, PrefValue> all() const override { return {values_.begin(), values_.end()}; }

private:
    void store_int(std::string_view key, int value) override {
        values_.insert_or_assign(std::string(key), value);
        store(key, "i:" + std::to_string(value));
    }
    void store_string(std::string_view key, std::string_view value) override {
        values_.insert_or_assign(std::string(key), std::string(value));
        store(key, "s:" + std::string(value));
    }
    void erase_key(std::string_view key) override {
        if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
        store(key, nullptr);
    }
    void progress_made() override {
        if (!lost_) mb_storage_progress();
    }
    void begin_batch() override { ++batch_depth_; }
    void end_batch() override {
        if (batch_depth_ > 0 && --batch_depth_ == 0) commit();
    }

    void store(std::string_view key, nlohmann::json value) {
        pending_.push_back(nlohmann::json::array({std::string(kPrefix) + std::string(key), std::move(value)}));
        if (batch_depth_ == 0) commit();
    }
    void commit() {
        if (pending_.empty()) return;
        std::string what = "\"" + pending_.front()[0].get<std::string>().substr(kPrefix.size()) + "\"";
        if (pending_.size() > 1) what += " and " + std::to_string(pending_.size() - 1) + " more written with it";
        const std::string ops = pending_.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        pending_ = nlohmann::json::array();
        if (lost_) return;
        const int result = mb_prefs_commit(ops.c_str());
        if (result == 2) {
            lost_ = true;
            log_.info("preferences: another tab of this browser has the save now; this tab stores nothing more");
            return;
        }
        const bool ok = result == 1;
        if (!ok && !failing_) {
            log_.info("preferences: the browser refused to store " + what +
                      " (storage full or switched off); kept until the page closes");
            mb_storage_notice(1);
        }
        failing_ = !ok;
    }

    Log& log_;
    bool failing_ = false;  // the last write failed; the next failure logs nothing
    bool lost_ = false;     // another tab took the save: nothing is written any more
    int batch_depth_ = 0;   // open batches; their writes wait in pending_
    nlohmann::json pending_ = nlohmann::json::array();  // [key, value or null] pairs not yet written
    std::map<std::string, PrefValue, std::less<>> values_;
};

}  // namespace

// Without localStorage the game still plays, from an empty store that keeps
// nothing: the player is told once on the page, and every refused write is
// logged.
std::unique_ptr<Prefs> open_device_prefs(const std::filesystem::path&, Log& log, std::string&) {
    auto prefs = std::make_unique<LocalStoragePrefs>(log);
    if (std::string why; !prefs->load(why)) log.info("preferences: " + why);
    return prefs;
}

}  // namespace platform
