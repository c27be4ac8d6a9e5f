// Helpers of the interpreter tests: a scriptable host, a fixture that
// resets the script context, and readable dumps of variable maps.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "script/context.h"
#include "script/headless_host.h"
#include "script_test_util.h"

namespace vesqua::script::test {

// A host whose input, dialogs, files and requests a test sets.
class FakeHost : public HeadlessHost {
 public:
  InputSnapshot input;
  // Keys held from the given frame on (frame numbers count WaitFrame calls
  // from 1), released at the second frame number when it is not 0.
  struct KeyPress {
    int code;
    int from_frame;
    int until_frame;  // 0: held on
  };
  std::vector<KeyPress> keys;
  // Dialog answers: result and value.
  int num_answer = kDialogUnavailable;
  int32_t num_value = 0;
  int str_answer = kDialogUnavailable;
  std::string str_value;
  std::vector<std::string> dialog_titles;
  std::set<std::string> disk_files;
  std::vector<std::string> opened_urls;
  std::vector<std::string> history;
  std::vector<std::string> thread_errors;
  std::vector<std::pair<int, int>> pointer_moves;
  // Runs at every frame of the main fiber before the yield (may throw a
  // request); frames counts them.
  std::function<void(int frame)> on_frame;
  int frames = 0;
  // The global variables as the outermost run left them.
  std::string globals_at_end;

  InputSnapshot Input() override { return input; }
  bool KeyHeld(int code) override;
  int WaitFrame() override;
  int InputNum(const std::string& title, int32_t initial, int32_t* value) override;
  int InputStr(const std::string& title, const std::string& initial, std::string* text) override;
  bool DiskFileExists(const std::string& name) override { return disk_files.count(name) > 0; }
  bool OpenUrl(const std::string& url) override;
  void AddScriptHistory(const std::string& name) override { history.push_back(name); }
  void ReportThreadError(const base::ExceptionHandle& error) override;
  void MovePointer(int x, int y) override { pointer_moves.emplace_back(x, y); }
  void BeforeGlobalsCleared() override;
};

// An interpreter whose records also run a few game statements, enough to
// drive the run loops: FORK and KILL (threads compiled from `files` or
// from this script's own text), CALL with SRC (a nested interpreter) and
// SYSTEM SNAP, RECOVER, SUBSNAP and SUBRECOVER.
class TestScript : public MemoryScript {
 public:
  std::string text;         // compiled by Start; threads without SRC compile it too
  std::vector<int> events;  // every other event asked, in order
  // Counts the interpreters spawned from this one (threads and nested
  // runs) while they live; null: not counted.
  int* live = nullptr;

  ~TestScript() override;
  ScriptCommand* CreateCommand() override;
  intptr_t OnEvent(int code, intptr_t arg1, intptr_t arg2) override;
  // Compiles `text` as "test.txt".
  void Start(const std::string& script_text);
  // A new interpreter of the same family, compiled from a file or from
  // this one's text; depth one more.
  TestScript* Spawn(const std::string* src);
};

// Resets the script context around each test and installs a FakeHost.
class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Compiles the text into `script` ("test.txt") and runs the new records
  // with ExecuteChain. Answers "" when it ran through, else the error as
  // "error(line): message" (a ScriptError2) or "error: source(line):
  // message" (an ExceptionHandle).
  std::string Execute(MemoryScript& script, const std::string& text);
  // The same with the fixture's own interpreter.
  std::string Execute(const std::string& text) { return Execute(script_, text); }

  FakeHost host_;
  MemoryScript script_;
};

// A map as text, its items sorted: %A=1 $B="x" %C[0]=1 $D[1]=- (no text)
// &M{%K}=3; an empty array or map as %C[] or &M{}.
std::string DumpMap(const VariableMap& map);
// Kind and name of every record, in map order: "%A", "$B", "%C[]", "&M{}".
std::vector<std::string> MapOrder(const VariableMap& map);

// The name hash computed here on its own, independently of the engine's:
// rotate left by one, add the byte times 0x12345678, modulo 2^32.
inline uint32_t ReferenceHash(const std::string& name) {
  uint64_t h = 0;
  for (unsigned char c : name) {
    h = ((h << 1) | (h >> 31)) & 0xFFFFFFFFu;
    h = (h + uint64_t{c} * 0x12345678u) & 0xFFFFFFFFu;
  }
  return static_cast<uint32_t>(h);
}

}  // namespace vesqua::script::test
