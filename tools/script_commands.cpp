// "script" commands: run a script headless with the base interpreter.
#include <cstdio>

#include "script/context.h"
#include "script/fiber_table.h"
#include "script/headless_host.h"
#include "script/script_exception.h"
#include "script/variable_dump.h"
#include "tool.h"
#include "tool_script.h"

namespace vesqua::tool {
namespace {

// Keeps the dump of the globals taken just before the run clears them.
class ToolHost : public script::HeadlessHost {
 public:
  void BeforeGlobalsCleared() override {
    dump = script::FormatVariableDump(script::Context().globals);
    have_dump = true;
  }
  std::string dump;
  bool have_dump = false;
};

int RunScript(const std::string& name) {
  ToolHost host;
  script::Context().host = &host;
  ScriptFile file;
  if (!file.Open(name)) return 1;
  ToolScript& script = file.script();
  script::FiberInit();
  int result = script.Run(nullptr);
  if (result != script::kRunEnded || !host.have_dump) {
    PrintError("vesqua-tool: the script did not end normally");
    return 1;
  }
  const std::string& dump = host.dump;
  size_t written = std::fwrite(dump.data(), 1, dump.size(), stdout);
  return written == dump.size() && std::fflush(stdout) == 0 ? 0 : 1;
}

// The script context goes back to its start state however the run ends.
int Run(const std::vector<std::string>& args) {
  return RunThenReset([&] { return RunScript(args[0]); }, [] { script::Context().Reset(); });
}

const Command kScriptCommands[] = {
    {"script", "run", "FILE",
     "compiles and runs FILE headless (its folder is the script store) and writes the global "
     "variables as value.txt holds them to stdout",
     1, 1, Run},
};

}  // namespace

std::span<const Command> ScriptCommands() {
  return kScriptCommands;
}

}  // namespace vesqua::tool
