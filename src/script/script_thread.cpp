// Script threads on fibers.
#include "script/script_thread.h"

#include <optional>

#include "base/exception_handle.h"
#include "script/context.h"
#include "script/fiber_table.h"
#include "script/text_script.h"

namespace vesqua::script {
namespace {

// Unregisters and deletes the interpreter however its thread ends.
class ThreadEnd {
 public:
  explicit ThreadEnd(TextScript* thread) : thread_(thread) {}
  ~ThreadEnd() { ReleaseThread(reinterpret_cast<intptr_t>(thread_)); }
  ThreadEnd(const ThreadEnd&) = delete;
  ThreadEnd& operator=(const ThreadEnd&) = delete;

  // Shared by the destructor and the fiber table's release callback, so both ways out unregister
  // before deleting and the registry keeps no pointer to a freed interpreter.
  static void ReleaseThread(intptr_t argument) {
    auto* thread = reinterpret_cast<TextScript*>(argument);
    UnregisterThread(thread);
    delete thread;
  }

 private:
  TextScript* thread_;
};

}  // namespace

bool StartScriptThread(TextScript* thread, const std::string* name) {
  FiberId fiber =
      FiberCreate(&ScriptThreadProc, reinterpret_cast<intptr_t>(thread), &ThreadEnd::ReleaseThread);
  if (fiber == kNoFiber) return false;
  thread->SetThreadFiber(fiber);
  ScriptContext& context = Context();
  // A name already in the registry now leads to the new thread.
  if (name && context.forks) (*context.forks)[*name] = thread;
  return true;
}

// Searches by pointer, since the entry is keyed by a name the caller doesn't pass; it stops at the
// first match because erasing invalidates the iterator.
void UnregisterThread(TextScript* thread) {
  ScriptContext& context = Context();
  if (!context.forks) return;
  for (auto it = context.forks->begin(); it != context.forks->end(); ++it) {
    if (it->second == thread) {
      context.forks->erase(it);
      return;
    }
  }
}

void ScriptThreadProc(intptr_t argument) {
  auto* thread = reinterpret_cast<TextScript*>(argument);
  // Declared before the error and the runs, so the interpreter outlives the report at the end.
  ThreadEnd end(thread);
  std::optional<base::ExceptionHandle> error;
  try {
    const std::optional<std::string>& start = thread->StartLabel();
    thread->RunWithInit(start ? start->c_str() : nullptr);
    if (std::optional<std::string> next = thread->ContinueLabel()) {
      // Reset before the second run so that the old label isn't left set; `next` holds its own
      // copy. A label set during that second run is not followed.
      thread->ContinueLabel().reset();
      thread->RunWithInit(next->c_str());
    }
  } catch (const base::ExceptionHandle& e) {
    error = e;
  }
  // Reported out of the handler: showing it may let frames pass.
  if (error && error->Type != 1) Host().ReportThreadError(*error);
}

}  // namespace vesqua::script
