// Helpers of the interpreter tests.
#include "interp_test_util.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "base/exception_handle.h"
#include "script/command_table.h"
#include "script/fiber_table.h"
#include "script/script_exception.h"
#include "script/script_thread.h"
#include "script/snapshot.h"
#include "script/text_script.h"

namespace vesqua::script::test {

// Drives the interpreter without a game: the host answers input and dialogs from preset fields and
// records what scripts ask of it, while the test interpreter creates records that can fork, kill,
// call files and take snapshots. A spawned interpreter is compiled first, then either handed to a
// fiber or run to its end inside the calling statement. Both sides share the script context, which
// holds the globals, the thread registry and the exit state, so the fixture resets it around each
// test. Variable maps are turned into text so that a test can compare a whole state in one string.
bool FakeHost::KeyHeld(int code) {
  for (const KeyPress& k : keys) {
    if (k.code == code && frames >= k.from_frame &&
        (k.until_frame == 0 || frames < k.until_frame)) {
      return true;
    }
  }
  return false;
}

int FakeHost::WaitFrame() {
  // Only the main fiber counts frames, so the numbers do not depend on how many threads wait. The
  // count goes up first, making the first callback see 1, and a callback that throws skips the
  // base wait.
  if (!FiberCurrent()) {
    ++frames;
    if (on_frame) on_frame(frames);
  }
  return HeadlessHost::WaitFrame();
}

int FakeHost::InputNum(const std::string& title, int32_t, int32_t* value) {
  dialog_titles.push_back(title);
  // Any answer other than OK leaves the caller's value untouched.
  if (num_answer == kDialogOk) *value = num_value;
  return num_answer;
}

int FakeHost::InputStr(const std::string& title, const std::string&, std::string* text) {
  dialog_titles.push_back(title);
  if (str_answer == kDialogOk) *text = str_value;
  return str_answer;
}

bool FakeHost::OpenUrl(const std::string& url) {
  opened_urls.push_back(url);
  return true;
}

void FakeHost::ReportThreadError(const base::ExceptionHandle& error) {
  thread_errors.push_back(std::string(error.Source) + "(" + std::to_string(error.Line) +
                          "): " + error.Message);
}

void FakeHost::BeforeGlobalsCleared() {
  globals_at_end = DumpMap(Context().globals);
}

namespace {

class TestCommand : public ScriptCommand {
 public:
  using ScriptCommand::ScriptCommand;
  ScriptCommand* Execute(ExprNode* argument) override;

