// The menu data: freeing it with the running menu's objects, and finding
// the MAKEMENU record of a block.
#include "game/menu_data.h"

#include "game/game_command.h"
#include "game/menu_holder.h"
#include "script/command_table.h"
#include "script/context.h"
#include "script/script_error.h"

namespace vesqua::game {

// Takes a menu down and finds the MAKEMENU record of a block. FreeRecordMenu detaches the data
// from its record before FreeMenuData frees it, so the record never points at freed data.
MenuRuntime::~MenuRuntime() {
  ReleaseNodes();
}

void MenuRuntime::ReleaseNodes() {
  MenuHolder* gone = holder;
  holder = nullptr;
  window = nullptr;
  focus_picture = nullptr;
  normal.clear();
  focused.clear();
  if (!gone) return;
  // The members are already empty here, and Forget keeps the holder's destructor from writing to
  // this runtime during the release.
  gone->Forget();
  gone->Release();
}

void FreeMenuData(MenuData* data) {
  if (!data) return;
  if (data->runtime) {
    data->runtime->ReleaseNodes();
    // The saved cursor lives in the runtime, so it is read before the reset.
    script::Host().SelectCursor(data->runtime->saved_cursor);
    data->runtime.reset();
  }
  delete data;
}

void FreeRecordMenu(GameCommand& record) {
  MenuData* data = record.menu_data;
  record.menu_data = nullptr;
  FreeMenuData(data);
}

GameCommand& FindMenuStart(GameCommand& record) {
  int depth = 0;
  for (base::TreeListNode* node = record.Prev(); node; node = node->Prev()) {
    auto* c = dynamic_cast<GameCommand*>(node);
    if (!c) break;
    // After an inner MAKEMENU ... MENUEND pair the depth goes to 1 and back to 0, so the next
    // MAKEMENU is the outer one.
    if (c->code == script::kCmdMenuEnd) {
      ++depth;
    } else if (c->code == script::kCmdMakeMenu) {
      if (depth == 0) {
        if (!c->menu_data) break;
        return *c;
      }
      --depth;
    }
  }
  record.Fail("%s", script::ScriptMessageText(script::kMsgNoMenu));
}

}  // namespace vesqua::game
