#pragma once
// Picture decoding (PNG through libpng, JPG through TurboJPEG) and JPG encoding.
// Bytes from outside (downloads, cache files) are untrusted: the size a picture
// claims is checked against the limits from its header, before any pixel memory
// is allocated, and anything that does not decode gives an error text, never a
// crash or a half-filled picture.
#include <optional>
#include <string>
#include <string_view>

#include "devices/limits.hpp"
#include "devices/picture.hpp"

namespace platform {

// The largest picture decoded at all: the views show at most 700 x 400, so
// anything past this is a bomb, not a sharper picture.
struct PictureLimits {
    int max_width = kPictureMaxSide;   // pixels
    int max_height = kPictureMaxSide;  // pixels
};

// PNG or JPG, told apart by their first bytes; the result is RGBA.
[[nodiscard]] std::optional<Picture> decode_picture(std::string_view bytes, std::string& error,
                                                    PictureLimits limits = {});

// The picture scaled down (each pixel the average of the pixels it covers,
// aspect kept) to fit within max_width x max_height; a copy when it already fits.
[[nodiscard]] Picture shrink_to_fit(const Picture& picture, int max_width, int max_height);

// JPG file bytes at `quality` (1..100); alpha is dropped.
[[nodiscard]] std::optional<std::string> encode_jpg(const Picture& picture, int quality, std::string& error);

// The quality the promotion cache stores its pictures at.
inline constexpr int kCacheJpgQuality = 75;

}  // namespace platform
