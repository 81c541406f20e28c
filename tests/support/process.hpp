#pragma once
// Runs the game's binary as a child process with a script on standard input.
#include <string>
#include <vector>

namespace testing_support {

struct ProcessResult {
    int exit_code = -1;  // -1 when killed by a signal
    std::string out;
    std::string err;
};

// Runs MB_BINARY with `args`, feeding `input` on standard input. `env` entries
// ("NAME=value") are added to the environment.
ProcessResult run_game(const std::vector<std::string>& args, const std::string& input = {},
                       const std::vector<std::string>& env = {});

// The same with any program (`program` is looked up in PATH when it has no slash).
ProcessResult run_program(const std::string& program, const std::vector<std::string>& args,
                          const std::string& input = {}, const std::vector<std::string>& env = {});

// Splits standard output into its JSON lines.
std::vector<std::string> lines(const std::string& text);

}  // namespace testing_support
