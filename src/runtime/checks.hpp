#pragma once
// Programming errors: something the game's own code or scenes must provide is
// not there (a singleton not yet created, a scene object left unwired). Unlike
// outside input, which answers with a bool or an optional and a message, these
// have no caller that could recover, so the game stops at once with a message
// that names what is missing, instead of dereferencing null somewhere later.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Writes "programming error: WHAT" to standard error and aborts.
[[noreturn]] void programming_error(std::string_view what);

// `*p`, or a programming error naming `what` when `p` is null.
template <class T>
T& require(T* p, std::string_view what) {
    if (p == nullptr) programming_error(what);
    return *p;
}

// A scene's wiring check: the pointers its components need, each by the name
// the message gives it ("UiManager.card_panel").
struct Wire {
    std::string name;
    bool present;
};

// The names of the absent wires, in order.
[[nodiscard]] std::vector<std::string> missing_wires(const std::vector<Wire>& wires);

// A programming error naming `scene` and every absent wire, when any is absent.
void require_wired(std::string_view scene, const std::vector<Wire>& wires);

}  // namespace platform
