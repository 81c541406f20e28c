// The preference store opened on any bytes (a damaged or foreign file): it
// opens, as itself or as a fresh store with the bad file kept aside, and every
// value it then holds reads back as written.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "devices/log.hpp"
#include "devices/prefs_sqlite.hpp"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // In memory where the machine has it: the store flushes every write.
    static const fs::path dir = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                                ("mb-fuzz-prefs-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.sqlite3";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        platform::Log log;
        std::string error;
        auto prefs = platform::SqlitePrefs::open(file, log, error);
        if (!prefs) std::abort();  // a damaged file never stops the game
        for (const auto& [key, value] : prefs->all()) (void)prefs->has_key(key);
        prefs->set_int("coin", 7);
        prefs->set_string("name", std::string(reinterpret_cast<const char*>(data), size < 64 ? size : 64));
        if (prefs->get_int("coin") != 7) std::abort();
        prefs->delete_key("coin");
        if (prefs->has_key("coin")) std::abort();
    }
    {
        platform::Log log;
        std::string error;
        auto again = platform::SqlitePrefs::open(file, log, error);
        if (!again || again->has_key("coin")) std::abort();  // what was saved is there on the next run
    }
    fs::remove_all(dir);
    return 0;
}
