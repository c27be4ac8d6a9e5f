// The nesting limit of expression evaluation, counted per fiber.
#pragma once

#include <cstdint>

#include "script/context.h"
#include "script/script_command.h"

namespace vesqua::script {

// Trees nest deeper than this only when written so on purpose (a chain of
// thousands of operands); the limit keeps their evaluation well inside a
// thread's stack.
constexpr int32_t kMaxEvalDepth = 1000;

// One level of nested evaluation for the length of a scope; raises a
// script error at the command's line past the limit.
class EvalDepth {
 public:
  explicit EvalDepth(const ScriptCommand& command) : depth_(Context().fibers.Locals().eval_depth) {
    if (depth_ >= kMaxEvalDepth) command.Fail("式の入れ子が深すぎます。(%d)", kMaxEvalDepth);
    ++depth_;
  }
  ~EvalDepth() { --depth_; }
  EvalDepth(const EvalDepth&) = delete;
  EvalDepth& operator=(const EvalDepth&) = delete;

 private:
  int32_t& depth_;  // the running fiber's: the same fiber leaves the scope
};

}  // namespace vesqua::script
