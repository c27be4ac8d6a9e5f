// FORK and KILL: script threads on fibers of their own, found by name in
// the fork registry.
#include <memory>
#include <optional>
#include <string>

#include "base/utility.h"
#include "game/command_dispatch.h"
#include "game/game_command.h"
#include "game/game_script.h"
#include "script/command_table.h"
#include "script/context.h"
#include "script/fiber_table.h"
#include "script/script_text.h"
#include "script/script_thread.h"
#include "script/symbol.h"

namespace vesqua::game {
namespace {

constexpr int32_t kKillState = 3;

// A label upper-cased; none when absent or when it begins with '*' (the
// first record).
std::optional<std::string> LabelParam(GameCommand& c, const char* name) {
  std::string label;
  if (!c.GetParamString(name, &label) || label.empty() || label[0] == '*') return std::nullopt;
  return script::UpperName(label);
}

// A thread of SRC (default: this script's file) one level deeper. A name
// that runs already makes nothing; without a free fiber the interpreter
// goes again (a debug line) and the script goes on.
script::ScriptCommand* Fork(GameCommand& c, GameScene&, script::ExprNode*) {
  std::string name;
  const bool named = c.GetParamString("NAME", &name);
  const auto& forks = script::Context().forks;
  if (named && forks && forks->count(name)) return c.NextCommand();
  std::string src;
  if (!c.GetParamString("SRC", &src)) src = c.Script()->FileName();
  const std::string text = script::LoadScriptText(src.c_str());
  auto thread = std::make_unique<GameScript>();
  thread->SetDepth(c.Script()->Depth() + 1);
  thread->Compile(text, src.c_str());
  thread->StartLabel() = LabelParam(c, "LABEL");
  thread->EndLabel() = LabelParam(c, "ENDLABEL");
  if (script::StartScriptThread(thread.get(), named ? &name : nullptr)) {
    thread.release();  // the thread's now
  } else {
    base::DebugPrintf("FORK: no free thread for %s\n", src.c_str());
  }
  return c.NextCommand();
}

// The registered thread of NAME, or without NAME this very thread; null
// when there is none.
script::TextScript* KillTarget(GameCommand& c, const std::string* name) {
  const auto& forks = script::Context().forks;
  if (!forks) return nullptr;
  if (name) {
    auto it = forks->find(*name);
    return it == forks->end() ? nullptr : it->second;
  }
  for (const auto& [n, thread] : *forks) {
    if (thread == c.Script()) return thread;
  }
  return nullptr;
}

// The thread ends at its next frame wait, then runs its end label. WAIT
// (with NAME) waits frame by frame until it is gone; else one frame passes.
script::ScriptCommand* Kill(GameCommand& c, GameScene&, script::ExprNode*) {
  const int32_t wait = c.GetParamIntDefault("WAIT", 0);
  std::string name;
  const bool named = c.GetParamString("NAME", &name);
  script::TextScript* thread = KillTarget(c, named ? &name : nullptr);
  if (!thread) return c.NextCommand();
  if (thread->EndLabel()) {
    thread->ContinueLabel() = thread->EndLabel();
    thread->EndLabel().reset();
  }
  const script::FiberId fiber = thread->ThreadFiber();
  script::FiberSetState(fiber, kKillState);
  if (named && wait != 0) {
    while (script::FiberState(fiber) != 0) script::Host().WaitFrame();
  } else {
    script::Host().WaitFrame();
  }
  return c.NextCommand();
}

constexpr GameCommandRow kCommandRows[] = {
    {"FORK", script::kCmdFork, kAnySubCommand, Fork},
    {"KILL", script::kCmdKill, kAnySubCommand, Kill},
};

}  // namespace

CommandFamily ThreadFamily() {
  return {"FORK", kCommandRows, {}};
}

}  // namespace vesqua::game
