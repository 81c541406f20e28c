#pragma once
// The driver's `state` object, built from what the game shows.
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

// The named objects, labels and controls that the state and `tap` know.
[[nodiscard]] const std::vector<const char*>& named_ui_objects();
[[nodiscard]] const std::vector<const char*>& named_labels();
[[nodiscard]] const std::vector<const char*>& named_controls();

}  // namespace app
