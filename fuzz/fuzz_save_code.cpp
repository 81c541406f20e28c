// The save code reader: any text is read without a crash, a refusal holds no
// save, and a save it reads is one the writer gives back unchanged. Read once
// against the game's own table and once against a table with a text key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "savecode/save_code.hpp"

namespace {

void check(std::string_view text, std::span<const savecode::KeyRow> keys) {
    const savecode::Decoded d = savecode::decode(text, keys);
    if (d.problem != savecode::Problem::none) {
        if (!d.save.empty() || d.detail.empty()) std::abort();
        return;
    }
    const std::string code = savecode::encode(d.save, keys);
    const savecode::Decoded again = savecode::decode(code, keys);
    if (again.problem != savecode::Problem::none || again.save != d.save) std::abort();
    if (savecode::encode(again.save, keys) != code) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<savecode::KeyRow> with_text = {
        {.name = "marker", .required = true}, {.name = "name", .kind = savecode::Kind::text, .max_bytes = 40},
        {.name = "level", .min = 0, .max = 1000}};
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check(text, savecode::save_keys());
    check(text, with_text);
    return 0;
}
