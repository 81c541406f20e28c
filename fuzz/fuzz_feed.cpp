// The promotion feed and the store identifier it carries: any body is a record
// or a message, and only an identifier that can name a file in the cache is taken.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shell/ServerData.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto record = game::read_data(body, error);
    if (!record && error.empty()) std::abort();  // a refusal always says why
    for (std::string_view id : {body, record ? std::string_view(record->IdGame) : std::string_view()}) {
        if (!game::plausible_store_id(id)) continue;
        // What passes names one file inside the cache folder.
        if (id.empty() || id.size() > 150 || id.find('/') != id.npos || id == "." || id == "..") std::abort();
        for (char c : id)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-')) std::abort();
    }
    return 0;
}
