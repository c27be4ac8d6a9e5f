// vesqua-tool's entry: the table of every subsystem's commands.
#include <vector>

#include "tool.h"

namespace vesqua::tool {
std::span<const Command> StoreCommands();
std::span<const Command> SoundCommands();
}  // namespace vesqua::tool

int main(int argc, char** argv) {
  using namespace vesqua::tool;
  std::vector<Command> commands;
  for (std::span<const Command> family : {StoreCommands(), SoundCommands()}) {
    commands.insert(commands.end(), family.begin(), family.end());
  }
  return ToolMain(argc, argv, commands);
}
