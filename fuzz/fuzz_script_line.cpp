// One driver script line: read as a command form (or refused with a message),
// every argument read by every argument parser, and the error line printed,
// whatever the bytes: nothing here may throw or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/driver.hpp"
#include "app/driver_state.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > app::kLongestLine) return -1;  // the driver never reads a longer line
    const std::string line(reinterpret_cast<const char*>(data), size);
    std::string error;
    app::ParsedLine parsed;
    if (!app::Driver::parse(line, parsed, error)) {
        if (error.empty()) std::abort();
    } else if (parsed.form) {
        if (parsed.skip > parsed.words.size() || parsed.words.size() - parsed.skip > parsed.placeholders.size())
            std::abort();
        const auto words = std::span<const std::string>(parsed.words).subspan(parsed.skip);
        app::Args args(parsed.form->name, parsed.placeholders, words, error);
        for (std::size_t i = 0; i < args.size(); ++i) {
            long n = 0;
            double s = 0;
            int slot = 0, whole = 0;
            float x = 0;
            char k = 0;
            std::size_t choice = 0;
            if (args.count(i, n) && (n < 0 || n > app::kMostFrames)) std::abort();
            if (args.seconds(i, s) && !(s >= 0 && s <= app::kMostSeconds)) std::abort();
            if (args.slot(i, slot) && (slot < 0 || slot > 14)) std::abort();
            (void)args.pixel(i, x);
            (void)args.letter(i, k);
            (void)args.integer(i, whole);
            (void)args.choice(i, choice);
            (void)args.text(i);
        }
    }
    nlohmann::ordered_json j;
    j["error"] = "line 1: " + error;
    (void)app::json_line(j);  // bytes that are not UTF-8 are printed, not thrown
    return 0;
}
