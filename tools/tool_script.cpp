// The tool's interpreter and script files.
#include "tool_script.h"

#include "base/archive/store.h"
#include "base/exception_handle.h"
#include "platform/host_file.h"
#include "platform/text_codec.h"
#include "script/context.h"
#include "script/script_text.h"
#include "tool.h"

namespace vesqua::tool {
namespace {

// The folder part of an engine path ("." when it has none) and the name.
void SplitPath(const std::string& path, std::string* folder, std::string* name) {
  size_t cut = std::string::npos;
  // Steps by whole characters because the second byte of a CP932 pair can equal '\\', which a
  // bytewise scan would take for a separator. The last separator wins: "a/b/c.txt" splits into
  // "a/b" and "c.txt", "/c.txt" into "/" and "c.txt".
  for (size_t i = 0; i < path.size(); i += platform::Cp932CharLength(path, i)) {
    if (path[i] == '/' || path[i] == '\\') cut = i;
  }
  *folder = cut == std::string::npos ? "." : cut == 0 ? "/" : path.substr(0, cut);
  *name = cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

intptr_t ToolScript::OnEvent(int code, intptr_t arg1, intptr_t /*arg2*/) {
  if (code != script::kEventIncludeText) return 0;
  const char* name = reinterpret_cast<const char*>(arg1);
  base::Archive* store = script::Context().script_store;
  // Zero means no text: no store is set, the name isn't in it, or the load below throws.
  if (!store || !base::FindDataFile(store, name, nullptr)) return 0;
  std::string text;
  try {
    text = script::LoadScriptText(name);
  } catch (const base::ExceptionHandle&) {
    return 0;
  }
  // The string outlives this call as a bare pointer in an integer; nothing here keeps or frees it.
  return reinterpret_cast<intptr_t>(new std::string(std::move(text)));
}

ScriptFile::~ScriptFile() {
  // Clears the global only if it still points at this store, so another object's registration
  // survives.
  if (script::Context().script_store == store_.get()) script::Context().script_store = nullptr;
}

bool ScriptFile::Open(const std::string& given) {
  std::string file = EngineText(given);
  std::string folder;
  std::string name;
  SplitPath(file, &folder, &name);
  if (!platform::FolderExists(folder)) {
    PrintError("vesqua-tool: no folder '" + folder + "'");
    return false;
  }
  store_ = base::AdoptRef(base::OpenArchiveFolder(folder.c_str()));
  // The context gets a raw pointer while store_ holds the reference, hence the destructor's reset.
  script::Context().script_store = store_.get();
  // Reports name FILE as it was given.
  std::string text;
  try {
    text = script::LoadScriptText(name.c_str());
  } catch (const base::ExceptionHandle& e) {
    base::ExceptionHandle named = e;
    // Keeps the caught Type and Ptr but replaces the message, since the load saw only the bare
    // name.
    named.Format(e.Type, e.Ptr, "Script: file not found '%s'", file.c_str());
    throw named;
  }
  script_.Compile(text, file.c_str());
  return true;
}

}  // namespace vesqua::tool
