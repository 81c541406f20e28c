#pragma once
// The driver's `state` object, built from what the game shows.
#include <span>

#include <nlohmann/json.hpp>

#include "scenes/session.hpp"

namespace app {

// Where the previous `state` left the counters that report "since then".
struct StateCursor {
    std::size_t pulses = 0;
    int vibrations = 0;
    std::size_t urls = 0;
};

[[nodiscard]] nlohmann::ordered_json build_state(scenes::Session& session, StateCursor& cursor);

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
