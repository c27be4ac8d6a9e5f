// Running a helper program to its end: started from an argument vector
// (never through a shell), its output collected.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vesqua::platform {

struct ProgramResult {
  int exit_code = -1;  // -1 when it did not exit normally
  std::string out;     // what it wrote to its standard output
};

// Runs argv[0] (looked up on PATH) with the arguments (UTF-8), its input
// empty and its errors discarded, and waits for it. None when it could not
// be started.
std::optional<ProgramResult> RunProgram(const std::vector<std::string>& argv);

}  // namespace vesqua::platform
