// vesqua-tool's entry: the table of every subsystem's commands. Each
// tools/<family>_commands.cpp exports <Family>Commands(); the build lists
// them in command_families.inc.
#include <vector>

#include "tool.h"

namespace vesqua::tool {
#define VESQUA_COMMAND_FAMILY(name) std::span<const Command> name##Commands();
#include "command_families.inc"
#undef VESQUA_COMMAND_FAMILY
}  // namespace vesqua::tool

int main(int argc, char** argv) {
  using namespace vesqua::tool;
  std::vector<Command> commands;
#define VESQUA_COMMAND_FAMILY(name)           \
  for (const Command& c : name##Commands()) { \
    commands.push_back(c);                    \
  }
#include "command_families.inc"
#undef VESQUA_COMMAND_FAMILY
  return ToolMain(argc, argv, commands);
}
