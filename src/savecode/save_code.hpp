#pragma once
// A save as a short text a player can copy, keep in a file, or type: the way
// progress moves between devices, browsers and the window.
//
//     MB1-2H0G4-0D5ZK-...
//
// "MB", the format's version, "-", then the payload in Crockford's base32
// (digits and capitals without I, L, O and U, so nothing looks like something
// else), in groups of five joined by "-". Reading ignores case, the dashes and
// any white space, and takes O for 0 and I or L for 1.
//
// The payload (version 1): the number of rows of the writer's key table as a
// varint; a bitmap of the rows present (bit i of byte i/8, lowest first);
// each present row's value in row order (an integer as a zigzag varint, a
// text as a varint length and its bytes); then a CRC-32 (IEEE, big-endian)
// of the version byte and everything before it.
//
// Rules of reading, so that an import changes nothing unless the whole code
// is sound:
// - a text that does not start "MB<digits>-", or is longer than kMaxChars, is
//   not a code;
// - a version above kVersion, or a row past this build's table, is a code of a
//   newer build: refused as such, never half read;
// - a bad character, a wrong checksum, a payload cut short or running on, a
//   value outside its row's range, a text that is not clean UTF-8, or a
//   required row missing: damaged.
//
// Plain C++: nothing of the game or the engine.
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "savecode/save_keys.hpp"

namespace savecode {

inline constexpr int kVersion = 1;
inline constexpr std::size_t kMaxChars = 4096;  // longer than any save's code by far

using Value = std::variant<std::int32_t, std::string>;
// A save: key → value, for the keys of a table that it holds.
using Save = std::map<std::string, Value, std::less<>>;

enum class Problem { none, empty, not_a_code, newer, damaged };

struct Decoded {
    Problem problem = Problem::none;
    std::string detail;  // what exactly was wrong, for the log; empty when none
    Save save;           // filled only when problem is none
};

// The code of `save` against `keys`. A key the table lacks, or one of the
// other kind, is left out; a value is first brought into its row's rules
// (fit()), so every code this writes reads back.
[[nodiscard]] std::string encode(const Save& save, std::span<const KeyRow> keys = save_keys());

// The save a code holds, or the problem that keeps it from being read.
[[nodiscard]] Decoded decode(std::string_view text, std::span<const KeyRow> keys = save_keys());

// The value nearest to `value` that `row` accepts: an integer clamped to the
// range; a text without its control characters and broken UTF-8, cut to
// max_bytes at a character's end. A value of the row's kind is accepted on
// import exactly when fit() leaves it as it is.
[[nodiscard]] Value fit(const KeyRow& row, const Value& value);

// CRC-32 (IEEE 802.3, as zlib computes it) of `bytes`, continuing from `crc`.
[[nodiscard]] std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

}  // namespace savecode
