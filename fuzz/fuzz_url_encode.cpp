// The address encoding: any value becomes unreserved characters and %XX
// escapes only, and decodes back to itself, so it stays one query value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "devices/http.hpp"

namespace {
int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view value(reinterpret_cast<const char*>(data), size);
    const std::string encoded = platform::url_encode_component(value);
    std::string decoded;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c == '%') {
            if (i + 2 >= encoded.size()) std::abort();
            const int hi = hex(encoded[i + 1]), lo = hex(encoded[i + 2]);
            if (hi < 0 || lo < 0) std::abort();
            decoded += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~') {
            decoded += c;
        } else {
            std::abort();
        }
    }
    if (decoded != value) std::abort();
    return 0;
}
