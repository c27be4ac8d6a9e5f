// Process-wide state of the script subsystem, held in one object with a
// reset so that tests start from the same state.
#pragma once

#include <memory>

#include "base/archive/archive.h"
#include "script/symbol.h"

namespace vesqua::script {

class TextScript;

struct ScriptContext {
  // The store scripts and their includes are read from (not owned); set by
  // start-up, null until then.
  base::Archive* script_store = nullptr;
  // The interpreter being compiled (for the parser's error reports).
  TextScript* compiling = nullptr;
  // The symbol tables, made on first use (IdentifierTable, ParamNameTable).
  std::unique_ptr<SymbolTable> identifiers;
  std::unique_ptr<SymbolTable> param_names;

  // Frees the symbol tables and forgets the store and the interpreter.
  void Reset();
};

// The process-wide script state (main thread only). Never destroyed, so
// records freed at exit still find their tables.
ScriptContext& Context();

}  // namespace vesqua::script
