// The run operations of the interpreter: Run, RunWithInit, Call, the INIT
// phase, the main loop, requests, roll-backs and the end of the outermost
// run.
#include "base/archive/store.h"
#include "base/exception_handle.h"
#include "base/utility.h"
#include "script/command_table.h"
#include "script/context.h"
#include "script/fiber_table.h"
#include "script/script_exception.h"
#include "script/snapshot.h"
#include "script/text_script.h"

namespace vesqua::script {
namespace {

// Makes an interpreter the current one of its fiber for the length of its
// Run and puts the fiber's previous one back however the run ends. Each
// fiber keeps its own (the table swaps them), so runs nested on different
// fibers never put back each other's.
class CurrentScope {
 public:
  explicit CurrentScope(TextScript* script)
      : current_(Context().fibers.Locals().script), previous_(current_) {
    current_ = script;
  }
  ~CurrentScope() { current_ = previous_; }
  CurrentScope(const CurrentScope&) = delete;
  CurrentScope& operator=(const CurrentScope&) = delete;

 private:
  TextScript*& current_;  // the running fiber's: the same fiber ends the run
  TextScript* previous_;
};

int CallResult(int32_t code) {
  if (code == kRequestReset || code == kRequestKill) return kRunReset;
  if (code == kRequestLoad) return kRunLoad;
  return kRunEnded;
}

}  // namespace

ScriptCommand* TextScript::StartRecord(const char* label) {
  if (!label) return FirstCommand();
  ScriptCommand* record = FindLabel(label);
  if (!record) ThrowScriptError(this, ScriptMessageText(kMsgLabelUndefined), label);
  return record;
}

void TextScript::RunInitPhase() {
  ScriptCommand* record = FirstCommand();
  while (record && record->code != kCmdInit) record = record->NextCommand();
  // Only the first INIT block runs; its INITEND is not executed.
  while (record && record->code != kCmdInitEnd) record = record->Execute(nullptr);
}

void TextScript::MainLoop(ScriptCommand* record, ExprNode* argument) {
  while (record) {
    if (record->code == kCmdInit) {
      // INIT blocks are skipped wherever they stand.
      ScriptCommand* end = record->NextCommand();
      while (end && end->code != kCmdInitEnd) end = end->NextCommand();
      record = end ? end->NextCommand() : nullptr;
      continue;
    }
    record = record->Execute(record->code == kCmdReturn ? argument : nullptr);
  }
}

void TextScript::RaiseRuntimeError(const ScriptError2& error) {
  last_error_ = error;
  std::string name = FileName();
  base::DebugPrintf("%s(%d): Runtime Error: %s\n", name.c_str(), error.line, error.message.c_str());
  throw base::ExceptionHandle(name.c_str(), error.line)
      .Format(0, nullptr, "%s", error.message.c_str());
}

int TextScript::RunGuarded(const char* label, bool take_snap, bool quiet_quit) {
  ScriptCommand* resume_at = nullptr;
  for (;;) {
    int32_t code = 0;
    try {
      ScriptCommand* start = resume_at;
      if (!start) {
        // The label first, so a missing one fails before anything runs.
        start = StartRecord(label);
        RunInitPhase();
      }
      MainLoop(start, nullptr);
      return kRunEnded;
    } catch (const ScriptError2& error) {
      RaiseRuntimeError(error);
    } catch (const ScriptException& request) {
      code = request.code;
    } catch (const base::ExceptionHandle& error) {
      if (error.Type == 1 && quiet_quit) return kRunEnded;
      throw;
    }
    // Out of the handler: a roll-back runs script code again, and script
    // code may switch fibers.
    switch (code) {
      case kRequestReset:
        if (take_snap) TakeSnap();
        return kRunReset;
      case kRequestLoad:
        if (take_snap) TakeSnap();
        return kRunLoad;
      case kRequestRollBack:
        resume_at = ReturnToRollBackPoint(this);
        if (!resume_at) return kRunEnded;
        continue;
      case kRequestKill: return kRunReset;
      default: return kRunEnded;
    }
  }
}

int TextScript::Run(const char* label) {
  ScriptContext& context = Context();
  if (depth_ == 0) {
    context.order.clear();
    context.forks = std::make_unique<std::map<std::string, TextScript*>>();
    context.exit_request = 0;
    context.exit_value = 0;
    base::ClearSearchPath();
    ClearScriptFlags();
  }
  ClearSubSnap();
  resume_ = nullptr;
  CurrentScope current(this);
  Host().AddScriptHistory(FileName());
  int result = RunGuarded(label, true, depth_ == 0);
  ClearSubSnap();
  resume_ = nullptr;
  if (depth_ == 0) EndOutermostRun();
  return result;
}

void TextScript::EndOutermostRun() {
  ScriptContext& context = Context();
  // Every named thread is killed and awaited, one after the other. A
  // thread whose fiber is gone (or was never made) is dropped at once, so
  // the wait always ends.
  while (context.forks && !context.forks->empty()) {
    auto first = context.forks->begin();
    std::string name = first->first;
    TextScript* thread = first->second;
    FiberId fiber = thread->ThreadFiber();
    // With fibers off no thread can ever take its turn.
    if (FiberState(fiber) != 0 && context.fibers.CurrentSlot() >= 0) {
      FiberSetState(fiber, FiberTable::kKill);
      while (FiberState(fiber) != 0) FiberYield();
    }
    // The thread's procedure removes its entry; one left behind goes here.
    auto left = context.forks->find(name);
    if (left != context.forks->end() && left->second == thread) context.forks->erase(left);
  }
  Host().BeforeGlobalsCleared();
  context.forks.reset();
  context.globals.Clear();
}

int TextScript::RunWithInit(const char* label) {
  ClearSubSnap();
  resume_ = nullptr;
  // A thread's reset or load (a kill passed on by a nested run) must not
  // overwrite the snapshot saves are written from.
  int result = RunGuarded(label, false, false);
  ClearSubSnap();
  resume_ = nullptr;
  return result;
}

int TextScript::Call(const char* label, ExprNode* argument) {
  int32_t code = 0;
  try {
    MainLoop(StartRecord(label), argument);
    return kRunEnded;
  } catch (const ScriptError2& error) {
    RaiseRuntimeError(error);
  } catch (const ScriptException& request) {
    code = request.code;
  }
  return CallResult(code);
}

int TextScript::CallWithArgs(const char* label, ParamEntry* arguments, ExprNode* argument) {
  // Cuts the frames back and frees the arguments however the call ends.
  class Frame {
   public:
    Frame(TextScript* script, ParamEntry* arguments)
        : script_(script), depth_(script->frames_.size()), arguments_(arguments) {
      script_->frames_.push_back(CallFrame{nullptr, arguments});
    }
    ~Frame() {
      if (script_->frames_.size() > depth_) script_->frames_.resize(depth_);
      // A roll-back point taken inside the callback keeps no frame of it.
      RollBackPoint& point = Context().subsnap;
      if (point.owner == script_ && point.frames.size() > depth_) point.frames.resize(depth_);
      FreeParamList(arguments_);
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

   private:
    TextScript* script_;
    size_t depth_;
    ParamEntry* arguments_;
  };
  Frame frame(this, arguments);
  return Call(label, argument);
}

}  // namespace vesqua::script
