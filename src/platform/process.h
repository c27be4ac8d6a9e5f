// The running program itself: where its executable lies, the current folder,
// and starting the same executable again in place of this process.
#pragma once

#include <string>
#include <vector>

namespace vesqua::platform {

// The host path (UTF-8) of the running executable; empty when the system
// does not tell.
std::string ExecutablePath();

// Makes a host folder the current folder; false when it cannot be entered.
bool SetCurrentFolder(const std::string& host_path);

// Replaces this process with the executable at `host_path` run with `argv`
// (argv[0] included; UTF-8). Only returns, with false, when that failed.
// Descriptors opened with close-on-exec do not pass.
bool ExecuteInPlace(const std::string& host_path, const std::vector<std::string>& argv);

}  // namespace vesqua::platform
