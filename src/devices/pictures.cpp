// PNG and JPG for downloaded and cached pictures.
//
// libpng reports errors by longjmp. A longjmp that skips a C++ destructor is
// undefined behaviour, so each libpng call that may fail runs in its own small
// function whose setjmp guards only plain locals; every C++ object (the pixel
// buffer, the row table) lives in the caller and is allocated between the steps.
#include "devices/pictures.hpp"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The length is tested first, so memcmp() never reads past a short input.
bool starts_with(std::string_view bytes, const unsigned char* magic, std::size_t n) {
    return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
}

// Sizes come as long long so that libpng's unsigned 32-bit values and TurboJPEG's ints both
// compare without changing sign.
bool within(long long w, long long h, const PictureLimits& limits) {
    return w > 0 && h > 0 && w <= limits.max_width && h <= limits.max_height;
}

std::string too_big(long long w, long long h, const PictureLimits& limits) {
    return "picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels is over the limit of " +
           std::to_string(limits.max_width) + " x " + std::to_string(limits.max_height);
}

// ---------------------------------------------------------------- PNG

struct PngSource {
    const unsigned char* data;
    std::size_t size;
    // Stays at or below size; png_on_read() relies on that when it subtracts.
    std::size_t pos;
    // Filled by png_on_error() and read by decode_png() once a step has returned false.
    char message[200];
};

// libpng requires that an error handler does not return. The jump lands in the setjmp of the step
// now running, which then returns false.
void png_on_error(png_structp png, png_const_charp msg) {
    auto* src = static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(src->message, sizeof src->message, "%s", msg ? msg : "error");
    png_longjmp(png, 1);
}

// An empty handler keeps libpng's default one from printing warnings.
void png_on_warning(png_structp, png_const_charp) {}

void png_on_read(png_structp png, png_bytep out, png_size_t n) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    // Compares with the bytes left, since pos + n could overflow. png_error() does not return, so
    // the copy runs only when enough data remains.
    if (n > src->size - src->pos) png_error(png, "picture data ends early");
    std::memcpy(out, src->data + src->pos, n);
    src->pos += n;
}

// Step 1: the header, with libpng's own limits set as a second guard.
bool png_read_header(png_structp png, png_infop info, const PictureLimits* limits, png_uint_32* w, png_uint_32* h) {
    // setjmp gives 0 when first called and 1 when an error below jumps back. The jump target is
    // valid only while this function runs, so each step sets its own.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_user_limits(png, static_cast<png_uint_32>(limits->max_width), static_cast<png_uint_32>(limits->max_height));
    // 8u << 20 is 8 MiB, the most one chunk may make libpng allocate; the next call bounds how
    // many extra chunks are kept.
    png_set_chunk_malloc_max(png, 8u << 20);
    png_set_chunk_cache_max(png, 256);
    png_read_info(png, info);
    *w = png_get_image_width(png, info);
    *h = png_get_image_height(png, info);
    return true;
}

// Step 2: ask for 8-bit RGBA whatever the stored format; gives the row size.
bool png_choose_rgba(png_structp png, png_infop info, png_size_t* rowbytes) {
    if (setjmp(png_jmpbuf(png))) return false;
    // Turns palette entries into RGB, grey of fewer than 8 bits into 8, and a transparency chunk
    // into alpha.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // Gives opaque alpha to pictures that have none; an existing alpha channel is left alone.
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // Needed before the update below, so that png_read_image() can run the passes of an interlaced
    // picture itself.
    png_set_interlace_handling(png);
    // Applies the requested conversions to info, so the row size read next is that of the output,
    // not of the stored format.
    png_read_update_info(png, info);
    *rowbytes = png_get_rowbytes(png, info);
    return true;
}

// Step 3: the pixels, into rows the caller owns.
bool png_read_pixels(png_structp png, png_bytepp rows) {
    // An error partway leaves the rows half filled; the caller then discards the picture.
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    return true;
}

