// Runs a script text as the outermost game run and tells how it ended: ""
// or "line N: message" for the error that ended it.
#pragma once

#include <string>

#include "base/exception_handle.h"
#include "game/game_script.h"
#include "script/script_text.h"

namespace vesqua::game::test {

inline std::string RunGameScript(const std::string& text, const char* name = "t.txt") {
  GameScript script;
  try {
    script.Compile(text, name);
    script.Run(nullptr);
  } catch (const base::ExceptionHandle& e) {
    return "line " + std::to_string(e.Line) + ": " + e.Message;
  }
  return "";
}

}  // namespace vesqua::game::test
