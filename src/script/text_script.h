// The interpreter of one script file: its command list, the lexer and
// parser state of a compilation, the label map and the script error path.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/tree_list.h"
#include "script/call_frame.h"
#include "script/fiber_table.h"
#include "script/script_command.h"
#include "script/script_error.h"
#include "script/symbol.h"
#include "script/variables.h"

namespace vesqua::script {

class LabelMap;
class Lexer;
struct OpenBlocks;

// Event codes the interpreter is asked.
enum : int {
  // Before a return to the roll-back point: stop the sound channels, clear
  // the message windows, reset the sound-bank records. Arguments 0, 0.
  kEventRollBack = 0x5000,
  // arg1: the file name (const char*); answer: a new std::string* holding
  // the included text (the lexer takes and frees it), or 0 when missing.
  kEventIncludeText = 0x5001,
};

class TextScript : public base::TreeList {
 public:
  using ScriptError2 = script::ScriptError2;

  // Generated labels are numbered 0..kMaxLabelNumber.
  static constexpr int32_t kMaxLabelNumber = 0xFFFF;

  TextScript();
  // Deletes every command record (TreeList), then the rest.
  ~TextScript() override;

  // A new record for the parser, owned by the caller until appended; its
  // line is the lexer's current line. The game makes its own records.
  virtual ScriptCommand* CreateCommand();
  // The full run of one interpreter from the label's record (null: the
  // first record) with its INIT phase, requests and roll-backs. Answers a
  // RunResult. At depth 0 it also owns the run state: GETORDER table, fork
  // registry, exit request, search path and flags at the start; the FORK
  // threads and the global variables at the end. A script error leaves as
  // an ExceptionHandle naming the file and line; an orderly quit ends the
  // outermost run with 0.
  virtual int Run(const char* label);
  // A thread's run: the INIT phase, then from the label, with roll-backs;
  // results as Run (a reset or load request takes no SNAP snapshot here).
  // Every ExceptionHandle passes.
  virtual int RunWithInit(const char* label);
  // A subroutine run from the label (null: the first record); a RETURN
  // hands its value to `argument`. Answers 0 when the chain ended, 1 for a
  // reset or kill request, 2 for a load request, 0 for any other.
  virtual int Call(const char* label, ExprNode* argument);
  // Runs records from `first`, each handed `argument` when it is a RETURN
  // and none otherwise, until one answers none. Catches nothing.
  virtual void ExecuteChain(ScriptCommand* first, ExprNode* argument);
  // The event hook; the base interpreter answers 0 to every code (so it
  // cannot include files).
  virtual intptr_t OnEvent(int code, intptr_t arg1, intptr_t arg2);

  // Compiles `text` (kept by the caller; read up to its end or a NUL) and
  // appends its records and a final RETURN; answers 0. A compile error is
  // kept as LastError and raised as an ExceptionHandle naming the file
  // being read and the error's line; a syntax error likewise, without the
  // "Compile Error" trace line.
  int Compile(std::string_view text, const char* file_name);

  // Runs the lexer alone over `text` (kept by the caller): every token up
  // to the end of the input; answers how many were read. A lexical error
  // raises ScriptError2 as it stands (Compile would report it).
  int ScanTokens(std::string_view text, const char* file_name);

  // Labels (names as stored: upper case).
  // True when the name is defined or still pending.
  bool HasLabel(std::string_view name) const;
  // The record the label names; null when undefined or still pending.
  ScriptCommand* FindLabel(std::string_view name) const;
  // Replaces the target of a known name, else adds the name.
  void DefineLabel(std::string_view name, ScriptCommand* target);
  // Remembers an upper-cased copy for the next record and defines it as
  // pending, so a second definition is seen at once.
  void AddPendingLabel(std::string_view name);
  // Every pending label now names `record`, which is appended to the
  // command list and answered.
  ScriptCommand* BindPendingLabels(ScriptCommand* record);
  const std::vector<std::string>& PendingLabels() const { return pending_labels_; }
  // Every label with its record (null while pending), in no order.
  void ForEachLabel(const std::function<void(std::string_view, ScriptCommand*)>& f) const;
  // Moves on whenever a label is defined or the table emptied: a record
  // that keeps the target of its jump looks it up again when this moved.
  uint32_t LabelGeneration() const { return label_generation_; }

