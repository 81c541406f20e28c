/*
 * Builds PNG files in memory, either through libpng or, for a bare header, byte by byte. Both
 * png_bytes() overloads end in write_png(), whose output libpng passes to on_write(), which
 * appends it to a string. png_header_only() bypasses libpng and computes the chunk checksum
 * itself, so it can claim a size without having any pixels for it.
 */
#include "support/pictures.hpp"

#include <png.h>

#include <algorithm>
#include <csetjmp>

namespace testsupport {

namespace {

void on_write(png_structp png, png_bytep data, png_size_t n) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}
void on_flush(png_structp) {}

// Bitwise CRC-32 as PNG uses it. The term 0u - (c & 1u) is all ones when the low bit is set and
// zero otherwise, so the polynomial is mixed in only when a 1 is shifted out.
std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

// Most significant byte first, as PNG stores its integers: 13 becomes 00 00 00 0D.
void put32(std::string& s, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xFF));
}

bool write_png(const PngLayout& layout, std::string& out, std::vector<png_bytep>& rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, where both structs are freed and
    // false is returned. By then `out` may hold part of a file, which png_bytes() clears.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, &on_write, &on_flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(layout.width), static_cast<png_uint_32>(layout.height),
                 layout.bit_depth, layout.color_type, layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!layout.palette.empty()) {
        std::vector<png_color> pal;
        // Takes whole triples only: 7 bytes give two colours and the last byte is ignored.
        for (std::size_t i = 0; i + 2 < layout.palette.size(); i += 3)
            pal.push_back({layout.palette[i], layout.palette[i + 1], layout.palette[i + 2]});
        png_set_PLTE(png, info, pal.data(), static_cast<int>(pal.size()));
    }
    if (!layout.trns.empty())
        png_set_tRNS(png, info, layout.trns.data(), static_cast<int>(layout.trns.size()), nullptr);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::string png_bytes(const PngLayout& layout) {
    std::string out;
    std::vector<png_bytep> rows(static_cast<std::size_t>(layout.height));
    // The row length comes from the data, not from the format: 32 bytes at height 2 make rows of
    // 16. So `rows` must hold exactly `height` equally long rows, and the height must not be 0.
    const std::size_t stride = layout.rows.size() / static_cast<std::size_t>(layout.height);
    auto* base = const_cast<std::uint8_t*>(layout.rows.data());
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = base + y * stride;
    if (!write_png(layout, out, rows)) out.clear();
    return out;
}

std::string png_bytes(const platform::Picture& picture) {
    // Relies on PngLayout's defaults, 8-bit RGBA without interlace, which match the picture's four
    // bytes per pixel.
    return png_bytes(PngLayout{.width = picture.width, .height = picture.height, .rows = picture.rgba});
}

std::string png_header_only(std::uint32_t w, std::uint32_t h) {
    std::string out("\x89PNG\r\n\x1a\n", 8);
    // The type is part of this string because the checksum covers type and data but not the
    // length. The length written below, 13, counts the data alone: 4 + 4 + 5.
    std::string chunk = "IHDR";
    put32(chunk, w);
    put32(chunk, h);
    chunk += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
    put32(out, 13);
    out += chunk;
    put32(out, crc32(chunk));
    return out;
}

platform::Picture gradient(int w, int h, int seed) {
    platform::Picture p{w, h, {}};
    p.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* px = &p.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
            // Red grows from left to right and green from top to bottom; max() avoids a division
            // by zero when a side is one pixel. Blue depends on the seed alone: seed 3 gives 291 &
            // 255 = 35. Seeds 256 apart give the same picture.
            px[0] = static_cast<std::uint8_t>((x * 255) / std::max(1, w - 1));
            px[1] = static_cast<std::uint8_t>((y * 255) / std::max(1, h - 1));
            px[2] = static_cast<std::uint8_t>((seed * 97) & 0xFF);
            px[3] = 255;
        }
    return p;
}

}  // namespace testsupport
