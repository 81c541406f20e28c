#pragma once
// Test pictures: PNG files in any of libpng's formats, and hand-made headers
// that claim sizes a real file of that size would never fit in a test.
#include <cstdint>
#include <string>
#include <vector>

#include "devices/picture.hpp"

namespace testsupport {

struct PngLayout {
    int width = 1;
    int height = 1;
    int color_type = 6;  // PNG_COLOR_TYPE_RGBA
    int bit_depth = 8;
    bool interlaced = false;
    std::vector<std::uint8_t> rows{};   // packed rows in the file's own format
    std::vector<std::uint8_t> palette{};  // RGB triples, palette pictures only
    std::vector<std::uint8_t> trns{};     // palette alpha
};

[[nodiscard]] std::string png_bytes(const PngLayout& layout);
// An RGBA picture as an RGBA PNG.
[[nodiscard]] std::string png_bytes(const platform::Picture& picture);
// A well-formed PNG signature and header chunk claiming w x h, and no pixels.
[[nodiscard]] std::string png_header_only(std::uint32_t w, std::uint32_t h);
// An RGBA picture filled with a gradient keyed by `seed`, so two seeds differ.
[[nodiscard]] platform::Picture gradient(int w, int h, int seed);

}  // namespace testsupport
