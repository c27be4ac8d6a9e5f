// Process-wide state of the script subsystem, held in one object with a
// reset so that tests start from the same state.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/archive/archive.h"
#include "script/fiber_table.h"
#include "script/headless_host.h"
#include "script/script_flags.h"
#include "script/snapshot.h"
#include "script/symbol.h"
#include "script/variables.h"

namespace vesqua::script {

class TextScript;

// Moves on whenever a variable map changes shape (a record added or taken
// out, a map emptied or replaced), so a resolution remembered under an
// older value is looked up again. It never goes back, not even when the
// context is reset, so no remembered value can come to match again.
struct ShapeCounter {
  uint64_t value = 1;

  ShapeCounter() = default;
  ShapeCounter(const ShapeCounter&) = delete;
  ShapeCounter& operator=(const ShapeCounter&) = delete;
  ShapeCounter& operator=(ShapeCounter&& other) noexcept {
    value = (value > other.value ? value : other.value) + 1;
    return *this;
  }
};

struct ScriptContext {
  // First, so that a reset drops the threads while everything they hold
  // still stands. Each fiber keeps its own current interpreter and
  // evaluation depth (FiberLocals).
  FiberTable fibers;

  // The store scripts and their includes are read from (not owned); set by
  // start-up, null until then.
  base::Archive* script_store = nullptr;
  // The interpreter being compiled (for the parser's error reports).
  TextScript* compiling = nullptr;
  // The symbol tables, made on first use (IdentifierTable, ParamNameTable).
  std::unique_ptr<SymbolTable> identifiers;
  std::unique_ptr<SymbolTable> param_names;

  // The host (not owned); null means the headless one below.
  ScriptHost* host = nullptr;
  HeadlessHost headless_host;

  ShapeCounter shapes;
  // Every variable whose name begins with "@".
  VariableMap globals;
  ScriptFlags flags;
  Snapshot snap;
  RollBackPoint subsnap;
  // GETORDER's table, made by SYSTEM RANDOMORDER (at most 256 entries).
  std::vector<int32_t> order;

  // Set by EXIT (1) and SYSTEM SCREEN (2); read after the main script.
  int32_t exit_request = 0;
  // EXIT's code, or the value of a RETURN outside any CALL.
  int32_t exit_value = 0;
  // Threads started with a NAME, by name; made by the outermost Run and
  // gone at its end (null outside it). The interpreters are the threads'.
  std::unique_ptr<std::map<std::string, TextScript*>> forks;

  ScriptHost& GetHost() { return host ? *host : headless_host; }

  // The start state: the threads are dropped (their interpreters deleted),
  // every table emptied, the symbol tables freed; the store, the host and
  // the interpreters are forgotten. Main fiber only.
  void Reset() { *this = ScriptContext(); }
};

// The process-wide script state (main thread only). Never destroyed, so
// records freed at exit still find their tables. Inline: the evaluator
// asks for it at every step.
inline ScriptContext& Context() {
  static ScriptContext* context = new ScriptContext;
  return *context;
}

// The host of the context.
inline ScriptHost& Host() {
  return Context().GetHost();
}

// The interpreter whose Run is innermost on the running fiber (the debug
// dialog shows its locals); null when none runs there.
inline TextScript* CurrentScript() {
  return Context().fibers.Locals().script;
}

}  // namespace vesqua::script
