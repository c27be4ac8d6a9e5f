// Built-in functions and variables answered by the host: the mouse system
// variables, INKEY, INPUTNUM, INPUTSTR and FILECHECK.
#include <string_view>

#include "base/archive/store.h"
#include "base/utility.h"
#include "platform/text_codec.h"
#include "script/context.h"
#include "script/script_command.h"

namespace vesqua::script {
namespace {

// Answers the expression values that come from the host instead of from script state: mouse
// readings, key presses, input dialogs and file tests. A mouse name is matched against a table
// whose row picks the part of the input snapshot to read and the bit or axis within it. Integer
// variable reads try that table before the script's own variables, while the Eval functions are
// reached through the operator switches. Those functions evaluate their operands before using the
// answers, and an operand may itself run script commands.
enum class InputWord { kHeld, kPressed, kRepeat, kPosition };

struct SystemVariableRow {
  std::string_view name;
  InputWord word;
  uint32_t bit;  // kPosition: 0 x, 1 y, 2 wheel
};

constexpr SystemVariableRow kSystemVariables[] = {
    {"@_MOUSE_X", InputWord::kPosition, 0},
    {"@_MOUSE_Y", InputWord::kPosition, 1},
    {"@_MOUSE_Z", InputWord::kPosition, 2},
    {"@_MOUSE_L", InputWord::kHeld, kInputMouseLeft},
    {"@_MOUSE_R", InputWord::kHeld, kInputMouseRight},
    {"@_MOUSE_M", InputWord::kHeld, kInputMouseMiddle},
    {"@_MOUSE_L_REP", InputWord::kRepeat, kInputMouseLeft},
    {"@_MOUSE_R_REP", InputWord::kRepeat, kInputMouseRight},
    {"@_MOUSE_M_REP", InputWord::kRepeat, kInputMouseMiddle},
    {"@_MOUSE_L_EDGE", InputWord::kPressed, kInputMouseLeft},
    {"@_MOUSE_R_EDGE", InputWord::kPressed, kInputMouseRight},
    {"@_MOUSE_M_EDGE", InputWord::kPressed, kInputMouseMiddle},
};

struct KeyRow {
  int code;  // DirectInput key code
  int32_t result;
};

// Scanned in this order; the first held key answers.
constexpr KeyRow kInkeyTable[] = {
    {0xCD, 28}, {0xCB, 29}, {0xC8, 30}, {0xD0, 31}, {0x4D, 28}, {0x4B, 29},
    {0x48, 30}, {0x50, 31}, {0x9C, 13}, {0x1C, 13}, {0x01, 27}, {0x39, 32},
};

// Tried in this order when FILECHECK is given a bare picture name; one hit is enough.
constexpr const char* kPictureExtensions[] = {".jpg", ".tif", ".png", ".bmp", ".hbm"};

// Typed text keeps at most this many bytes.
constexpr size_t kInputTextBytes = 127;

}  // namespace

// `found` tells an unknown name from a system variable that currently reads 0, so the caller must
// test it and not the result.
int32_t ScriptCommand::SystemVariable(const std::string& name, bool* found) {
  *found = false;
  // Nine characters is the prefix plus at least one more, as in "@_MOUSE_X"; other names leave
  // before the table is scanned.
  if (name.size() < 9 || name.compare(0, 8, "@_MOUSE_") != 0) return 0;
  for (const SystemVariableRow& row : kSystemVariables) {
    if (row.name != name) continue;
    *found = true;
    InputSnapshot input = Host().Input();
    switch (row.word) {
      case InputWord::kHeld: return (input.held & row.bit) != 0;
      case InputWord::kPressed: return (input.pressed & row.bit) != 0;
      case InputWord::kRepeat: return (input.repeat & row.bit) != 0;
      case InputWord::kPosition:
        return row.bit == 0 ? input.mouse_x : row.bit == 1 ? input.mouse_y : input.mouse_z;
    }
  }
  return 0;
}

int32_t ScriptCommand::EvalInkey(ExprNode* node) {
  int32_t mode = EvalInt(node->left);
  ScriptHost& host = Host();
  // At least one frame passes before the keys are looked at. The loop has no time limit: it goes
  // round until a listed key is held.
  for (;;) {
    host.WaitFrame();
    for (const KeyRow& row : kInkeyTable) {
      // With mode 0 the code is answered while the key is still down, so a second INKEY can answer
      // the same press. Any other mode waits for the release first.
      if (!host.KeyHeld(row.code)) continue;
      while (mode != 0 && host.KeyHeld(row.code)) host.WaitFrame();
      return row.result;
    }
  }
}

int32_t ScriptCommand::EvalInputNum(ExprNode* node) {
  int32_t initial = EvalInt(node->left);
  int32_t value = initial;
  int answer = Host().InputNum("数値の入力", initial, &value);
  if (answer == kDialogOk) return value;
  // Cancelling is silent, any other failure is logged, and both give back the initial value.
  if (answer != kDialogCancelled) base::DebugPrintf("INPUTNUM: dialog unavailable\n");
  return initial;
}

std::string ScriptCommand::EvalInputStr(ExprNode* node) {
  std::string initial = EvalToString(node->left);
  std::string text;
  int answer = Host().InputStr("文字列の入力", initial, &text);
  if (answer == kDialogOk) {
    // Only typed text is limited; the initial text returned below keeps its full length.
    text.resize(platform::Cp932CutLength(text, kInputTextBytes));
    return text;
  }
  if (answer != kDialogCancelled) base::DebugPrintf("INPUTSTR: dialog unavailable\n");
  return initial;
}

// Mode 0 looks in the script store for the name with a picture extension added, mode 1 looks there
// for the exact name, and any other mode asks the host's disk. Without a store, modes 0 and 1
// answer 0.
int32_t ScriptCommand::EvalFileCheck(ExprNode* node) {
  std::string name = EvalToString(node->left);
  int32_t mode = EvalInt(node->right);
  base::Archive* store = Context().script_store;
  if (mode == 0) {
    if (!store) return 0;
    for (const char* extension : kPictureExtensions) {
      if (base::FindDataFile(store, (name + extension).c_str(), nullptr)) return 1;
    }
    return 0;
  }
  if (mode == 1) return store && base::FindDataFile(store, name.c_str(), nullptr) ? 1 : 0;
  return Host().DiskFileExists(name) ? 1 : 0;
}

}  // namespace vesqua::script
