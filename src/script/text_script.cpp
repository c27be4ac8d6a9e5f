// The interpreter object: compile, labels and the script error path.
#include "script/text_script.h"

#include <cstdarg>
#include <cstdlib>

#include "base/exception_handle.h"
#include "base/utility.h"
#include "script/command_table.h"
#include "script/context.h"
#include "script/detail/label_map.h"
#include "script/detail/lexer.h"
#include "script/detail/open_blocks.h"

// Turns script text into a chain of command records and runs such chains. Compile resets the
// lexer, labels and open blocks, lets the parser work on this object, and closes the chain with a
// RETURN record. Labels wait in a pending list until the next record is appended, then all of them
// name that record. Errors raised while parsing are held until yyparse has returned, then leave
// Compile as an ExceptionHandle. ExecuteChain later follows the records, each one answering its
// successor.
int yyparse(vesqua::script::TextScript* script);

namespace vesqua::script {

TextScript::TextScript()
    : lexer_(new Lexer(this)), blocks_(new OpenBlocks), labels_(new LabelMap) {}

TextScript::~TextScript() {
  // A roll-back point taken here has nowhere to return to any more.
  ScriptContext& context = Context();
  // Another interpreter may own the roll-back point, so its frames are cleared only when this
  // object is the owner.
  if (context.subsnap.owner == this) {
    context.subsnap.owner = nullptr;
    context.subsnap.frames.clear();
  }
  // Records go first, while the rest of the interpreter still stands.
  while (base::TreeListNode* node = First()) {
    Remove(node);
    delete node;
  }
}

const std::string& TextScript::FileName() const {
  return lexer_->FileName();
}

int32_t TextScript::Line() const {
  return lexer_->Line();
}

ScriptCommand* TextScript::CreateCommand() {
  return new ScriptCommand(this, lexer_->Line());
}

void TextScript::ExecuteChain(ScriptCommand* first, ExprNode* argument) {
  for (ScriptCommand* record = first; record;) {
    // Execute answers the record to run next, which need not be the neighbour in the list; null
    // ends the loop.
    record = record->Execute(record->code == kCmdReturn ? argument : nullptr);
  }
}

intptr_t TextScript::OnEvent(int /*code*/, intptr_t /*arg1*/, intptr_t /*arg2*/) {
  return 0;
}

void TextScript::ThrowError(const std::string& message) {
  throw ScriptError2(message, lexer_->Line());
}

void ThrowScriptError(TextScript* script, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = base::FormatCut(size_t(-1) / 2, format, args);
  va_end(args);
  if (script) script->ThrowError(message);
  // Reached only without a script, since ThrowError does not return.
  throw ScriptError2(message, 0);
}

bool TextScript::HasLabel(std::string_view name) const {
  // The flag is needed because a pending label is stored with a null record; the pointer alone
  // cannot tell pending from undefined.
  bool found = false;
  labels_->Find(name, &found);
  return found;
}

ScriptCommand* TextScript::FindLabel(std::string_view name) const {
  bool found = false;
  return labels_->Find(name, &found);
}

void TextScript::DefineLabel(std::string_view name, ScriptCommand* target) {
  labels_->Define(name, target);
  // Moves on for a redefinition too, so a jump that kept its target looks it up again.
  ++label_generation_;
}

void TextScript::ForEachLabel(
    const std::function<void(std::string_view, ScriptCommand*)>& f) const {
  labels_->ForEach(f);
}

void TextScript::AddPendingLabel(std::string_view name) {
  std::string upper = UpperName(name);
  DefineLabel(upper, nullptr);
  pending_labels_.push_back(std::move(upper));
}

ScriptCommand* TextScript::BindPendingLabels(ScriptCommand* record) {
  // Two labels in front of one statement both get the same record. Each was defined as null
  // before, so this replaces the target.
  for (const std::string& name : pending_labels_) DefineLabel(name, record);
  pending_labels_.clear();
  Insert(nullptr, record);
  return record;
}

int TextScript::ScanTokens(std::string_view text, const char* file_name) {
  lexer_->Start(text, file_name);
  int count = 0;
  for (;;) {
    YYSTYPE value;
    YYLTYPE location{};
    int token = lexer_->NextToken(&value, &location);
    if (token == 0) return count;
    ++count;
    // No parser takes the tokens here, so the text a token carries is freed at once.
    if (TokenHasText(token)) std::free(value.text);
  }
}

void TextScript::RunParser() {
  parse_error_ = nullptr;
  int result = yyparse(this);
  // A stored error takes precedence over the parser's result, so its message is not replaced by
  // "syntax error". The member is emptied before the rethrow, as nothing after it runs.
  if (parse_error_) {
    std::exception_ptr error = parse_error_;
    parse_error_ = nullptr;
    std::rethrow_exception(error);
  }
  if (result != 0) ThrowError("syntax error");
}

int TextScript::Compile(std::string_view text, const char* file_name) {
  lexer_->Start(text, file_name);
  blocks_->count = 0;
  label_counter_ = 0;
  labels_->Clear();
  ++label_generation_;
  pending_labels_.clear();
  ScriptContext& context = Context();
  // The previous compiler is remembered so that a nested compilation can hand the place back; each
  // way out below restores it.
  TextScript* previous = context.compiling;
  context.compiling = this;
  try {
    RunParser();
    ScriptCommand* end = CreateCommand();
    end->code = kCmdReturn;
    // Labels at the very end of the text have no statement of their own and are bound to this
    // RETURN.
    BindPendingLabels(end);
  } catch (const ScriptError2& error) {
    context.compiling = previous;
    last_error_ = error;
    // The name is copied before ClearIncludes, because during an include FileName answers the
    // included file's name, which the error must report.
    std::string name = FileName();
    base::DebugPrintf("%s(%d): Compile Error: %s\n", name.c_str(), error.line,
                      error.message.c_str());
    lexer_->ClearIncludes();
    throw base::ExceptionHandle(name.c_str(), error.line)
        .Format(0, nullptr, "%s", error.message.c_str());
  } catch (...) {
    context.compiling = previous;
    lexer_->ClearIncludes();
    throw;
  }
  context.compiling = previous;
  return 0;
}

}  // namespace vesqua::script
