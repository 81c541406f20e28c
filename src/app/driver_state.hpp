#pragma once
// The driver's `state` object, built from what the game shows.
#include <span>

#include <nlohmann/json.hpp>

#include "scenes/session.hpp"

namespace app {

// Where the previous `state` left the counters that report "since then".
struct StateCursor {
    std::uint64_t pulses = 0;
    int vibrations = 0;
    std::uint64_t urls = 0;
};

[[nodiscard]] nlohmann::ordered_json build_state(scenes::Session& session, StateCursor& cursor);

// One JSON line of output. Text that is not UTF-8 (a script's bytes, a damaged
// stored string) is printed with U+FFFD in place of each bad byte, never thrown on.
[[nodiscard]] std::string json_line(const nlohmann::ordered_json& j);

// What a name of the state stands for: a panel or group reported in `shown`,
// a text label (also in `labels`), a control (also in `screen.controls`), or
// a picture view (only in `pictures`).
enum class NameKind { object, label, control, picture };

struct NamedObject {
    const char* name;
    NameKind kind;
};

// Every object name the state knows, with its kind.
[[nodiscard]] std::span<const NamedObject> named_objects();

}  // namespace app
