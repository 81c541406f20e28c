#pragma once
// A preference store that logs its traffic, for tests of what is written
// together: every write with its key and value, and where batches begin and end.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "devices/prefs.hpp"

namespace testing_support {

// Values kept in memory, and every write, batch begin and batch end logged in
// order: replaying a prefix of the log tells what a store would hold had the
// game been killed right there.
class JournalPrefs final : public platform::Prefs {
public:
    struct Entry {
        enum Kind { begin, end, write } kind;
        std::string key;
        platform::PrefValue value;
    };
    std::vector<Entry> journal;

    [[nodiscard]] int get_int(std::string_view key) const override {
        const auto it = values_.find(std::string(key));
        const int* v = it == values_.end() ? nullptr : std::get_if<int>(&it->second);
        return v ? *v : 0;
    }
    [[nodiscard]] std::string get_string(std::string_view key) const override {
        const auto it = values_.find(std::string(key));
        const std::string* v = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
        return v ? *v : std::string();
    }
    [[nodiscard]] bool has_key(std::string_view key) const override { return values_.count(std::string(key)) > 0; }
    [[nodiscard]] std::map<std::string, platform::PrefValue> all() const override { return values_; }
    void begin_batch() override { journal.push_back({Entry::begin, {}, 0}); }
    void end_batch() override { journal.push_back({Entry::end, {}, 0}); }

private:
    void store_int(std::string_view key, int value) override { put(key, value); }
    void store_string(std::string_view key, std::string_view value) override { put(key, std::string(value)); }
    void erase_key(std::string_view key) override { values_.erase(std::string(key)); }
    void put(std::string_view key, platform::PrefValue v) {
        values_[std::string(key)] = v;
        journal.push_back({Entry::write, std::string(key), std::move(v)});
    }

    std::map<std::string, platform::PrefValue> values_;
};

}  // namespace testing_support
