/*
 * Answers reads straight from a sorted map, while the base class's setters and delete bump the
 * revision and then land in the overrides here, which count `writes`.
 */
#include "devices/prefs.hpp"

namespace platform {

int MemoryPrefs::get_int(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    // No conversion: a stored "42" reads as 0 here.
    if (const int* v = std::get_if<int>(&it->second)) return *v;
    return 0;
}

std::string MemoryPrefs::get_string(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    return {};
}

void MemoryPrefs::store_int(std::string_view key, int value) {
    ++writes;
    // Replaces the whole variant, so a string under this key becomes an integer.
    values_.insert_or_assign(std::string(key), value);
}

void MemoryPrefs::store_string(std::string_view key, std::string_view value) {
    ++writes;
    values_.insert_or_assign(std::string(key), std::string(value));
}

// Copied by range because the two maps' comparator types differ.
std::map<std::string, PrefValue> MemoryPrefs::all() const { return {values_.begin(), values_.end()}; }

bool MemoryPrefs::has_key(std::string_view key) const { return values_.find(key) != values_.end(); }

void MemoryPrefs::erase_key(std::string_view key) {
    // Counted even when the key is absent.
    ++writes;
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

}  // namespace platform
