#pragma once
// The log line every rewarded-video completion writes, in the shop and on the
// reward spin: "Closed rewarded from: <advertiser> -> Completed True|False".
#include <string>

namespace game {

[[nodiscard]] inline std::string closed_rewarded_line(bool completed, const std::string& advertiser) {
    return "Closed rewarded from: " + advertiser + " -> Completed " + (completed ? "True" : "False");
}

}  // namespace game
