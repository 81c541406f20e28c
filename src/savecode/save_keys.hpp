#pragma once
// The profile's keys that a save carries from one device to another, in one
// table: what an export puts into a save code and what an import writes.
//
// A code names a key by its place in this table, so the table only grows at
// its end: a row is never moved, removed, renamed or given another kind (a
// key the game stops using keeps its row). A key the game adds gets a row at
// the end, or a place in device_keys() when it belongs to the device and not
// to the player's progress; a test fails on a stored key that is in neither.
//
// Plain C++: nothing of the game or the engine.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>

namespace savecode {

enum class Kind { integer, text };

struct KeyRow {
    std::string name;
    Kind kind = Kind::integer;
    // An integer's range: a value outside it is refused on import and
    // brought to the nearest end on export (only a developer key or a hand
    // edit stores one).
    std::int32_t min = std::numeric_limits<std::int32_t>::min();
    std::int32_t max = std::numeric_limits<std::int32_t>::max();
    std::size_t max_bytes = 0;  // text: at most this many bytes of UTF-8, no control characters
    bool required = false;      // a code without it is not a whole save
};

// Every key a save carries, in code order.
[[nodiscard]] std::span<const KeyRow> save_keys();

// Keys the profile stores that stay with the device: an export leaves them
// out and an import leaves them as they are (the promotion's cached entry,
// whose pictures are files of this device).
[[nodiscard]] std::span<const std::string> device_keys();

}  // namespace savecode
