// Downloaded pictures: any bytes decode to a picture within the limits or an
// error, never a crash; what decodes shrinks to its view and encodes for the
// cache, and the cached bytes decode again at the same size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "devices/pictures.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const platform::PictureLimits limits;
    auto pic = platform::decode_picture(std::string_view(reinterpret_cast<const char*>(data), size), error, limits);
    if (!pic) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (pic->width < 1 || pic->height < 1 || pic->width > limits.max_width || pic->height > limits.max_height ||
        pic->rgba.size() != static_cast<std::size_t>(pic->width) * static_cast<std::size_t>(pic->height) * 4)
        std::abort();
    const platform::Picture shown = platform::shrink_to_fit(*pic, 240, 240);
    if (shown.width > 240 || shown.height > 240) std::abort();
    auto jpg = platform::encode_jpg(shown, platform::kCacheJpgQuality, error);
    if (!jpg) std::abort();
    auto cached = platform::decode_picture(*jpg, error);
    if (!cached || cached->width != shown.width || cached->height != shown.height) std::abort();
    return 0;
}
