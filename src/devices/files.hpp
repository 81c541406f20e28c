#pragma once
// The app's writable data directory and whole-file read and write inside it.
//
// Names are relative to the directory and are checked before any file is
// touched: an absolute name, a ".." step or an empty name is refused, so no name
// (a downloaded identifier, say) can reach outside. A write goes to a temporary
// file in the same directory that is then renamed over the old one, so a crash
// leaves either the old file or the new one, never half of either.
//
// Beside it, the one reader of whole files that every other part uses (data
// files, configuration, fonts): bounded while it reads, and refusing what is
// not a file.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "devices/limits.hpp"

namespace platform {

// How an error names a limit: "1 MiB, the limit for a configuration file".
[[nodiscard]] std::string limit_text(const ReadLimit& limit);

// The whole of the file at `path`, of at most limit.bytes: counted as it is
// read, so a file that grows meanwhile, or a pipe that never ends, stops at the
// limit. A folder, a device (/dev/zero) or a socket is refused before a byte is
// read. nullopt with "PATH: why" in `error`.
[[nodiscard]] std::optional<std::string> read_file(const std::filesystem::path& path, const ReadLimit& limit,
                                                   std::string& error);

// Whether `path` may be read as a stream of lines (a script): a file within
// the limit, or a pipe, whose reader bounds each line and the whole as it
// reads. False with "PATH: why" for a missing file, a folder, a device or a
// file over the limit.
[[nodiscard]] bool check_stream_source(const std::filesystem::path& path, const ReadLimit& limit, std::string& error);

class Files {
public:
    // An empty root refuses every read and write (a session with no data directory).
    explicit Files(std::filesystem::path root);

    [[nodiscard]] const std::filesystem::path& root() const { return root_; }
    // The directory's path as text, ending with a separator: file names are
    // appended to it directly.
    [[nodiscard]] std::string data_path() const;

    // The full path of `name`, or nullopt with `error` set when the name would
    // leave the directory.
    [[nodiscard]] std::optional<std::filesystem::path> resolve(std::string_view name, std::string& error) const;
    [[nodiscard]] bool exists(std::string_view name) const;
    // The whole file (read_file() inside the directory, whose files are the
    // promotion's cached pictures); nullopt when it is missing, unreadable, not
    // a file or over the limit.
    [[nodiscard]] std::optional<std::string> read(std::string_view name, std::string& error,
                                                  const ReadLimit& limit = kCachedPictureLimit) const;
    // Replaces the file as one step; false with `error` set on failure, when the
    // old file (if any) is still whole.
    bool write(std::string_view name, std::string_view bytes, std::string& error);

private:
    std::filesystem::path root_;
    unsigned counter_ = 0;  // makes temporary names unique within the process
};

}  // namespace platform
