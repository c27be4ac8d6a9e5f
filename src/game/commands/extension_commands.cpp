// FUNCTION: the named extension functions, the twenty GURI_* functions of
// the mouse-path recorder, looked up in a table of hashed names.
#include <string>
#include <vector>

#include "base/utility.h"
#include "game/command_dispatch.h"
#include "game/context.h"
#include "game/game_command.h"
#include "game/game_path.h"
#include "game/path_recorder.h"
#include "script/command_table.h"
#include "script/symbol.h"

namespace vesqua::game {
namespace {

// Runs script FUNCTION statements that drive the mouse-path recorder. ExecExtCommand upper-cases
// the requested name, finds it in the hashed table and calls the matching function with the
// statement and the recorder from the context, which may be null. The function reads its own
// parameters, calls the recorder and returns an integer, which becomes the statement's value. A
// start, recording or replay, first goes through ReadMesh, so a bad parameter ends the statement
// before the recorder changes.
constexpr int32_t kMaxMeshLayers = 8;

// What GURI_START and GURI_REPLAY_START share: the mesh names and the mask.
struct MeshParams {
  std::vector<std::string> names;
  base::Ref<graphics::Surface> mask;
  int32_t layers = 4;
};

// Only an absent parameter fails; an empty string that was given is returned as it is. The message
// goes through "%s" so that a percent sign in it is not taken for a format.
std::string RequiredString(GameCommand& c, const char* name, const char* missing) {
  std::string text;
  if (!c.GetParamString(name, &text)) c.Fail("%s", missing);
  return text;
}

// MESH (already read, upper-cased), ICON, the string array and MASK, each
// error before the recorder is touched.
MeshParams ReadMesh(GameCommand& c, const std::string& variable) {
  MeshParams p;
  // The accepted range is 1 to 8: 9 stops at the first check, 0 at the second, each with its own
  // message.
  p.layers = c.GetParamIntDefault("ICON", 4);
  if (p.layers > kMaxMeshLayers) {
    c.Fail("アイコンの個数が上限を超えています。 (%d個が上限)。", kMaxMeshLayers);
  }
  if (p.layers < 1) c.Fail("アイコンの個数が不正です。(%d)", p.layers);
  const script::VarEntry* array = c.FindVariable(script::kVarStringArray, variable);
  if (!array) c.Fail("変数が存在しません (%s)。", variable.c_str());
  // Keeps the loop below inside the array. With ICON 4, an array of 3 fails, while one of 6 gives
  // elements 0 to 3 and the rest are ignored.
  if (array->count < p.layers) c.Fail("配列の数が足りません。 (%s)。", variable.c_str());
  for (int i = 0; i < p.layers; ++i) p.names.emplace_back(array->StringElement(i));
  const int32_t mask = c.GetParamIntDefault("MASK", -1);
  // -1 means no mask. Any other number must name a bank holding an image; -2 leaves the bank
  // pointer null and fails with the same message as an empty bank.
  if (mask != -1) {
    const PicBank* bank =
        mask >= 0 && mask < kPicBankCount ? &Context().scene.banks[mask] : nullptr;
    if (!bank || !bank->image) c.Fail("PICのバンク%d番は作成されていません", mask);
    p.mask = bank->image;
  }
  return p;
}

// Parameters are read even without a recorder, so a faulty statement still raises its error
// instead of answering 0.
int32_t GuriStart(GameCommand& c, PathRecorder* r) {
  const std::string variable =
      script::UpperName(RequiredString(c, "MESH", "MESHパラメータを指定してください。"));
  MeshParams p = ReadMesh(c, variable);
  const int32_t capacity = c.GetParamIntDefault("REPLAYMAX", 6000);
  return r ? r->StartRecord(p.names, std::move(p.mask), capacity, p.layers) : 0;
}

int32_t GuriReplayStart(GameCommand& c, PathRecorder* r) {
  const std::string variable =
      script::UpperName(RequiredString(c, "MESH", "MESHパラメータを指定してください。"));
  const std::string history = RequiredString(c, "HISTORY", "HISTORYパラメータを指定してください。");
  MeshParams p = ReadMesh(c, variable);
  // Without a recorder the answer is -1, the same as for a refused path, where GURI_START gives 0.
  if (!r) return -1;
  // A file outside the game's folder is not read: as if it did not exist.
  if (CheckGamePath(history) != GamePathFault::kNone) {
    base::DebugPrintf("GURI_REPLAY_START: refused path '%s'\n", history.c_str());
    // A refused replay also ends whatever the recorder was doing, unlike a refused save, which
    // leaves it alone.
    r->End();
    return -1;
  }
  return r->StartReplay(p.names, std::move(p.mask), history, p.layers);
}

int32_t GuriMesh(GameCommand& c, PathRecorder* r) {
  const int32_t x = c.GetParamIntDefault("X", 0);
  const int32_t y = c.GetParamIntDefault("Y", 0);
  // ICON picks a single layer here; in ReadMesh the same parameter is the number of layers.
  const int32_t layer = c.GetParamIntDefault("ICON", 0);
  return r ? r->MeshCodeAt(x, y, layer) : 0;
}

int32_t GuriMask(GameCommand& c, PathRecorder* r) {
  const int32_t x = c.GetParamIntDefault("X", 0);
  const int32_t y = c.GetParamIntDefault("Y", 0);
  return r ? r->MaskHit(x, y) : 0;
}

int32_t GuriAddHistory(GameCommand&, PathRecorder* r) {
  return r ? r->AddHistory() : 0;
}

int32_t GuriSaveHistory(GameCommand& c, PathRecorder* r) {
  const std::string file = RequiredString(c, "FILE", "FILEパラメータを指定してください。");
  const int32_t mode = c.GetParamIntDefault("MODE", 0);
  if (!r) return -1;
  // The path is checked before the recorder sees it, so a refusal writes nothing through it and
  // answers -1.
  if (CheckGamePath(file) != GamePathFault::kNone) {
    base::DebugPrintf("GURI_SAVE_HISTORY: refused path '%s'\n", file.c_str());
    return -1;
  }
  return r->SaveHistory(file, mode);
}

int32_t GuriEnd(GameCommand&, PathRecorder* r) {
  return r ? r->End() : 0;
}

int32_t GuriReplayNext(GameCommand&, PathRecorder* r) {
  return r ? r->ReplayNext() : 0;
}

// The field is a template argument, so each instance has the plain ExtensionFunction signature and
// can sit in the table as a function pointer.
template <ReplayField field>
int32_t GuriReplay(GameCommand&, PathRecorder* r) {
  return r ? r->Replay(field) : 0;
}

using ExtensionFunction = int32_t (*)(GameCommand& c, PathRecorder* recorder);

struct ExtensionRow {
  const char* name;
  ExtensionFunction run;
};

// clang-format off
constexpr ExtensionRow kFunctions[] = {
    {"GURI_START", GuriStart},
    {"GURI_REPLAY_START", GuriReplayStart},
    {"GURI_MESH", GuriMesh},
    {"GURI_MASK", GuriMask},
    {"GURI_ADD_HISTORY", GuriAddHistory},
    {"GURI_SAVE_HISTORY", GuriSaveHistory},
    {"GURI_END", GuriEnd},
    {"GURI_REPLAY_NEXT", GuriReplayNext},
    {"GURI_REPLAY_MOUSE_X", GuriReplay<ReplayField::kX>},
    {"GURI_REPLAY_MOUSE_Y", GuriReplay<ReplayField::kY>},
    {"GURI_REPLAY_MOUSE_Z", GuriReplay<ReplayField::kWheel>},
    {"GURI_REPLAY_MOUSE_L", GuriReplay<ReplayField::kLeft>},
    {"GURI_REPLAY_MOUSE_R", GuriReplay<ReplayField::kRight>},
    {"GURI_REPLAY_MOUSE_M", GuriReplay<ReplayField::kMiddle>},
    {"GURI_REPLAY_MOUSE_L_REP", GuriReplay<ReplayField::kLeftRepeat>},
    {"GURI_REPLAY_MOUSE_R_REP", GuriReplay<ReplayField::kRightRepeat>},
    {"GURI_REPLAY_MOUSE_M_REP", GuriReplay<ReplayField::kMiddleRepeat>},
    {"GURI_REPLAY_MOUSE_L_EDGE", GuriReplay<ReplayField::kLeftEdge>},
    {"GURI_REPLAY_MOUSE_R_EDGE", GuriReplay<ReplayField::kRightEdge>},
    {"GURI_REPLAY_MOUSE_M_EDGE", GuriReplay<ReplayField::kMiddleEdge>},
};
// clang-format on

struct ExtensionEntry {
  script::HashedName key;
  ExtensionFunction run;
};

// Built on the first FUNCTION statement, kept for the run.
const std::vector<ExtensionEntry>& ExtensionTable() {
  // The initialiser runs once, so each name is hashed a single time. The vector is never deleted,
  // so references to it stay valid even during program exit.
  static const std::vector<ExtensionEntry>* table = [] {
    auto* t = new std::vector<ExtensionEntry>;
    for (const ExtensionRow& row : kFunctions)
      t->push_back({script::HashedName(row.name), row.run});
    return t;
  }();
  return *table;
}

// ExecExtCommand: the name arrives as "_FNAME", the function's parameters
// after it.
script::ScriptCommand* ExecExtCommand(GameCommand& c, GameScene&, script::ExprNode* argument) {
  std::string name;
  // Without a name the statement does nothing and its value is left unset.
  if (!c.GetParamString("_FNAME", &name)) return c.NextCommand();
  // Upper-casing makes the lookup ignore case: "guri_end" finds GURI_END. Names in kFunctions must
  // therefore be written in upper case.
  const script::HashedName key(script::UpperName(name));
  for (const ExtensionEntry& entry : ExtensionTable()) {
    if (entry.key == key) {
      const int32_t answer = entry.run(c, Context().recorder);
      if (argument) argument->SetInt(answer);
      return c.NextCommand();
    }
  }
  // Fail does not return, which is why no return statement follows.
  c.Fail("存在しないコマンドです(%s)。", key.name.c_str());
}

// One row takes every sub-command, since the choice is made by name in ExecExtCommand; a new
// function needs a row in kFunctions, not here.
constexpr GameCommandRow kCommandRows[] = {
    {"FUNCTION", script::kCmdFunction, kAnySubCommand, ExecExtCommand},
};

}  // namespace

CommandFamily ExtensionFamily() {
  return {"FUNCTION", kCommandRows, {}};
}

}  // namespace vesqua::game
