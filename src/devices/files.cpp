/*
 * Reads whole files under a size limit and gives a data directory whose files are named by
 * relative paths. The free functions report through an error string and share the helpers that
 * word it, so a folder or an oversized file is described alike by read_file() and
 * check_stream_source(). In Files, exists(), read() and write() first pass the name through
 * resolve() and touch the disk only with the path it returns. read() then hands over to
 * read_file(), while write() fills a temporary file and renames it into place. The root never
 * changes after construction; the counter behind temporary names is the one state that write()
 * alters.
 */
#include "devices/files.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform {

namespace fs = std::filesystem;

namespace {

// Why a file of this kind is not read; null for a regular file or a pipe.
const char* refusal(mode_t mode) {
    // Both callers pass a mode from fstat() or stat(), which follow symbolic links, so a link is
    // judged by its target.
    if (S_ISREG(mode) || S_ISFIFO(mode)) return nullptr;
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    return "is not a file";
}

// Takes the errno value as an argument, so the caller reads it right after the failed call, before
// other work can change it.
std::string cannot_open(const fs::path& path, int err) {
    return path.string() + (err == ENOENT ? ": no such file" : ": cannot be read (" + std::string(std::strerror(err)) + ")");
}

std::string read_failed(const fs::path& path, int err) {
    return path.string() + ": read failed (" + std::strerror(err) + ")";
}

std::string over_limit(const fs::path& path, const ReadLimit& limit) {
    return path.string() + ": larger than " + limit_text(limit);
}

// Closes a descriptor on every way out.
struct Descriptor {
    int fd;
    // A copy would close the same descriptor twice, so keep one object for each open().
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

// The largest unit that divides the limit evenly is used, so the number is never rounded: 1048576
// gives "1 MiB", 1572864 gives "1536 KiB" and 1536 gives "1536 bytes". MiB has to be tested first,
// since its multiples are multiples of a KiB too.
std::string limit_text(const ReadLimit& limit) {
    const std::size_t b = limit.bytes;
    const std::string size = b % (1u << 20) == 0   ? std::to_string(b >> 20) + " MiB"
                             : b % (1u << 10) == 0 ? std::to_string(b >> 10) + " KiB"
                                                   : std::to_string(b) + " bytes";
    return size + ", the limit for " + limit.what;
}

std::optional<std::string> read_file(const fs::path& path, const ReadLimit& limit, std::string& error) {
    // Opened without waiting (a pipe with no writer yet, a device), then looked
    // at: what it is decides before anything is read.
    const Descriptor d{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    struct stat st {};
    // fstat() looks at the opened descriptor, not the path again, so the file judged here is the
    // one read below even if the path is replaced meanwhile.
    if (d.fd < 0 || ::fstat(d.fd, &st) != 0) {
        error = cannot_open(path, errno);
        return std::nullopt;
    }
    if (const char* why = refusal(st.st_mode)) {
        error = path.string() + ": " + why;
        return std::nullopt;
    }
    if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > limit.bytes) {
        error = over_limit(path, limit);
        return std::nullopt;
    }
    const bool pipe = S_ISFIFO(st.st_mode);
    std::string bytes;
    // The size was checked against the limit above, so this reserves no more than that. It is only
    // a hint: the loop reads on until read() returns 0.
    if (!pipe) bytes.reserve(static_cast<std::size_t>(st.st_size));
    constexpr std::size_t kChunk = 64u << 10;
    for (;;) {
        // A pipe opened without waiting is waited on here: for its first
        // writer, then for each write, until its writers have all gone.
        if (pipe) {
            pollfd ready{d.fd, POLLIN, 0};
            if (::poll(&ready, 1, -1) < 0 && errno != EINTR) {
                error = read_failed(path, errno);
                return std::nullopt;
            }
        }
        // One byte past the limit is enough to know the file is over it.
        const std::size_t want = std::min(kChunk, limit.bytes + 1 - bytes.size());
        // With a limit of 100 and 100 bytes held, one more byte is asked for: getting it makes 101
        // and is refused, getting none ends the file at exactly 100.
        const std::size_t had = bytes.size();
        bytes.resize(had + want);
        const ssize_t got = ::read(d.fd, bytes.data() + had, want);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            // Drops the room added for this read; left in, its zero bytes would count as file
            // content.
            bytes.resize(had);
            continue;
        }
        if (got < 0) {
            error = read_failed(path, errno);
            return std::nullopt;
        }
        bytes.resize(had + static_cast<std::size_t>(got));
        if (got == 0) return bytes;
        if (bytes.size() > limit.bytes) {
            error = over_limit(path, limit);
            return std::nullopt;
        }
    }
}

bool check_stream_source(const fs::path& path, const ReadLimit& limit, std::string& error) {
    struct stat st {};
    // Uses stat() and not open(), so a pipe's writer does not see a reader come and go before the
    // real one.
    if (::stat(path.c_str(), &st) != 0) {
        error = cannot_open(path, errno);
        return false;
    }
    if (const char* why = refusal(st.st_mode)) {
        error = path.string() + ": " + why;
        return false;
    }
    if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > limit.bytes) {
        error = over_limit(path, limit);
        return false;
    }
    return true;
}

