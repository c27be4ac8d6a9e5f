// "script" commands: run a script headless with the base interpreter.
#include <cstdio>

#include "base/archive/store.h"
#include "base/exception_handle.h"
#include "platform/text_codec.h"
#include "script/context.h"
#include "script/fiber_table.h"
#include "script/headless_host.h"
#include "script/script_exception.h"
#include "script/script_text.h"
#include "script/text_script.h"
#include "script/variable_dump.h"
#include "tool.h"

namespace vesqua::tool {
namespace {

// The base interpreter with INCLUDE answered from the script store; a
// missing file gives no text, so the lexer reports it.
class ToolScript : public script::TextScript {
 public:
  intptr_t OnEvent(int code, intptr_t arg1, intptr_t /*arg2*/) override {
    if (code != script::kEventIncludeText) return 0;
    const char* name = reinterpret_cast<const char*>(arg1);
    base::Archive* store = script::Context().script_store;
    if (!store || !base::FindDataFile(store, name, nullptr)) return 0;
    std::string text;
    try {
      text = script::LoadScriptText(name);
    } catch (const base::ExceptionHandle&) {
      return 0;
    }
    return reinterpret_cast<intptr_t>(new std::string(std::move(text)));
  }
};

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

// The folder part of an engine path ("." when it has none) and the name.
void SplitPath(const std::string& path, std::string* folder, std::string* name) {
  size_t cut = std::string::npos;
  for (size_t i = 0; i < path.size(); i += platform::Cp932CharLength(path, i)) {
    if (path[i] == '/' || path[i] == '\\') cut = i;
  }
  *folder = cut == std::string::npos ? "." : cut == 0 ? "/" : path.substr(0, cut);
  *name = cut == std::string::npos ? path : path.substr(cut + 1);
}

// Undoes what the run set up in the script context, however it ends.
struct RunScope {
  ToolHost host;
  base::Ref<base::Archive> store;  // released after the context forgets it
  RunScope() { script::Context().host = &host; }
  ~RunScope() { script::Context().Reset(); }
};

int Run(const std::vector<std::string>& args) {
  std::string file = EngineText(args[0]);
  std::string folder;
  std::string name;
  SplitPath(file, &folder, &name);
  RunScope scope;
  if (!platform::FolderExists(folder)) {
    PrintError("vesqua-tool: no folder '" + folder + "'");
    return 1;
  }
  scope.store = base::AdoptRef(base::OpenArchiveFolder(folder.c_str()));
  script::Context().script_store = scope.store.get();
  // Reports name FILE as it was given.
  std::string text;
  try {
    text = script::LoadScriptText(name.c_str());
  } catch (const base::ExceptionHandle& e) {
    base::ExceptionHandle named = e;
    named.Format(e.Type, e.Ptr, "Script: file not found '%s'", file.c_str());
    throw named;
  }
  ToolScript script;
  script.Compile(text, file.c_str());
  script::FiberInit();
  int result = script.Run(nullptr);
  if (result != script::kRunEnded || !scope.host.have_dump) {
    PrintError("vesqua-tool: the script did not end normally");
    return 1;
  }
  const std::string& dump = scope.host.dump;
  size_t written = std::fwrite(dump.data(), 1, dump.size(), stdout);
  return written == dump.size() && std::fflush(stdout) == 0 ? 0 : 1;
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