// PNG stores numbers with the highest byte first: 00 00 01 00 is 256.
std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::optional<Picture> decode_png(std::string_view bytes, std::string& error, const PictureLimits& limits) {
    // The size sits at a fixed place in the first chunk; refuse an oversized claim
    // with a plain message before libpng is even asked.
    const auto* raw = reinterpret_cast<const unsigned char*>(bytes.data());
    // The signature takes bytes 0 to 7, the chunk length 8 to 11 and its type 12 to 15; width and
    // height follow at 16 and 20, so 24 bytes must be present.
    if (bytes.size() >= 24 && std::memcmp(raw + 12, "IHDR", 4) == 0) {
        const std::uint32_t w = be32(raw + 16), h = be32(raw + 20);
        if (w > static_cast<std::uint32_t>(limits.max_width) || h > static_cast<std::uint32_t>(limits.max_height)) {
            error = "PNG: " + too_big(w, h, limits);
            return std::nullopt;
        }
    }
    // Must outlive png, which keeps its address for both the error and the read callbacks.
    PngSource src{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, &png_on_error, &png_on_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(png ? &png : nullptr, nullptr, nullptr);
        error = "PNG: out of memory";
        return std::nullopt;
    }
    png_set_read_fn(png, &src, &png_on_read);

    std::optional<Picture> out;
    png_uint_32 w = 0, h = 0;
    png_size_t rowbytes = 0;
    // Each step runs only if the one before it succeeded, and every branch leads to the single
    // destroy call below.
    if (!png_read_header(png, info, &limits, &w, &h)) {
        error = std::string("PNG: ") + src.message;
    } else if (!within(w, h, limits)) {
        error = "PNG: " + too_big(w, h, limits);
    } else if (!png_choose_rgba(png, info, &rowbytes)) {
        error = std::string("PNG: ") + src.message;
    } else if (rowbytes != static_cast<png_size_t>(w) * 4) {
        error = "PNG: unsupported pixel format";
    } else {
        Picture pic;
        pic.width = static_cast<int>(w);
        pic.height = static_cast<int>(h);
        // Allocated only after the limits have passed, so a false size in the header cannot claim
        // more than they allow.
        pic.rgba.resize(rowbytes * h);
        std::vector<png_bytep> rows(h);
        // The rows point into pic.rgba, which must not be resized until the pixels are read.
        for (png_uint_32 y = 0; y < h; ++y) rows[y] = pic.rgba.data() + rowbytes * y;
        if (png_read_pixels(png, rows.data()))
            out = std::move(pic);
        else
            error = std::string("PNG: ") + src.message;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return out;
}

// ---------------------------------------------------------------- JPG

std::optional<Picture> decode_jpg(std::string_view bytes, std::string& error, const PictureLimits& limits) {
    tjhandle tj = tjInitDecompress();
    if (!tj) {
        error = "JPG: decoder could not start";
        return std::nullopt;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto size = static_cast<unsigned long>(bytes.size());
    int w = 0, h = 0, subsamp = 0, colorspace = 0;
    std::optional<Picture> out;
    // Reads the header alone, so the size is checked before the pixel buffer is allocated.
    if (tjDecompressHeader3(tj, data, size, &w, &h, &subsamp, &colorspace) != 0) {
        error = std::string("JPG: ") + tjGetErrorStr2(tj);
    } else if (!within(w, h, limits)) {
        error = "JPG: " + too_big(w, h, limits);
    } else {
        Picture pic;
        pic.width = w;
        pic.height = h;
        // Each side is widened before multiplying, because the product could overflow an int.
        pic.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        // A damaged tail only warns (the rest decodes grey); anything else fails.
        const int rc = tjDecompress2(tj, data, size, pic.rgba.data(), w, 0, h, TJPF_RGBA,
                                     TJFLAG_ACCURATEDCT | TJFLAG_LIMITSCANS);
        // rc is nonzero for warnings too, so the error code has to separate them from real
        // failures.
        if (rc == 0 || tjGetErrorCode(tj) == TJERR_WARNING)
            out = std::move(pic);
        else
            error = std::string("JPG: ") + tjGetErrorStr2(tj);
    }
    tjDestroy(tj);
    return out;
}

}  // namespace

// Picks the decoder by the leading bytes alone. On success error is left as it was, so callers
// should test the returned optional.
std::optional<Picture> decode_picture(std::string_view bytes, std::string& error, PictureLimits limits) {
    static constexpr unsigned char jpg_magic[3] = {0xFF, 0xD8, 0xFF};
    if (starts_with(bytes, kPngSignature, sizeof kPngSignature)) return decode_png(bytes, error, limits);
    if (starts_with(bytes, jpg_magic, sizeof jpg_magic)) return decode_jpg(bytes, error, limits);
    error = bytes.empty() ? "picture is empty" : "not a PNG or JPG picture";
    return std::nullopt;
}

// Averages the block of source pixels that falls on each output pixel, and never enlarges: a
// picture that already fits comes back as a copy. The pixel buffer must match the stated size, as
// it is not checked here. For example, 800 x 400 into 200 x 200 scales by 0.25 and gives 200 x
// 100.
Picture shrink_to_fit(const Picture& picture, int max_width, int max_height) {
    const int w = picture.width, h = picture.height;
    if (w <= max_width && h <= max_height) return picture;
    // The larger reduction of the two sides, for both: the aspect is kept.
    const double scale = std::min(static_cast<double>(max_width) / w, static_cast<double>(max_height) / h);
    Picture out;
    // A very thin picture would otherwise lose a side: 1000 x 2 into 100 x 100 gives a height of
    // 0.2, which truncates to 0 and is raised to 1.
    out.width = std::max(1, static_cast<int>(w * scale));
    out.height = std::max(1, static_cast<int>(h * scale));
    out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    for (int y = 0; y < out.height; ++y) {
        // A block ends where the next begins, so no row is skipped or counted twice: 5 rows into 2
        // give 0 to 2 and 2 to 5, ends excluded. The max below keeps n above zero.
        const int y0 = static_cast<int>(static_cast<long long>(y) * h / out.height);
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long long>(y + 1) * h / out.height));
        for (int x = 0; x < out.width; ++x) {
            const int x0 = static_cast<int>(static_cast<long long>(x) * w / out.width);
            const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long long>(x + 1) * w / out.width));
            // At up to 255 per pixel, 32 bits hold a block of about 16.8 million pixels.
            std::uint32_t sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const std::uint8_t* p = picture.rgba.data() + (static_cast<std::size_t>(sy) * w + x0) * 4;
                for (int sx = x0; sx < x1; ++sx, p += 4)
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
            }
            const auto n = static_cast<std::uint32_t>((y1 - y0) * (x1 - x0));
            std::uint8_t* q = out.rgba.data() + (static_cast<std::size_t>(y) * out.width + x) * 4;
            // Adding half of n rounds to the nearest value: a sum of 10 over 4 pixels gives 3, not
            // 2.
            for (int c = 0; c < 4; ++c) q[c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
        }
    }
    return out;
}

