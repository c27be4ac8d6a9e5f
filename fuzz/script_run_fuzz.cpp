// Fuzzes the run loops and the evaluator: arbitrary bytes are compiled and
// run as the outermost script, headless, within a budget of records,
// frames, nesting and memory (a script may loop or grow without end; that
// is its own doing, not a fault to find).
#include <cstdint>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#define VESQUA_FUZZ_HEAP_STATS 1
#endif
#endif

#include "base/exception_handle.h"
#include "script/command_table.h"
#include "script/context.h"
#include "script/fiber_table.h"
#include "script/script_exception.h"
#include "script_fuzz_support.h"

using namespace vesqua::script;

namespace {

constexpr int kMaxRecords = 20000;
constexpr int kMaxFrames = 2000;
constexpr int kMaxNesting = 16;
constexpr size_t kMaxText = 16 * 1024;
constexpr size_t kMaxHeap = size_t{64} << 20;
constexpr size_t kMaxInput = 2048;

struct Budget {
  int records = 0;
  int frames = 0;
  int nesting = 0;
  size_t heap_start = 0;
};

Budget* g_budget = nullptr;

// Ends the run: a roll-back request without a roll-back point (the base
// interpreter makes none) ends it at once, without copying the globals.
[[noreturn]] void Stop() {
  throw ScriptException{kRequestRollBack};
}

size_t HeapBytes() {
#if defined(VESQUA_FUZZ_HEAP_STATS)
  return __sanitizer_get_current_allocated_bytes();
#else
  return 0;
#endif
}

// A host that opens nothing and probes nothing, with a frame budget.
class FuzzHost : public vesqua::script::HeadlessHost {
 public:
  int WaitFrame() override {
    if (++g_budget->frames > kMaxFrames) Stop();
    return HeadlessHost::WaitFrame();
  }
  bool DiskFileExists(const std::string&) override { return false; }
  bool OpenUrl(const std::string&) override { return false; }
  void ReportThreadError(const vesqua::base::ExceptionHandle&) override {}
};

class BudgetCommand : public ScriptCommand {
 public:
  using ScriptCommand::ScriptCommand;
  ScriptCommand* Execute(ExprNode* argument) override {
    if (++g_budget->records > kMaxRecords) Stop();
    if (HeapBytes() > g_budget->heap_start + kMaxHeap) Stop();
    // Only assignments store texts: one too long ends the run.
    ExprNode* target = params ? params->value : nullptr;
    if (code == kCmdAssign && target && params->next && target->IsStringValued()) {
      try {
        if (EvalToString(params->next->value).size() > kMaxText) Stop();
      } catch (const ScriptError2&) {
      }
    }
    // Records run inside an expression ([command] values) nest on the
    // native stack; a script recursing so is stopped here.
    if (g_budget->nesting >= kMaxNesting) Stop();
    ++g_budget->nesting;
    struct Leave {
      ~Leave() { --g_budget->nesting; }
    } leave;
    return ScriptCommand::Execute(argument);
  }
};

class RunScript : public fuzz::FuzzScript {
 public:
  ScriptCommand* CreateCommand() override { return new BudgetCommand(this, Line()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::NullSink* sink = new fuzz::NullSink;
  vesqua::platform::SetDebugSink(sink);
  if (size > kMaxInput) size = kMaxInput;
  Budget budget;
  budget.heap_start = HeapBytes();
  g_budget = &budget;
  {
    FuzzHost host;
    Context().host = &host;
    FiberInit();
    RunScript script;
    try {
      script.Compile(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt");
      script.Run(nullptr);
    } catch (const vesqua::base::ExceptionHandle&) {
    }
    Context().Reset();
  }
  g_budget = nullptr;
  return 0;
}
