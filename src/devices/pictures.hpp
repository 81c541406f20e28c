#pragma once
// Picture decoding (PNG through libpng, JPG through TurboJPEG) and JPG encoding.
// Bytes from outside (downloads, cache files) are untrusted: the size a picture
// claims is checked against the limits from its header, before any pixel memory
// is allocated, and anything that does not decode gives an error text, never a
// crash or a half-filled picture.
#include <optional>
#include <string>
#include <string_view>

#include "devices/picture.hpp"

namespace platform {

struct PictureLimits {
    int max_width = 4096;   // pixels
    int max_height = 4096;  // pixels; 4096 x 4096 RGBA is 64 MiB
};

// PNG or JPG, told apart by their first bytes; the result is RGBA.
[[nodiscard]] std::optional<Picture> decode_picture(std::string_view bytes, std::string& error,
                                                    PictureLimits limits = {});

// JPG file bytes at `quality` (1..100); alpha is dropped.
[[nodiscard]] std::optional<std::string> encode_jpg(const Picture& picture, int quality, std::string& error);

// The quality the promotion cache stores its pictures at.
inline constexpr int kCacheJpgQuality = 75;

}  // namespace platform
