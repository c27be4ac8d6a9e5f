// Reading a whole file by engine path and telling why it failed: a file
// that is not there is not the same as one that cannot be read.
#pragma once

#include <string>
#include <string_view>

namespace vesqua::platform {

// Reads the whole file into *bytes. Answers 0, or the errno of the failure:
// ENOENT when no such file exists (nor the folders leading to it), EISDIR
// when the name is a folder, else what the open, the status or a read
// reported. *bytes is empty on a failure.
int ReadFileBytes(std::string_view engine_path, std::string* bytes);

}  // namespace vesqua::platform
