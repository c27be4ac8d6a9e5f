// Reading script files from the script store.
#pragma once

#include <string>

namespace vesqua::script {

// The whole script file `name`, found in the script store (the script
// context's store) through the data-file search path. A missing or
// unreadable file, or no store, raises ExceptionHandle with source
// "script/scr_gui" and "Script: file not found '%s'". The bytes may hold a
// leading header; Compile skips it.
std::string LoadScriptText(const char* name);

}  // namespace vesqua::script
