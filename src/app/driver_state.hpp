#pragma once
// The driver's `state` object, built from what the game shows.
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

// The named objects, labels and controls that the state and `tap` know.
[[nodiscard]] const std::vector<const char*>& named_ui_objects();
[[nodiscard]] const std::vector<const char*>& named_labels();
[[nodiscard]] const std::vector<const char*>& named_controls();

}  // namespace app
