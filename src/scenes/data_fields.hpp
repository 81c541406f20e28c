#pragma once
// One field of a data file's entry, read and checked: a missing field (when
// required), a wrong type or a value out of range answers false with a message
// that names the entry (`where`: the file and the entry) and the field.
#include <nlohmann/json.hpp>
#include <string>

namespace scenes {

[[nodiscard]] bool int_field(const nlohmann::json& obj, const char* key, const std::string& where, int lo, int hi,
                             int& out, std::string& error, bool required = true);
[[nodiscard]] bool number_field(const nlohmann::json& obj, const char* key, const std::string& where, double lo,
                                double hi, double& out, std::string& error, bool required = true);
// The same, kept as a float (times and places of the unit and level tables).
[[nodiscard]] bool number_field(const nlohmann::json& obj, const char* key, const std::string& where, double lo,
                                double hi, float& out, std::string& error, bool required = true);

// "lo to hi", as the messages write a range.
[[nodiscard]] std::string range_text(double lo, double hi);

}  // namespace scenes
