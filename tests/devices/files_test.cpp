/*
 * Checks reading and writing whole files by name inside one data folder, on a real temporary
 * directory. Names pass through resolve(), which must keep them below the root, and failures come
 * back as a false or empty result with a text in error. Counting the entries on disk shows that
 * neither a refused name nor a failed write leaves anything behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "devices/files.hpp"
#include "support/temp_dir.hpp"

using namespace platform;
namespace fs = std::filesystem;

namespace {

struct FilesFixture : ::testing::Test {
    // The order of these members matters: root is built from tmp, and files from root.
    testsupport::TempDir tmp;
    fs::path root = tmp.path() / "data";
    Files files{root};
    void SetUp() override { fs::create_directories(root); }
};

// Folders count as entries too, at any depth.
std::size_t entries(const fs::path& dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::recursive_directory_iterator(dir)) ++n;
    return n;
}

}  // namespace

using PlatformFiles = FilesFixture;

TEST_F(PlatformFiles, WholeFileRoundTripAndReplace) {
    std::string error;
    // The length is given because the bytes start with a zero, where a plain C string would end: 2
    // raw bytes, 7 letters and a newline make 10.
    const std::string bytes("\x00\xFFpicture\n", 10);
    ASSERT_TRUE(files.write("com.game.xicon", bytes, error)) << error;
    EXPECT_TRUE(files.exists("com.game.xicon"));
    EXPECT_EQ(files.read("com.game.xicon", error), bytes);
    ASSERT_TRUE(files.write("com.game.xicon", "second", error));
    EXPECT_EQ(files.read("com.game.xicon", error), "second");
    ASSERT_TRUE(files.write("empty", "", error));
    EXPECT_EQ(files.read("empty", error), "");
    EXPECT_EQ(entries(root), 2u) << "no temporary file stays behind";
    // The path ends in a separator, so callers can append a name directly.
    EXPECT_EQ(files.data_path() + "x", (root / "x").string());
}

TEST_F(PlatformFiles, NamesThatLeaveTheDirectoryAreRefused) {
    // Names that come back to the root itself, such as "a/..", are refused as well, because they
    // name no file inside it.
    const char* names[] = {"", "../x", "../../x", "a/../../x", "/etc/passwd", "..", ".", "a/..", "./"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(files.resolve(name, error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(files.write(name, "x", error));
        EXPECT_FALSE(files.read(name, error));
    }
    EXPECT_EQ(entries(tmp.path()), 1u) << "nothing written anywhere, the data folder alone";
    std::string error;
    // The explicit length keeps the zero byte in the name; system calls would stop there and open
    // "a" instead.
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
    // The limit is inclusive: 100 bytes fail at 99 and pass at 100.
    EXPECT_FALSE(files.read("big", error, 99));
    EXPECT_TRUE(files.read("big", error, 100));
    fs::create_directories(root / "folder");
    EXPECT_FALSE(files.read("folder", error));

    // An empty root means there is no data folder, and must not turn into the working directory.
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
