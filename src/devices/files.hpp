#pragma once
// The app's writable data directory and whole-file read and write inside it.
//
// Names are relative to the directory and are checked before any file is
// touched: an absolute name, a ".." step or an empty name is refused, so no name
// (a downloaded identifier, say) can reach outside. A write goes to a temporary
// file in the same directory that is then renamed over the old one, so a crash
// leaves either the old file or the new one, never half of either.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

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
    // The whole file; nullopt when it is missing, unreadable or over `max_bytes`.
    [[nodiscard]] std::optional<std::string> read(std::string_view name, std::string& error,
                                                  std::size_t max_bytes = 16u << 20) const;
    // Replaces the file as one step; false with `error` set on failure, when the
    // old file (if any) is still whole.
    bool write(std::string_view name, std::string_view bytes, std::string& error);

private:
    std::filesystem::path root_;
    unsigned counter_ = 0;  // makes temporary names unique within the process
};

}  // namespace platform
