#pragma once
// JSON text from outside (configuration, data files, the promotion feed, a
// recording's header), parsed without exceptions and with its arrays and
// objects nested at most kJsonDepth deep. The depth is checked while parsing:
// a deeper text is refused before any deep value exists, so nothing that walks
// a value recursively (writing it out, comparing it, copying it) meets one.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "devices/limits.hpp"

namespace platform {

// The value, or nullopt with "not valid JSON" or the depth limit in `error`.
template <class Json = nlohmann::json>
[[nodiscard]] std::optional<Json> parse_json(std::string_view text, std::string& error) {
    using Event = typename Json::parse_event_t;
    bool too_deep = false;
    // The top level opens at depth 0; once too deep, every value is dropped.
    auto within_depth = [&too_deep](int depth, Event event, Json&) {
        if ((event == Event::object_start || event == Event::array_start) && depth >= kJsonDepth) too_deep = true;
        return !too_deep;
    };
    Json j = Json::parse(text, within_depth, false);
    if (too_deep) {
        error = "nested deeper than " + std::to_string(kJsonDepth) + " levels, the limit for JSON";
        return std::nullopt;
    }
    if (j.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    return j;
}

}  // namespace platform
