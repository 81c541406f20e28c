#pragma once
// The records' one written form: a JSON object a line, a level of a seed
// each. Workers hand their records to the parent in it, `sim --json FILE`
// writes it, and scripts/balance_targets.py reads it; the table and the chart
// are drawn from the records read back, so all of them show the same play.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/sim.hpp"

namespace app {

// One record as its line (no newline). The strategy and whether ads were on
// are the options', written into every line so a file says how it was played.
[[nodiscard]] std::string record_line(const LevelRecord& r, const SimOptions& options);
void write_records(std::ostream& out, const std::vector<LevelRecord>& records, const SimOptions& options);

// Records back from their lines; nullopt with a message naming the line and
// the field on anything else (blank lines are skipped).
[[nodiscard]] std::optional<std::vector<LevelRecord>> read_records(const std::string& text, std::string& error);

}  // namespace app
