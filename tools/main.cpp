// vesqua-tool's entry: the table of every subsystem's commands.
#include <vector>

#include "tool.h"

int main(int argc, char** argv) {
  std::vector<vesqua::tool::Command> commands;
  return vesqua::tool::ToolMain(argc, argv, commands);
}