// Normalised once here because resolve() compares its own normalised path with this one element by
// element.
Files::Files(fs::path root) : root_(root.empty() ? fs::path() : root.lexically_normal()) {}

std::string Files::data_path() const {
    if (root_.empty()) return {};
    std::string s = root_.string();
    if (s.back() != fs::path::preferred_separator) s.push_back(fs::path::preferred_separator);
    return s;
}

// Works on the text of the path alone, so the file need not exist yet, as write() needs.
std::optional<fs::path> Files::resolve(std::string_view name, std::string& error) const {
    if (root_.empty()) {
        error = "no data directory";
        return std::nullopt;
    }
    // The system calls stop at a NUL, so a name holding one would open a different file from the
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
    // Whole path elements are compared: "a..b" passes, while "sub/../x" is refused even though it
    // would end up inside.
    for (const auto& part : rel) {
        if (part == "..") {
            error = "file name \"" + std::string(name) + "\" is not inside the data directory";
            return std::nullopt;
        }
    }
    const fs::path full = (root_ / rel).lexically_normal();
    const fs::path back = full.lexically_relative(root_);
    // Catches names that come down to the root itself, such as ".", which is no file.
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
    // A refused name or a failed lookup counts as absent; the error_code form keeps the lookup
    // from throwing.
    return p && fs::is_regular_file(*p, ec);
}

std::optional<std::string> Files::read(std::string_view name, std::string& error, const ReadLimit& limit) const {
    auto p = resolve(name, error);
    if (!p) return std::nullopt;
    return read_file(*p, limit, error);
}

bool Files::write(std::string_view name, std::string_view bytes, std::string& error) {
    auto p = resolve(name, error);
    if (!p) return false;
    std::error_code ec;
    // The result is not checked here: if the folder is still missing, the fopen() below fails and
    // reports it.
    fs::create_directories(p->parent_path(), ec);
    fs::path tmp = *p;
    tmp += ".tmp-" + std::to_string(++counter_);
    // The counter separates writes of this process and the process id those of others, as in
    // "a.png.tmp-1-4321".
    tmp += "-" + std::to_string(::getpid());
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        error = tmp.string() + ": cannot be created";
        return false;
    }
    // The order matters: fflush() hands the buffered bytes to the system, fsync() pushes them to
    // storage, and only then may the rename expose them. Each call stands before "&& ok" so that
    // it runs even after an earlier failure; otherwise fclose() could be skipped and the stream
    // leaked.
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(::fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok) {
        fs::rename(tmp, *p, ec);
        ok = !ec;
    }
    if (!ok) {
        error = p->string() + ": write failed";
        // Reached after a failed write or a failed rename; in both cases the target has not been
        // replaced, so only the temporary file is removed.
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
