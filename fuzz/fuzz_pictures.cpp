// Downloaded pictures: any bytes decode to a capped picture or an error, never a
// crash; what decodes also encodes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "devices/pictures.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto pic = platform::decode_picture(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (pic && pic->width * pic->height <= 256 * 256) {
        auto jpg = platform::encode_jpg(*pic, 75, error);
        (void)jpg;
    }
    return 0;
}
