// The program's entry: the single-instance guard, the game window's
// start-up and run, the box of an error that reached it, and the restart
// in another screen mode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vesqua::app {

// WinMain: answers the exit code (0, or 1 when an error reached it or the
// run gave up); a second instance answers 0 at once. When the game asked
// for another screen mode the program starts itself again instead of
// returning.
int WinMain(int argc, char** argv);

// The guard's name for an executable path (CP932): every single-byte '\'
// becomes '/', double-byte characters stay whole.
std::string InstanceName(std::string_view executable_cp932);

// The restarted program's arguments: the program name, every argument but
// the screen modes (-c, -C), then "-c<mode>".
std::vector<std::string> RestartArguments(const std::string& program,
                                          const std::vector<std::string>& arguments, int32_t mode);

}  // namespace vesqua::app
