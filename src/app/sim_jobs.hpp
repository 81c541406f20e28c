#pragma once
// Several seeds of the simulator at once: each seed is played by a worker
// process of this same binary (`sim --worker`), at most `jobs` at a time, and
// its records are read back from the worker's output. A seed's play does not
// depend on what else runs, so any number of jobs gives the same records.
#include <string>
#include <vector>

#include "app/sim.hpp"
#include "scenes/session.hpp"

namespace app {

// The command line of the worker that plays `seed`.
[[nodiscard]] std::vector<std::string> worker_args(const SimOptions& options, const scenes::SessionOptions& session,
                                                   std::uint64_t seed);

// Records of every seed, in seed order; false with a message if a worker could
// not start, failed, or printed what is not a record.
bool run_workers(const SimOptions& options, const scenes::SessionOptions& session,
                 std::vector<std::vector<LevelRecord>>& seeds, std::string& error);

}  // namespace app
