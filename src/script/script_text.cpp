// Reading script files from the script store.
#include "script/script_text.h"

#include <cstdlib>

#include "base/archive/store.h"
#include "base/exception_handle.h"
#include "script/context.h"

namespace vesqua::script {
namespace {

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
  char* text = nullptr;
  uint32_t size = 0;
  try {
    text = base::LoadArchiveText(store, found.c_str(), nullptr, 0, &size);
  } catch (const base::ExceptionHandle&) {
    text = nullptr;
  }
  if (!text) NotFound(name);
  std::string bytes(text, size > 0 ? size - 1 : 0);
  std::free(text);
  return bytes;
}

}  // namespace vesqua::script
