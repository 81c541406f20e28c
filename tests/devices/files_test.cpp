/*
 * Runs the whole-file functions against real files, folders, devices and pipes in a temporary
 * directory. The fixture pairs a Files object with a data folder, and the first tests go through
 * it: names are resolved under that folder, contents written and read back, and refused names or
 * failed writes must leave nothing behind. The later tests call read_file and check_stream_source
 * with full paths to pin down the size limit and the exact message for each kind of path. Most
 * failures are checked twice, by the empty or false result and by the error text.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "devices/files.hpp"
#include "support/temp_dir.hpp"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Members are initialised in the order they are declared: root needs tmp, and files needs root, so
// they cannot be reordered. The data folder itself is only made in SetUp, after files has been
// constructed with its path.
struct FilesFixture : ::testing::Test {
    testsupport::TempDir tmp;
    fs::path root = tmp.path() / "data";
    Files files{root};
    void SetUp() override { fs::create_directories(root); }
};

// Counts folders as well as files, at every depth, so "taken/inside" adds two.
std::size_t entries(const fs::path& dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::recursive_directory_iterator(dir)) ++n;
    return n;
}

}  // namespace

using PlatformFiles = FilesFixture;

TEST_F(PlatformFiles, WholeFileRoundTripAndReplace) {
    std::string error;
    // The length is given because the first byte is zero and a plain C string would end there: 2
    // raw bytes, 7 letters and a newline make 10.
    const std::string bytes("\x00\xFFpicture\n", 10);
    ASSERT_TRUE(files.write("com.game.xicon", bytes, error)) << error;
    EXPECT_TRUE(files.exists("com.game.xicon"));
    EXPECT_EQ(files.read("com.game.xicon", error), bytes);
    ASSERT_TRUE(files.write("com.game.xicon", "second", error));
    EXPECT_EQ(files.read("com.game.xicon", error), "second");
    // An empty file reads back as an empty string, which is a success and not the empty result of
    // a failed read.
    ASSERT_TRUE(files.write("empty", "", error));
    EXPECT_EQ(files.read("empty", error), "");
    EXPECT_EQ(entries(root), 2u) << "no temporary file stays behind";
    // data_path() ends with a separator, so a caller can append a name to it directly.
    EXPECT_EQ(files.data_path() + "x", (root / "x").string());
}

TEST_F(PlatformFiles, NamesThatLeaveTheDirectoryAreRefused) {
    // The list mixes names that climb out, an absolute path, and names such as "a/.." and "./"
    // that come back to the data folder itself and so name no file. "a/../../x" starts inside and
    // leaves only at its second "..".
    const char* names[] = {"", "../x", "../../x", "a/../../x", "/etc/passwd", "..", ".", "a/..", "./"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(files.resolve(name, error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(files.write(name, "x", error));
        EXPECT_FALSE(files.read(name, error));
    }
    // Counted from the parent of the data folder, so that a file written by "../x" would show up
    // as a second entry.
    EXPECT_EQ(entries(tmp.path()), 1u) << "nothing written anywhere, the data folder alone";
    std::string error;
    // The explicit length keeps the zero byte in the name; a system call taking a C string would
    // see only "a".
    EXPECT_FALSE(files.resolve(std::string("a\0b", 3), error));
    auto ok = files.resolve("sub/file", error);
    ASSERT_TRUE(ok);
    EXPECT_EQ(*ok, root / "sub" / "file");
}

TEST_F(PlatformFiles, MissingOversizedAndRootlessReadsFail) {
    std::string error;
    EXPECT_FALSE(files.read("absent", error));
    EXPECT_NE(error.find("no such file"), std::string::npos);
    ASSERT_TRUE(files.write("big", std::string(100, 'b'), error));
    // The limit is inclusive: 100 bytes fail against 99 and pass against 100.
    EXPECT_FALSE(files.read("big", error, {99, "a test file"}));
    EXPECT_TRUE(files.read("big", error, {100, "a test file"}));
    fs::create_directories(root / "folder");
    EXPECT_FALSE(files.read("folder", error));

    Files none{fs::path()};
    EXPECT_EQ(none.data_path(), "");
    EXPECT_FALSE(none.write("x", "y", error));
    EXPECT_EQ(error, "no data directory");
}

TEST_F(PlatformFiles, FailedWriteLeavesWhatWasThereAndNoTemporaryFile) {
    std::string error;
    // A folder of that name cannot be replaced by a file: the final rename fails.
    fs::create_directories(root / "taken");
    ASSERT_TRUE(files.write("taken/inside", "old", error));
    EXPECT_FALSE(files.write("taken", "new", error));
    EXPECT_NE(error.find("write failed"), std::string::npos) << error;
    EXPECT_EQ(files.read("taken/inside", error), "old");
    EXPECT_EQ(entries(root), 2u) << "the folder and its file, no temporary file";
}

// The one reader of whole files: a file up to its limit is read, one byte more
// is refused with the limit's name, and what is not a file is refused before a
// byte is read (a device such as /dev/zero never ends).
TEST_F(PlatformFiles, WholeFilesAreBoundedAndOnlyFilesAreRead) {
    const ReadLimit limit{1024, "a test file"};
    std::ofstream(root / "at") << std::string(1024, 'a');
    std::ofstream(root / "over") << std::string(1025, 'a');
    fs::create_directories(root / "folder");
    const struct {
        fs::path path;
        const char* error;  // null: read whole
    } cases[] = {
        {root / "at", nullptr},
        {root / "over", ": larger than 1 KiB, the limit for a test file"},
        {root / "folder", ": is a folder, not a file"},
        {"/dev/zero", ": is a device, not a file"},
        {root / "absent", ": no such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        std::string error;
        const auto bytes = read_file(c.path, limit, error);
        if (!c.error) {
            ASSERT_TRUE(bytes) << error;
            EXPECT_EQ(bytes->size(), 1024u);
            continue;
        }
        EXPECT_FALSE(bytes);
        EXPECT_EQ(error, c.path.string() + c.error);
    }
    // A size that is a whole number of mebibytes or kibibytes is shown in that unit; 1000 is
    // neither and stays in bytes.
    EXPECT_EQ(limit_text({64u << 20, "a font"}), "64 MiB, the limit for a font");
    EXPECT_EQ(limit_text({1000, "a test"}), "1000 bytes, the limit for a test");
}

// A pipe has no size to look at: it is read up to its limit and no further,
// however much its writer has to give.
TEST_F(PlatformFiles, APipeIsReadUpToTheLimitAndNoFurther) {
    const fs::path fifo = root / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &old);  // the writer learns of the closed end from write()
    for (const std::size_t given : {std::size_t{1000}, std::size_t{64} << 20}) {
        SCOPED_TRACE(given);
        std::size_t written = 0;
        // The writer needs its own thread because opening a pipe blocks until the other end is
        // opened too; on one thread neither open would return.
        std::thread writer([&] {
            const int fd = ::open(fifo.c_str(), O_WRONLY);
            const std::string chunk(4096, 'p');
            while (fd >= 0 && written < given) {
                // The last chunk is cut to what is left, so a request for 1000 bytes is one write
                // of 1000 and not of 4096.
                const ssize_t n = ::write(fd, chunk.data(), std::min(chunk.size(), given - written));
                if (n <= 0) break;
                written += static_cast<std::size_t>(n);
            }
            if (fd >= 0) ::close(fd);
        });
        std::string error;
        const auto bytes = read_file(fifo, {1u << 20, "a test pipe"}, error);
        // Joined before any ASSERT can leave the test, since destroying a running std::thread ends
        // the process, and before `written` is read here.
        writer.join();
        if (given <= 1u << 20) {
            ASSERT_TRUE(bytes) << error;
            EXPECT_EQ(bytes->size(), given);
        } else {
            EXPECT_FALSE(bytes);
            EXPECT_EQ(error, fifo.string() + ": larger than 1 MiB, the limit for a test pipe");
            // Bytes still held in the pipe's buffer count as written although nobody read them, so
            // the bound is looser than the 1 MiB limit yet far below the 64 MiB on offer.
            EXPECT_LT(written, std::size_t{2} << 20) << "the reader stopped soon after the limit";
        }
    }
    ::sigaction(SIGPIPE, &old, nullptr);
}

TEST_F(PlatformFiles, AScriptIsAFileWithinItsLimitOrAPipe) {
    const ReadLimit limit{1024, "a test script"};
    std::ofstream(root / "script") << "frames 1\n";
    std::ofstream(root / "long") << std::string(1025, '\n');
    // Nothing ever opens this pipe for writing, so a check that opened it for an ordinary blocking
    // read would hang here.
    ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
    fs::create_directories(root / "folder");
    const struct {
        fs::path path;
        const char* error;  // null: may be read
    } cases[] = {
        {root / "script", nullptr},
        {root / "fifo", nullptr},
        {root / "long", ": larger than 1 KiB, the limit for a test script"},
        {root / "folder", ": is a folder, not a file"},
        {"/dev/zero", ": is a device, not a file"},
        {root / "absent", ": no such file"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(check_stream_source(c.path, limit, error), c.error == nullptr) << c.path;
        if (c.error) {
            EXPECT_EQ(error, c.path.string() + c.error);
        }
    }
}
