// Reading script files from the script store.
#include "script/script_text.h"

#include "base/archive/store.h"
#include "base/exception_handle.h"
#include "script/context.h"

namespace vesqua::script {
namespace {

// Resolves a script name to a stored file and returns its text; a failed lookup or load ends in
// the same not-found error.
[[noreturn]] void NotFound(const char* name) {
  throw base::ExceptionHandle("script/scr_gui", __LINE__)
      .Format(0, nullptr, "Script: file not found '%s'", name);
}

}  // namespace

std::string LoadScriptText(const char* name) {
  if (!name) name = "";
  base::Archive* store = Context().script_store;
  std::string found;
  if (!store || !base::FindDataFile(store, name, &found)) NotFound(name);
  base::Block text;
  try {
    text = base::LoadArchiveText(store, found.c_str());
  } catch (const base::ExceptionHandle&) {
    text = base::Block();
  }
  if (!text) NotFound(name);
  // Drops the block's last byte; the test keeps a size of 0 from going below zero.
  return std::string(text.chars(), text.size() > 0 ? text.size() - 1 : 0);
}

}  // namespace vesqua::script