  // Calls a label as a callback with a prepared argument list, which the
  // call takes and frees: a frame {no return point, arguments} is pushed,
  // and however the call ends the frame list is cut back to what it was.
  int CallWithArgs(const char* label, ParamEntry* arguments, ExprNode* argument);

  // Thread fields (FORK and KILL): labels upper-cased, none when empty.
  std::optional<std::string>& StartLabel() { return start_label_; }
  std::optional<std::string>& ContinueLabel() { return continue_label_; }
  std::optional<std::string>& EndLabel() { return end_label_; }
  FiberId ThreadFiber() const { return fiber_; }
  void SetThreadFiber(FiberId fiber) { fiber_ = fiber; }

  // Raises ScriptError2 with the message at the lexer's current line.
  [[noreturn]] void ThrowError(const std::string& message);

  ScriptCommand* FirstCommand() const { return static_cast<ScriptCommand*>(First()); }
  ScriptCommand* LastCommand() const { return static_cast<ScriptCommand*>(Last()); }
  // The script file's name (while an include is read, that file's name).
  const std::string& FileName() const;
  // The lexer's line: where the statement being compiled stands (the line
  // new records get), or the last line read.
  int32_t Line() const;
  Lexer& GetLexer() { return *lexer_; }
  const ScriptError2& LastError() const { return last_error_; }
  void SetLastError(const ScriptError2& error) { last_error_ = error; }

  // The variables whose names do not begin with "@".
  VariableMap& Locals() { return locals_; }
  // Call frames, the last one innermost.
  std::vector<CallFrame>& Frames() { return frames_; }
  // 0 for the outermost interpreter; one started by another has its
  // starter's depth plus 1.
  int32_t Depth() const { return depth_; }
  void SetDepth(int32_t depth) { depth_ = depth; }
  // Where a return to the roll-back point goes on; null when none.
  ScriptCommand* ResumeCommand() const { return resume_; }
  void SetResumeCommand(ScriptCommand* record) { resume_ = record; }

  // Parser state, reset by Compile.
  OpenBlocks& Blocks() { return *blocks_; }
  int32_t& LabelCounter() { return label_counter_; }
  // The first error of a parse in progress; later ones are dropped.
  void SetParseError(std::exception_ptr error) {
    if (!parse_error_) parse_error_ = error;
  }
  bool HasParseError() const { return static_cast<bool>(parse_error_); }

 private:
  void RunParser();
  // The label's record ("0003" when it names none), or the first record.
  ScriptCommand* StartRecord(const char* label);
  void RunInitPhase();
  void MainLoop(ScriptCommand* record, ExprNode* argument);
  // Steps shared by Run and RunWithInit: start, requests, roll-backs.
  int RunGuarded(const char* label, bool take_snap, bool quiet_quit);
  // The "Runtime Error" trace line, then the ExceptionHandle.
  [[noreturn]] void RaiseRuntimeError(const ScriptError2& error);
  void EndOutermostRun();

  std::unique_ptr<Lexer> lexer_;
  std::vector<CallFrame> frames_;
  ScriptError2 last_error_;
  VariableMap locals_;
  int32_t depth_ = 0;
  ScriptCommand* resume_ = nullptr;
  std::optional<std::string> start_label_;
  std::optional<std::string> continue_label_;
  std::optional<std::string> end_label_;
  FiberId fiber_ = kNoFiber;
  std::unique_ptr<OpenBlocks> blocks_;
  int32_t label_counter_ = 0;
  std::unique_ptr<LabelMap> labels_;
  uint32_t label_generation_ = 1;
  std::vector<std::string> pending_labels_;
  std::exception_ptr parse_error_;
};

// Formats the message, then script->ThrowError; with no script, raises it
// at line 0.
[[noreturn]] void ThrowScriptError(TextScript* script, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

}  // namespace vesqua::script
