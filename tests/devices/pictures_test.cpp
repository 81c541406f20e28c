/*
 * Checks that pictures decode to four-byte RGBA, encode to JPG and shrink to a box, and that bad
 * input is refused with a message. Inputs are built in memory: testsupport supplies PNG bytes and
 * gradients, and JPGs come from encode_jpg itself, so several tests assert that encoding worked
 * before they decode or damage its output. Failure is an empty result plus text in the caller's
 * error string, and the tests look at both. Damaged files are made by cutting, patching or
 * overwriting good ones.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "devices/pictures.hpp"
#include "support/pictures.hpp"

using namespace platform;
using testsupport::PngLayout;

namespace {

// Mean absolute difference per channel, RGB only.
double mean_error(const Picture& a, const Picture& b) {
    // Both pictures must have the same size, because b is read at a's indices.
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i) {
        // Bytes 3, 7, 11 and so on are alpha, which a JPG does not carry, so counting them would
        // dilute the colour error.
        if (i % 4 == 3) continue;
        sum += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
        ++n;
    }
    // A picture without pixels gives 0 instead of a division by zero.
    return n ? sum / static_cast<double>(n) : 0;
}

// Patches the size in a JPG's frame header (SOF0) without touching anything else.
std::string claim_jpg_size(std::string jpg, int w, int h) {
    // Starts after the two-byte start marker; the bound i + 9 < size keeps the write at i + 8
    // inside the string.
    for (std::size_t i = 2; i + 9 < jpg.size(); ++i) {
        if (static_cast<unsigned char>(jpg[i]) == 0xFF && static_cast<unsigned char>(jpg[i + 1]) == 0xC0) {
            // After the two marker bytes come a two-byte length and one precision byte, then
            // height and width, high byte first. 65000 is 0xFDE8, so it is written as FD E8.
            jpg[i + 5] = static_cast<char>(h >> 8);
            jpg[i + 6] = static_cast<char>(h & 0xFF);
            jpg[i + 7] = static_cast<char>(w >> 8);
            jpg[i + 8] = static_cast<char>(w & 0xFF);
            return jpg;
        }
    }
    // No FF C0 pair was found, so the caller gets an empty string rather than an unpatched file.
    return {};
}

}  // namespace

TEST(PlatformPictures, PngOfEveryStoredFormatDecodesToRgba) {
    struct Case {
        const char* name;
        PngLayout layout;
        std::vector<std::uint8_t> rgba;
    };
    // The expected bytes show the conversion rules. Colour without alpha gets 255, grey 200
    // becomes 200, 200, 200, and 16-bit 0x8001 keeps its high byte 0x80. Palette indices 1, 0 pick
    // the second entry first; trns covers entry 0 alone, so entry 1 stays opaque. The interlaced
    // case must come back in plain row order.
    const Case cases[] = {
        {"rgba", {.width = 2, .height = 1, .rows = {1, 2, 3, 4, 250, 251, 252, 253}}, {1, 2, 3, 4, 250, 251, 252, 253}},
        {"rgb", {.width = 2, .height = 1, .color_type = 2, .rows = {10, 20, 30, 40, 50, 60}},
         {10, 20, 30, 255, 40, 50, 60, 255}},
        {"grey", {.width = 2, .height = 1, .color_type = 0, .rows = {0, 200}}, {0, 0, 0, 255, 200, 200, 200, 255}},
        {"grey 16-bit", {.width = 1, .height = 1, .color_type = 0, .bit_depth = 16, .rows = {0x80, 0x01}},
         {0x80, 0x80, 0x80, 255}},
        {"palette with alpha",
         {.width = 2, .height = 1, .color_type = 3, .rows = {1, 0}, .palette = {9, 8, 7, 100, 110, 120}, .trns = {0}},
         {100, 110, 120, 255, 9, 8, 7, 0}},
        {"interlaced",
         {.width = 3, .height = 2, .interlaced = true, .rows = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3,
                                                                4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6}},
         {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = testsupport::png_bytes(c.layout);
        // Stops here if the test file could not be built, so that is not mistaken for a decoder
        // failure.
        ASSERT_FALSE(file.empty());
        std::string error;
        auto pic = decode_picture(file, error);
        ASSERT_TRUE(pic) << error;
        EXPECT_EQ(pic->width, c.layout.width);
        EXPECT_EQ(pic->height, c.layout.height);
        EXPECT_EQ(pic->rgba, c.rgba);
    }
}

TEST(PlatformPictures, JpgRoundTripKeepsSizeAndLook) {
    const Picture src = testsupport::gradient(64, 40, 3);
    std::string error;
    auto jpg = encode_jpg(src, kCacheJpgQuality, error);
    ASSERT_TRUE(jpg) << error;
    // FF D8 is the marker that starts a JPG.
    EXPECT_EQ(static_cast<unsigned char>((*jpg)[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>((*jpg)[1]), 0xD8);
    auto back = decode_picture(*jpg, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width, 64);
    EXPECT_EQ(back->height, 40);
    // JPG is lossy, so the pixels are compared by average error, under 4 of 255 levels, instead of
    // byte by byte.
    EXPECT_LT(mean_error(src, *back), 4.0);
    // The file has no alpha, so decoding has to fill in opaque.
    EXPECT_EQ(back->rgba[3], 255);
    // Lower quality means fewer bytes: the quality argument reaches the encoder.
    auto rough = encode_jpg(src, 10, error);
    ASSERT_TRUE(rough);
    EXPECT_LT(rough->size(), jpg->size());
}

TEST(PlatformPictures, EncodingRefusesWhatIsNotAPicture) {
    std::string error;
    EXPECT_FALSE(encode_jpg(Picture{}, 75, error));
    EXPECT_FALSE(error.empty());
    // A 4 x 4 picture needs 64 bytes of RGBA; with 10 the size and the buffer disagree.
    Picture wrong{4, 4, std::vector<std::uint8_t>(10)};
    EXPECT_FALSE(encode_jpg(wrong, 75, error));
    // 0 and 101 lie just outside the quality range 1 to 100.
    EXPECT_FALSE(encode_jpg(testsupport::gradient(2, 2, 0), 0, error));
    EXPECT_FALSE(encode_jpg(testsupport::gradient(2, 2, 0), 101, error));
}

TEST(PlatformPictures, BadBytesGiveAnErrorNeverACrash) {
    std::string error;
    const std::string png = testsupport::png_bytes(testsupport::gradient(16, 16, 1));
    auto jpg = encode_jpg(testsupport::gradient(16, 16, 1), 75, error);
    ASSERT_TRUE(jpg);
    std::string bad_crc = png;
    // Eight signature bytes, a four-byte length, a four-byte type and the width come first, so
    // byte 20 is the top byte of the height. Changing it leaves the chunk's stored checksum wrong.
    bad_crc[20] ^= 0x55;  // inside the header chunk
    std::string bad_jpg = *jpg;
    // The first 200 bytes stay as encoded, so the damage starts well after the file has been
    // recognised as a JPG.
    for (std::size_t i = 200; i < bad_jpg.size(); ++i) bad_jpg[i] = static_cast<char>(0xFF);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // 4097 x 1 and 1 x 5000 hold few pixels, so a limit on the area alone would let them through:
    // both sides have to be checked.
    const Case cases[] = {
        {"empty", ""},
        {"text", "<html>not a picture</html>"},
        {"png signature only", png.substr(0, 8)},
        {"png cut in half", png.substr(0, png.size() / 2)},
        {"png header only", testsupport::png_header_only(16, 16)},
        {"png with a broken checksum", bad_crc},
        {"png claiming 100000 x 100000", testsupport::png_header_only(100000, 100000)},
        {"png claiming 4097 x 1", testsupport::png_header_only(4097, 1)},
        {"png claiming 0 x 0", testsupport::png_header_only(0, 0)},
        {"jpg claiming 65000 x 65000", claim_jpg_size(*jpg, 65000, 65000)},
        {"jpg claiming 1 x 5000", claim_jpg_size(*jpg, 1, 5000)},
        {"jpg magic and noise", std::string("\xFF\xD8\xFF\xE0", 4) + std::string(300, '\x13')},
        {"jpg header only", jpg->substr(0, 20)},
        {"jpg flooded with markers", bad_jpg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a message left by the case before could satisfy the check below.
        error.clear();
        auto pic = decode_picture(c.bytes, error);
        if (std::string_view(c.name) == "jpg flooded with markers" && pic) {
            // libjpeg may treat a broken tail as a warning; what comes back is whole.
            EXPECT_EQ(pic->rgba.size(), 16u * 16u * 4u);
            continue;
        }
        EXPECT_FALSE(pic);
        EXPECT_FALSE(error.empty());
    }
}

TEST(PlatformPictures, SizeLimitIsInclusive) {
    // Width 8 and height 4: 8 x 4 must pass, while 9 x 4 and 8 x 5 each go over by one on one
    // side.
    const PictureLimits limits{8, 4};
    std::string error;
    const std::string at = testsupport::png_bytes(testsupport::gradient(8, 4, 0));
    const std::string wide = testsupport::png_bytes(testsupport::gradient(9, 4, 0));
    auto jpg_tall = encode_jpg(testsupport::gradient(8, 5, 0), 75, error);
    ASSERT_TRUE(jpg_tall);
    EXPECT_TRUE(decode_picture(at, error, limits)) << error;
    EXPECT_FALSE(decode_picture(wide, error, limits));
    EXPECT_FALSE(decode_picture(*jpg_tall, error, limits));
    EXPECT_NE(error.find("limit"), std::string::npos) << error;
}

TEST(PlatformPictures, ShrinkingAveragesThePixelsAndKeepsTheAspect) {
    Picture checker;
    checker.width = 8;
    checker.height = 4;
    checker.rgba.resize(8 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            for (int c = 0; c < 4; ++c) checker.rgba[static_cast<std::size_t>((y * 8 + x) * 4 + c)] = (x + y) % 2 ? 200 : 100;
    // The width sets the scale, 4 / 8, so the height goes from 4 to 2. Each 2 x 2 block holds 100,
    // 200, 200, 100, which averages to 150; picking single pixels would give 100 or 200.
    const Picture half = shrink_to_fit(checker, 4, 4);
    EXPECT_EQ(half.width, 4);
    EXPECT_EQ(half.height, 2);
    for (std::uint8_t v : half.rgba) EXPECT_EQ(v, 150) << "each pixel the average of the four it covers";
    const Picture same = shrink_to_fit(checker, 8, 8);
    EXPECT_EQ(same.width, 8);
    EXPECT_EQ(same.rgba, checker.rgba) << "a picture that fits is kept as it is";
    // The scale is 1 / 8, which would make the height 0.5, so it has to be held at 1.
    const Picture line = shrink_to_fit(checker, 1, 100);
    EXPECT_EQ(line.width, 1);
    EXPECT_EQ(line.height, 1) << "never below one pixel";
}
