// Names in the data directory (downloaded identifiers among them): a name is
// refused or resolves to a path inside the directory, never beside or above it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "devices/files.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path root = "/nonexistent/merge-battle-fuzz/data";
    static const platform::Files files(root);
    const std::string name(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto path = files.resolve(name, error);
    if (!path) {
        if (error.empty()) std::abort();
        return 0;
    }
    const auto rel = path->lexically_normal().lexically_relative(root);
    if (rel.empty() || *rel.begin() == ".." || rel == ".") std::abort();
    for (const auto& part : rel)
        if (part == "..") std::abort();
    return 0;
}
