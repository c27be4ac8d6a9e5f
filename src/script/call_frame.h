// One entry of an interpreter's call-frame list, pushed by CALL.
#pragma once

namespace vesqua::script {

class ScriptCommand;
struct ParamEntry;

struct CallFrame {
  // The record after the CALL; null for a frame pushed for a callback or a
  // called script file (RETURN then ends the chain).
  ScriptCommand* return_to = nullptr;
  // The CALL's argument list (owned by whoever pushed the frame), or null.
  ParamEntry* arguments = nullptr;
};

}  // namespace vesqua::script
