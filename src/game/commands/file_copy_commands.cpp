// FILECOPY COPY and UPDATE: a data file of the script store (unpacked on
// the way) to a file below the game's folder, the folders made on the way;
// a failed copy asks the player whether to try again.
#include <string>

#include "base/archive/archive.h"
#include "base/archive/store.h"
#include "game/command_dispatch.h"
#include "game/game_command.h"
#include "game/game_path.h"
#include "platform/host_file.h"
#include "platform/message_box.h"
#include "script/command_table.h"
#include "script/context.h"

namespace vesqua::game {
namespace {

enum FileCopyMode { kCopy = 0, kUpdate = 1 };

struct FileCopyParams {
  std::string src;
  std::string dst;
};

FileCopyParams ReadFileCopy(GameCommand& c) {
  FileCopyParams p;
  if (!c.GetParamString("SRC", &p.src)) c.Fail("SRCパラメータ(コピー元)を指定してください。");
  if (!c.GetParamString("DST", &p.dst)) c.Fail("DSTパラメータ(コピー先)を指定してください。");
  return p;
}

// Copies until it is done, the source is missing or the player cancels.
void CopyWithRetry(base::Archive* store, const std::string& found, const std::string& dst) {
  for (;;) {
    const int code = base::ArchiveExtract(store, found.c_str(), dst.c_str());
    if (code == base::kExtractNotFound) {
      platform::MessageBox("Error:" + found + " がありません。", "エラー");
      return;
    }
    const char* what = code == base::kExtractNoDestination ? " を作成できませんでした。"
                       : code == base::kExtractInflateError ? " を作成中にエラーが発生しました。"
                                                            : nullptr;
    if (!what) return;
    if (platform::MessageBox("Error:" + dst + what, "エラー",
                             platform::MessageBoxButtons::kRetryCancel) != platform::kAnswerRetry) {
      return;
    }
  }
}

// ExecFileCopy.
script::ScriptCommand* ExecFileCopy(GameCommand& c, GameScene&, script::ExprNode*) {
  const FileCopyParams p = ReadFileCopy(c);
  if (c.sub_command == kUpdate && platform::FileExists(p.dst)) return c.NextCommand();
  base::Archive* store = script::Context().script_store;
  std::string found;
  if (!store || !base::FindDataFile(store, p.src.c_str(), &found)) {
    c.Fail("FILECOPY: コピー元のファイルがありません。(%s)", p.src.c_str());
  }
  switch (CheckGamePath(p.dst)) {
    case GamePathFault::kDrive: c.Fail("FILECOPY: ドライブ文字が含まれています。");
    case GamePathFault::kFolder: c.Fail("FILECOPY: 指定できないフォルダ名が含まれています。");
    case GamePathFault::kNone: break;
  }
  // Made one by one below the current folder; one that cannot be made is
  // no error here (the copy then reports it).
  const std::string folder = FolderPart(p.dst);
  if (!folder.empty()) platform::CreateFolders(folder);
  CopyWithRetry(store, found, p.dst);
  return c.NextCommand();
}

constexpr GameCommandRow kCommandRows[] = {
    {"FILECOPY COPY", script::kCmdFileCopy, kCopy, ExecFileCopy},
    {"FILECOPY UPDATE", script::kCmdFileCopy, kUpdate, ExecFileCopy},
};

}  // namespace

CommandFamily FileCopyFamily() {
  return {"FILECOPY", kCommandRows, {}};
}

}  // namespace vesqua::game
