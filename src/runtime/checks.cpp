/*
 * Stops the program on broken wiring: require_wired() gathers every absent name through
 * missing_wires() first, so one abort reports them all.
 */
#include "runtime/checks.hpp"

#include <cstdio>
#include <cstdlib>

namespace platform {

void programming_error(std::string_view what) {
    // A string_view need not end in a null, so the precision bounds the read.
    std::fprintf(stderr, "programming error: %.*s\n", static_cast<int>(what.size()), what.data());
    std::fflush(stderr);
    std::abort();
}

std::vector<std::string> missing_wires(const std::vector<Wire>& wires) {
    std::vector<std::string> missing;
    for (const Wire& w : wires)
        if (!w.present) missing.emplace_back(w.name);
    return missing;
}

void require_wired(std::string_view scene, const std::vector<Wire>& wires) {
    const std::vector<std::string> missing = missing_wires(wires);
    if (missing.empty()) return;
    std::string message = "scene \"" + std::string(scene) + "\" is built without";
    // Absent A and B end the message with "built without A B".
    for (const std::string& name : missing) message += " " + name;
    programming_error(message);
}

}  // namespace platform
