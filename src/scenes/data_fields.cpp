/*
 * Reads single fields out of a JSON object and holds them to a type and a range. Each reader looks
 * its key up through one shared helper, which decides whether absence is an error, then tests the
 * value and writes the output last. A caller's default therefore survives both an absent optional
 * field and a failed read.
 */
#include "scenes/data_fields.hpp"

#include <cmath>
#include <sstream>

namespace scenes {

using nlohmann::json;

namespace {

// The field, or nullptr; `found` is false (and `error` set) for a required field that is missing.
const json* find_field(const json& obj, const char* key, const std::string& where, bool required, bool& found,
                       std::string& error) {
    auto it = obj.find(key);
    // An absent optional field counts as found, so a reader holding a null pointer can return
    // `found` as its answer: true for an optional field, false with the message set for a required
    // one.
    found = it != obj.end() || !required;
    if (!found) error = where + ": field \"" + key + "\" is missing";
    return it == obj.end() ? nullptr : &*it;
}

}  // namespace

std::string range_text(double lo, double hi) {
    std::ostringstream m;
    m << lo << " to " << hi;
    return m.str();
}

bool int_field(const json& obj, const char* key, const std::string& where, int lo, int hi, int& out,
               std::string& error, bool required) {
    bool found = false;
    const json* v = find_field(obj, key, where, required, found, error);
    if (!v) return found;
    // The type test comes first because get would throw on a string. A value such as 3.0 is stored
    // as a float and is refused.
    if (!v->is_number_integer() || v->get<long long>() < lo || v->get<long long>() > hi) {
        error = where + ": field \"" + key + "\" must be a whole number from " + range_text(lo, hi);
        return false;
    }
    out = v->get<int>();
    return true;
}

bool number_field(const json& obj, const char* key, const std::string& where, double lo, double hi, double& out,
                  std::string& error, bool required) {
    bool found = false;
    const json* v = find_field(obj, key, where, required, found, error);
    if (!v) return found;
    if (!v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() < lo || v->get<double>() > hi) {
        error = where + ": field \"" + key + "\" must be a number from " + range_text(lo, hi);
        return false;
    }
    out = v->get<double>();
    return true;
}

bool number_field(const json& obj, const char* key, const std::string& where, double lo, double hi, float& out,
                  std::string& error, bool required) {
    // Starts from the caller's value, so an absent optional field passes through the double
    // unchanged.
    double wide = out;
    if (!number_field(obj, key, where, lo, hi, wide, error, required)) return false;
    out = static_cast<float>(wide);
    return true;
}

}  // namespace scenes
