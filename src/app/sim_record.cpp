/*
 * Turns level records into JSON lines and back, checking the fields it reads. record_line writes
 * the whole-number members through the tables kCounts and kTail, and read_record walks the same
 * tables, so one table entry covers both directions. read_records splits a text into lines and
 * gives up at the first bad one. The strategy and the ads flag are written to each line but not
 * read back.
 */
#include "app/sim_record.hpp"

#include <ostream>
#include <span>
#include <sstream>
#include <type_traits>
#include <variant>

#include <nlohmann/json.hpp>

namespace app {

namespace {

using nlohmann::ordered_json;

// The whole-number members of a line, in the order written: counts and coins
// (the times, the flags and the fight list are written on their own).
struct WholeField {
    const char* name;
    // Points to an int or a long long member, so one table can hold both kinds; get and set visit
    // whichever it is.
    std::variant<int LevelRecord::*, long long LevelRecord::*> member;

    [[nodiscard]] long long get(const LevelRecord& r) const {
        return std::visit([&](auto m) { return static_cast<long long>(r.*m); }, member);
    }
    // r.*m has a reference type, which must be stripped before the value can be cast to the
    // member's own type.
    void set(LevelRecord& r, long long v) const {
        std::visit([&](auto m) { r.*m = static_cast<std::remove_reference_t<decltype(r.*m)>>(v); }, member);
    }
};

// A member added here is written by record_line and from then on required by read_record, so files
// written without it are refused.
const WholeField kCounts[] = {
    {"purchases", &LevelRecord::purchases},         {"merges", &LevelRecord::merges},
    {"sells", &LevelRecord::sells},                 {"upgrades", &LevelRecord::upgrades},
    {"videos", &LevelRecord::videos},               {"coins_start", &LevelRecord::coins_start},
    {"cheaper_price", &LevelRecord::cheaper_price}, {"strongest_melee", &LevelRecord::top_melee},
    {"strongest_archer", &LevelRecord::top_archer},
};
// Kept apart from kCounts because record_line writes "locked" and "fight_seconds" between the two
// groups.
const WholeField kTail[] = {
    {"earned", &LevelRecord::earned}, {"coins_left", &LevelRecord::coins_left}, {"enemies", &LevelRecord::enemies}};

// A missing key and a number of the wrong kind are refused alike: 3 passes, but 3.0 does not, as
// the library holds it as floating point. On failure out is left as it was.
bool read_whole(const ordered_json& j, const char* key, long long& out, std::string& why) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) {
        why = std::string("\"") + key + "\" must be a whole number";
        return false;
    }
    out = it->get<long long>();
    return true;
}

bool read_bool(const ordered_json& j, const char* key, bool& out, std::string& why) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_boolean()) {
        why = std::string("\"") + key + "\" must be true or false";
        return false;
    }
    out = it->get<bool>();
    return true;
}

// Takes whole numbers as well as fractions, so 12 is read as 12.0.
bool read_seconds(const ordered_json& j, const char* key, double& out, std::string& why) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number() || it->get<double>() < 0) {
        why = std::string("\"") + key + "\" must be seconds, 0 or more";
        return false;
    }
    out = it->get<double>();
    return true;
}

// On false, why tells the first thing wrong and r may be half filled, so the caller has to drop
// it.
bool read_record(const ordered_json& j, LevelRecord& r, std::string& why) {
    if (!j.is_object()) {
        why = "not a JSON object";
        return false;
    }
    // level and seed are range-checked in these wide locals before they are converted; v carries
    // each table value in turn.
    long long level = 0, seed = 0, fights = 0, v = 0;
    bool won_first = false;
    if (!read_whole(j, "level", level, why) || !read_whole(j, "seed", seed, why) ||
        !read_whole(j, "fights", fights, why) || !read_bool(j, "won", r.won, why) ||
        !read_bool(j, "won_first", won_first, why) || !read_seconds(j, "game_seconds", r.game_seconds, why) ||
        !read_seconds(j, "handling_seconds", r.handling_seconds, why))
        return false;
    if (level < 1 || seed < 0) {
        why = "\"level\" must be 1 or more and \"seed\" 0 or more";
        return false;
    }
    r.level = static_cast<int>(level);
    r.seed = static_cast<std::uint64_t>(seed);
    // Spans let one loop run over two arrays of different lengths.
    for (std::span<const WholeField> fields : {std::span<const WholeField>(kCounts), std::span<const WholeField>(kTail)})
        for (const WholeField& f : fields) {
            if (!read_whole(j, f.name, v, why)) return false;
            f.set(r, v);
        }
    if (!read_bool(j, "locked", r.locked, why)) return false;
    // The count serves as a cross-check on the list: "fights" of 3 with two entries is refused.
    const auto list = j.find("fight_seconds");
    if (list == j.end() || !list->is_array() || static_cast<long long>(list->size()) != fights) {
        why = "\"fight_seconds\" must list \"fights\" fights";
        return false;
    }
    for (const auto& f : *list) {
        if (!f.is_number() || f.get<double>() < 0) {
            why = "\"fight_seconds\" must hold seconds, 0 or more";
            return false;
        }
        // Appends, so r must arrive with an empty list; read_records passes a new record for each
        // line.
        r.fight_seconds.push_back(f.get<double>());
    }
    // Has to come after won and the fight list are filled, because the record itself is asked for
    // the answer to compare with.
    if (won_first != r.won_first()) {
        why = "\"won_first\" must say whether the level was won in one fight";
        return false;
    }
    return true;
}

}  // namespace

std::string record_line(const LevelRecord& r, const SimOptions& options) {
    // The ordered type keeps keys in the order they are assigned; the library's default object
    // would sort them by name.
    ordered_json j;
    j["level"] = r.level;
    j["seed"] = r.seed;
    j["strategy"] = strategy_name(options.strategy);
    j["ads"] = options.ads;
    j["fights"] = r.fights();
    j["won"] = r.won;
    j["won_first"] = r.won_first();
    j["game_seconds"] = r.game_seconds;
    j["handling_seconds"] = r.handling_seconds;
    for (const WholeField& f : kCounts) j[f.name] = f.get(r);
    j["locked"] = r.locked;
    j["fight_seconds"] = r.fight_seconds;
    for (const WholeField& f : kTail) j[f.name] = f.get(r);
    // Without an indent argument dump puts no line breaks in its output, and breaks inside strings
    // are escaped, so a record stays on one line.
    return j.dump();
}

void write_records(std::ostream& out, const std::vector<LevelRecord>& records, const SimOptions& options) {
    for (const LevelRecord& r : records) out << record_line(r, options) << '\n';
}

// All or nothing: a bad tenth line also discards the nine before it. Text with no lines gives an
// empty list, not an error.
std::optional<std::vector<LevelRecord>> read_records(const std::string& text, std::string& error) {
    std::vector<LevelRecord> records;
    std::istringstream in(text);
    std::string line;
    // Blank lines are counted too, so the number in the message matches the line in the text.
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        // The last argument turns exceptions off: a malformed line gives a discarded value,
        // reported with the "not JSON" set below.
        const ordered_json j = ordered_json::parse(line, nullptr, false);
        LevelRecord r;
        std::string why = "not JSON";
        if (j.is_discarded() || !read_record(j, r, why)) {
            error = "record line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        }
        records.push_back(std::move(r));
    }
    return records;
}

}  // namespace app
