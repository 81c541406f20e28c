#pragma once
// Every limit on what the game reads from outside, in one place. Each is far
// above anything real, so only a wrong or hostile input meets one; each is
// checked while reading (never after taking the whole input into memory), and
// the error of an input past one names it. docs/architecture.md lists them.
#include <cstddef>

namespace platform {

// A bound on the bytes of one kind of input, with the words that name it.
struct ReadLimit {
    std::size_t bytes;
    const char* what;  // "a configuration file": completes "the limit for ..."
};

// Files read whole (platform::read_file).
inline constexpr ReadLimit kConfigFileLimit{1u << 20, "a configuration file"};  // --config, data/config.json (under 1 KiB)
inline constexpr ReadLimit kDataFileLimit{16u << 20, "a data file"};            // units.json, levels.json (30 KiB)
inline constexpr ReadLimit kCachedPictureLimit{16u << 20, "a cached picture"};  // a promotion picture (a few KiB)
inline constexpr ReadLimit kFontFileLimit{64u << 20, "a font"};                 // DejaVu Sans: 740 KiB

// The preference store and its log, checked before SQLite opens them (about
// forty small keys: a few KiB). One past it is left alone, not taken for damage.
inline constexpr ReadLimit kPrefsStoreLimit{64u << 20, "a preference store"};

// Scripts and recordings, read line by line from a file, a pipe or standard
// input: each line, and the whole (an hour of play records to a few MiB).
inline constexpr ReadLimit kScriptLimit{64u << 20, "a script"};
inline constexpr std::size_t kScriptLineBytes = 64u << 10;  // without the newline

// Downloads (the promotion feed and its pictures), cut off as they arrive.
inline constexpr std::size_t kFeedDownloadBytes = 64u << 10;        // a feed is a few hundred bytes
inline constexpr std::size_t kPictureDownloadBytes = 8u << 20;      // a promotion picture is well below

// Pictures decoded at all, in pixels: the views show at most 700 x 400.
inline constexpr int kPictureMaxSide = 2048;  // 2048 x 2048 RGBA is 16 MiB, held only while shrinking

// JSON read from outside (configuration, data files, the promotion feed, a
// recording's header): arrays and objects nested at most this deep (the
// shipped files nest at most 5 deep).
inline constexpr int kJsonDepth = 64;

}  // namespace platform
