// What both kinds of menu share while one runs: the frame's input, the
// time-out, the sounds, the key moves, the mouse cursor and the actions on
// a focus change.
#pragma once

#include <cstdint>

#include "base/rect.h"
#include "game/menu_data.h"
#include "script/script_host.h"

namespace vesqua::scene {
class Layer;
}

namespace vesqua::game {

class GameCommand;

// Input bits the menus read.
enum MenuInput : uint32_t {
  kMenuUp = 1,  // auto-repeat bits
  kMenuDown = 2,
  kMenuOk = 0x10,
  kMenuCancel = 0x20,
  kMenuLeft = 0x1000,
  kMenuRight = 0x2000,
};

class MenuRun {
 public:
  // The runtime is made here and attached to `data`.
  MenuRun(GameCommand& runner, MenuData& data);

  int Count() const { return static_cast<int>(data.items.size()); }
  bool Selectable(int i) const { return i >= 0 && i < Count() && data.items[i].selectable; }
  int FirstSelectable() const;
  // The union of the items' rectangles, empty ones left out.
  base::Rect Bounds() const;
  // The menu's scene layer (LAYER; the menu layer setting, then the top one
  // when it names none); null without a scene.
  scene::Layer* SceneLayer() const;
  // Makes the holder, in the scene layer when there is one.
  void MakeHolder();

  // One frame begins: WaitFrame, then the input of the frame.
  void NextFrame();
  const script::InputSnapshot& Input() const { return input_; }
  bool Pressed(uint32_t bits) const { return (input_.pressed & bits) != 0; }
  // The time-out has run out (counted in u32, so a clock wrap changes
  // nothing).
  bool TimedOut() const;

  // Static slot 1 when the menu's SOUND is on, slot 0 when the item's is.
  void PlayCancelSound() const;
  void PlayDecisionSound(int item) const;
  // The focus after the up and down keys of this frame (the menu's KEY on):
  // the nearest selectable item before or after `focus`, no wrap.
  int KeyMove(int focus) const;
  // With a MOUSECURSOR: the menu's cursor while `over` a selectable item,
  // the cursor of the start elsewhere.
  void ShowCursorFor(bool over);

  // The extras of item i losing and gaining the focus: EXTRAPIC, EXTRATEXT,
  // EXTRAFUNC (MODE 0 and 1).
  void Leave(int i);
  void Enter(int i);
  // EXTRAFUNC with MODE, FOCUS = i and the item's COMMAND; a reset or load
  // asked for there is thrown on.
  void CallExtraFunction(int i, int mode);

  GameCommand& runner;
  MenuData& data;
  MenuRuntime& rt;

 private:
  void ShowExtraPicture(const MenuItem& item);
  void PrintExtraText(const MenuItem& item);

  script::InputSnapshot input_;
  uint32_t start_;
  bool menu_cursor_ = false;  // the MOUSECURSOR cursor is shown
};

int RunTextMenu(MenuRun& run);
int RunPictureMenu(MenuRun& run);

}  // namespace vesqua::game
