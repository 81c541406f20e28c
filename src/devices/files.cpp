/*
 * Reads and writes whole files under one root directory. exists(), read() and write() all pass the
 * name through resolve() first and touch the disk only with the path it returns. Reading checks
 * type and size before it allocates; writing fills a temporary file, forces it to disk and renames
 * it over the target. Failures of read() and write() come back as a message in `error`.
 */
#include "devices/files.hpp"

#include <cstdio>
#include <system_error>

#if __has_include(<unistd.h>)
#include <unistd.h>
#endif

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform {

namespace fs = std::filesystem;

// Normalised once here, so that resolve() compares two paths in the same form.
Files::Files(fs::path root) : root_(root.empty() ? fs::path() : root.lexically_normal()) {}

std::string Files::data_path() const {
    if (root_.empty()) return {};
    std::string s = root_.string();
    if (s.back() != fs::path::preferred_separator) s.push_back(fs::path::preferred_separator);
    return s;
}

std::optional<fs::path> Files::resolve(std::string_view name, std::string& error) const {
    if (root_.empty()) {
        error = "no data directory";
        return std::nullopt;
    }
    // C file calls end a path at a NUL, so a name holding one would open a different file from the
    // one checked.
    if (name.empty() || name.find('\0') != std::string_view::npos) {
        error = "file name is empty or holds a NUL";
        return std::nullopt;
    }
    const fs::path rel(name);
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) {
        error = "file name \"" + std::string(name) + "\" is not inside the data directory";
        return std::nullopt;
    }
    // Any ".." step is refused, even in a name like "a/../b" that would end up inside.
    for (const auto& part : rel) {
        if (part == "..") {
            error = "file name \"" + std::string(name) + "\" is not inside the data directory";
            return std::nullopt;
        }
    }
    const fs::path full = (root_ / rel).lexically_normal();
    // The path is checked again as joined: "saves/a" comes back as "saves/a", while "." names the
    // root itself and is refused.
    const fs::path back = full.lexically_relative(root_);
    if (back.empty() || back == "." || *back.begin() == "..") {
        error = "file name \"" + std::string(name) + "\" is not inside the data directory";
        return std::nullopt;
    }
    return full;
}

bool Files::exists(std::string_view name) const {
    std::string error;
    auto p = resolve(name, error);
    std::error_code ec;
    return p && fs::is_regular_file(*p, ec);
}

std::optional<std::string> Files::read(std::string_view name, std::string& error, std::size_t max_bytes) const {
    auto p = resolve(name, error);
    if (!p) return std::nullopt;
    std::error_code ec;
    if (!fs::is_regular_file(*p, ec)) {
        error = p->string() + ": no such file";
        return std::nullopt;
    }
    const auto size = fs::file_size(*p, ec);
    // The limit is tested before the buffer is allocated, so an oversized file costs no memory.
    if (ec || size > max_bytes) {
        error = p->string() + (ec ? ": cannot be read" : ": larger than " + std::to_string(max_bytes) + " bytes");
        return std::nullopt;
    }
    std::FILE* f = std::fopen(p->c_str(), "rb");
    if (!f) {
        error = p->string() + ": cannot be opened";
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    const std::size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), f);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    // A file that shrank after its size was taken gives a short count and fails, rather than
    // returning padded bytes.
    if (failed || got != bytes.size()) {
        error = p->string() + ": read failed";
        return std::nullopt;
    }
    return bytes;
}

bool Files::write(std::string_view name, std::string_view bytes, std::string& error) {
    auto p = resolve(name, error);
    if (!p) return false;
    std::error_code ec;
    // The result is not tested here; if the directory is missing, creating the temporary file
    // fails and reports it.
    fs::create_directories(p->parent_path(), ec);
    fs::path tmp = *p;
    // The first write of "save" in process 42 uses "save.tmp-1-42"; the process id keeps two
    // running copies apart.
    tmp += ".tmp-" + std::to_string(++counter_);
#if __has_include(<unistd.h>)
    tmp += "-" + std::to_string(::getpid());
#endif
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        error = tmp.string() + ": cannot be created";
        return false;
    }
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The call stands left of `&& ok` so that it runs even after a failure; for fclose below, that
    // is what releases the handle.
    ok = std::fflush(f) == 0 && ok;
#if __has_include(<unistd.h>)
    // The data must reach the disk before the rename, or a crash could leave the new name on an
    // incomplete file. fflush comes first because fsync does not see stdio's own buffer.
    ok = ::fsync(::fileno(f)) == 0 && ok;
#endif
    ok = std::fclose(f) == 0 && ok;
    if (ok) {
        fs::rename(tmp, *p, ec);
        ok = !ec;
    }
    if (!ok) {
        error = p->string() + ": write failed";
        fs::remove(tmp, ec);
        return false;
    }
#ifdef __EMSCRIPTEN__
    // In a page this directory is an IndexedDB mount: a written file reaches the
    // browser's storage only when the file system is synced (the page's script
    // runs one sync at a time and repeats it if writes came in meanwhile).
    EM_ASM({ if (Module.mbSyncFiles) Module.mbSyncFiles(); });
#endif
    return true;
}

}  // namespace platform
