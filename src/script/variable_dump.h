// The variable dump "value.txt": every global integer, string and array in
// map order, as CP932 text with CR LF line ends.
#pragma once

#include <string>

#include "script/variables.h"

namespace vesqua::script {

// The dump of a map: "%NAME=%d", "$NAME=\"text\"", one "%NAME[i]=%d" or
// "$NAME[i]=\"text\"" per element (an element without text as ""); texts as
// they are (quotes not escaped); associative arrays are not written. Every
// line feed, also one inside a text, is written as CR LF.
std::string FormatVariableDump(const VariableMap& map);

// Writes the dump of the global variables to `path` (an engine path),
// replacing the file only when every byte was written. False when the file
// cannot be made; no message.
bool DumpGlobalVariables(const char* path);

}  // namespace vesqua::script
