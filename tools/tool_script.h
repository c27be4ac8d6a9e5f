// What the script-running commands share: the base interpreter with INCLUDE
// answered from the script store, and a run of a script file given on the
// command line (its folder the script store).
#pragma once

#include <string>

#include "base/archive/archive.h"
#include "base/ref.h"
#include "script/text_script.h"

namespace vesqua::tool {

// The base interpreter with INCLUDE answered from the script store; a
// missing file gives no text, so the lexer reports it.
class ToolScript : public script::TextScript {
 public:
  intptr_t OnEvent(int code, intptr_t arg1, intptr_t arg2) override;
};

// A script file named on the command line: its folder becomes the script
// store, its text is loaded and compiled. Forgets the store when it goes.
class ScriptFile {
 public:
  ScriptFile() = default;
  ~ScriptFile();
  ScriptFile(const ScriptFile&) = delete;
  ScriptFile& operator=(const ScriptFile&) = delete;

  // `file` as given (UTF-8). False, with a message on stderr, when its
  // folder does not exist; a missing file raises the error
  // "Script: file not found '%s'"; a compile error raises its own.
  bool Open(const std::string& file);
  ToolScript& script() { return script_; }

 private:
  base::Ref<base::Archive> store_;
  ToolScript script_;
};

}  // namespace vesqua::tool