 private:
  // The cast holds because TestScript::CreateCommand creates these records and passes itself as
  // their script.
  TestScript& Owner() { return *static_cast<TestScript*>(Script()); }
  ScriptCommand* Fork();
  ScriptCommand* Kill();
  ScriptCommand* CallFile(const std::string& src, ExprNode* argument);
  ScriptCommand* System();
};

std::optional<std::string> LabelParam(ScriptCommand& c, const char* name) {
  std::string label;
  // A missing label, an empty one and one starting with '*' all count as no label.
  if (!c.GetParamString(name, &label) || label.empty() || label[0] == '*') return std::nullopt;
  return UpperName(label);
}

ScriptCommand* TestCommand::Execute(ExprNode* argument) {
  std::string src;
  switch (code) {
    case kCmdFork: return Fork();
    case kCmdKill: return Kill();
    case kCmdSystem: return System();
    case kCmdCall:
      if (GetParamString("SRC", &src)) return CallFile(src, argument);
      break;
    default: break;
  }
  return ScriptCommand::Execute(argument);
}

ScriptCommand* TestCommand::Fork() {
  std::string name;
  bool named = GetParamString("NAME", &name);
  auto& forks = Context().forks;
  // A name already registered makes FORK do nothing, so a running thread is not replaced.
  if (named && forks && forks->count(name)) return NextCommand();
  std::string src;
  bool has_src = GetParamString("SRC", &src);
  std::unique_ptr<TestScript> thread(Owner().Spawn(has_src ? &src : nullptr));
  thread->StartLabel() = LabelParam(*this, "LABEL");
  thread->EndLabel() = LabelParam(*this, "ENDLABEL");
  // Once started, the interpreter is no longer owned here; if the start fails, the unique_ptr
  // deletes it on return.
  if (StartScriptThread(thread.get(), named ? &name : nullptr)) thread.release();
  return NextCommand();
}

ScriptCommand* TestCommand::Kill() {
  std::string name;
  int32_t wait = GetParamIntDefault("WAIT", 0);
  bool named = GetParamString("NAME", &name);
  auto& forks = Context().forks;
  TextScript* thread = nullptr;
  if (forks) {
    for (auto& [n, t] : *forks) {
      // Without NAME the statement looks for the thread it runs in; in a script that is not
      // registered it finds none and has no effect.
      if (named ? n == name : t == Script()) thread = t;
    }
  }
  if (!thread) return NextCommand();
  if (thread->EndLabel()) {
    // The end label becomes the place to continue and is cleared, so a second KILL cannot send the
    // thread there again.
    thread->ContinueLabel() = thread->EndLabel();
    thread->EndLabel().reset();
  }
  // The id is read before waiting because the interpreter may be deleted when its thread ends,
  // while the state of an ended fiber can still be asked and is 0.
  FiberId fiber = thread->ThreadFiber();
  FiberSetState(fiber, 3);
  // WAIT has an effect only together with NAME; otherwise KILL waits a single frame.
  if (named && wait) {
    while (FiberState(fiber) != 0) Host().WaitFrame();
  } else {
    Host().WaitFrame();
  }
  return NextCommand();
}

ScriptCommand* TestCommand::CallFile(const std::string& src, ExprNode* argument) {
  // The nested interpreter lives only for this call and is deleted on every way out, exceptions
  // included.
  std::unique_ptr<TestScript> nested(Owner().Spawn(&src));
  if (arguments) nested->Frames().push_back(CallFrame{nullptr, arguments});
  std::optional<std::string> label = LabelParam(*this, "LABEL");
  int result = nested->Run(label ? label->c_str() : nullptr);
  if (argument) argument->SetInt(Context().exit_value);
  // An exit request is checked before the result, so it ends this script's chain too instead of
  // being turned into a reset or load request.
  if (Context().exit_request) return nullptr;
  if (result == 1) throw ScriptException{kRequestReset};
  if (result >= 2) throw ScriptException{kRequestLoad};
  return NextCommand();
}

ScriptCommand* TestCommand::System() {
  switch (sub_command) {
    case 2: TakeSnap(); break;
    case 3: RecoverSnap(); break;
    case 6:
      TakeSubSnap(Script());
      // Resuming at the following record keeps the script from running SUBSNAP a second time.
      Script()->SetResumeCommand(NextCommand());
      Script()->Locals().SetInt("SUBSNAPMODE", 0);
      break;
    case 7:
      // A null answer means there is no record to go back to, and the script simply goes on.
      if (ScriptCommand* back = ReturnToRollBackPoint(Script())) return back;
      break;
    default: break;
  }
  return NextCommand();
}

}  // namespace

TestScript::~TestScript() {
  if (live) --*live;
}

intptr_t TestScript::OnEvent(int code, intptr_t arg1, intptr_t arg2) {
  if (code == kEventIncludeText) return MemoryScript::OnEvent(code, arg1, arg2);
  events.push_back(code);
  return 0;
}

ScriptCommand* TestScript::CreateCommand() {
  return new TestCommand(this, Line());
}

void TestScript::Start(const std::string& script_text) {
  text = script_text;
  Compile(text, "test.txt");
}

TestScript* TestScript::Spawn(const std::string* src) {
  auto* child = new TestScript;
  child->files = files;
  child->live = live;
  // Counted before compiling, because the destructor counts down even when a failed compile
  // deletes the child.
  if (live) ++*live;
  child->SetDepth(Depth() + 1);
  child->text = src ? files.at(*src) : text;
  try {
    // Without a source file the child keeps this script's file name, so its error messages point
    // into the same text.
    child->Compile(child->text, src ? src->c_str() : FileName().c_str());
  } catch (...) {
    delete child;
    throw;
  }
  return child;
}

void ScriptTest::SetUp() {
  Context().Reset();
  // Set after the reset, so that the reset cannot undo it.
  Context().host = &host_;
}

void ScriptTest::TearDown() {
  Context().Reset();
}

std::string ScriptTest::Execute(MemoryScript& script, const std::string& text) {
  try {
    // Records of an earlier text stay in the list; only the new ones run.
    ScriptCommand* last = script.LastCommand();
    script.Compile(text, "test.txt");
    // The last record was noted before compiling, so its successor is the first new one. With an
    // empty list the run starts at the first record.
    script.ExecuteChain(last ? last->NextCommand() : script.FirstCommand(), nullptr);
  } catch (const ScriptError2& e) {
    return "error(" + std::to_string(e.line) + "): " + e.message;
  } catch (const base::ExceptionHandle& e) {
    return std::string("error: ") + e.Source + "(" + std::to_string(e.Line) + "): " + e.Message;
  }
  return "";
}

std::string DumpMap(const VariableMap& map) {
  std::vector<std::string> items;
  auto add = [&items](const std::string& item) { items.push_back(item); };
  for (const auto& [hash, r] : map) {
    switch (r->kind) {
      case kVarInt: add("%" + r->name + "=" + std::to_string(r->value.integer)); break;
      case kVarString: add("$" + r->name + "=\"" + r->Text() + "\""); break;
      case kVarIntArray:
        if (r->count == 0) add("%" + r->name + "[]");
        for (int i = 0; i < r->count; ++i) {
          add("%" + r->name + "[" + std::to_string(i) + "]=" + std::to_string(r->value.ints[i]));
        }
        break;
      case kVarStringArray:
        if (r->count == 0) add("$" + r->name + "[]");
        for (int i = 0; i < r->count; ++i) {
          // An element without text prints as -, which keeps it apart from an empty string,
          // printed as "".
          add("$" + r->name + "[" + std::to_string(i) +
              "]=" + (r->value.texts[i] ? "\"" + std::string(r->value.texts[i]) + "\"" : "-"));
        }
        break;
      case kVarAssoc:
        for (const auto& [h, e] : *r->value.map) {
          add("&" + r->name + "{" +
              (e->kind == kVarInt ? "%" + e->name + "}=" + std::to_string(e->value.integer)
                                  : "$" + e->name + "}=\"" + e->Text() + "\""));
        }
        if (r->value.map->Count() == 0) add("&" + r->name + "{}");
        break;
    }
  }
  // Sorting hides the map's hash order. In ASCII $ comes before % and % before &, so strings lead:
  // $B="x" %A=1.
  std::sort(items.begin(), items.end());
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : " ") + item;
  return out;
}

std::vector<std::string> MapOrder(const VariableMap& map) {
  // Indexed by the record's kind, so the entries must stay in the numeric order of the kinds. %%%s
  // prints a percent sign and then the name.
  static const char* const kForms[] = {"%%%s", "$%s", "%%%s[]", "$%s[]", "&%s{}"};
  std::vector<std::string> out;
  for (const auto& [hash, r] : map) {
    char text[256];
    std::snprintf(text, sizeof text, kForms[r->kind], r->name.c_str());
    out.push_back(text);
  }
  return out;
}

}  // namespace vesqua::script::test