std::optional<std::string> encode_jpg(const Picture& picture, int quality, std::string& error) {
    const PictureLimits any{65500, 65500};
    // The encoder gets a bare pointer and reads width * height * 4 bytes from it, so a buffer of
    // another size is refused first.
    if (!within(picture.width, picture.height, any) ||
        picture.rgba.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4) {
        error = "JPG: picture has no pixels or a wrong size";
        return std::nullopt;
    }
    if (quality < 1 || quality > 100) {
        error = "JPG: quality must be from 1 to 100";
        return std::nullopt;
    }
    tjhandle tj = tjInitCompress();
    if (!tj) {
        error = "JPG: encoder could not start";
        return std::nullopt;
    }
    // Starting from null lets TurboJPEG allocate the buffer, which must then be given back through
    // tjFree().
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    std::optional<std::string> out;
    if (tjCompress2(tj, picture.rgba.data(), picture.width, 0, picture.height, TJPF_RGBA, &buf, &size, TJSAMP_420,
                    quality, TJFLAG_ACCURATEDCT) == 0)
        out.emplace(reinterpret_cast<const char*>(buf), size);
    else
        error = std::string("JPG: ") + tjGetErrorStr2(tj);
    // out already holds its own copy of the bytes, so the buffer can go on either outcome.
    tjFree(buf);
    tjDestroy(tj);
    return out;
}

}  // namespace platform
