// A dialog model drawn with the GUI as a modal popup of the model's client
// size (or filling a window of its own), its controls at their places;
// what the player does is queued and handed to the model after the frame.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/detail/gui_host.h"
#include "platform/dialog.h"

namespace vesqua::platform::detail {

class DialogOverlay final : public GuiOverlay {
 public:
  // `own_window`: the dialog fills a window of its own, which shows the
  // caption, instead of a popup over the game.
  DialogOverlay(GuiHost* gui, DialogModel* model, bool own_window = false);

  bool Begin() override;
  void Body() override;
  void End() override;
  void AfterFrame() override;
  bool Done() const override { return model_->Ended(); }
  void CloseRequested() override { model_->Press(kDialogCancel); }

  // The size of the drawn window, padding (and title bar) included.
  float OuterWidth() const;
  float OuterHeight() const;

 private:
  struct EditState {
    std::string cp932;  // the control text the buffer was made from
    std::string utf8;   // the buffer ImGui edits
  };

  void Draw(DialogControl& c);
  void DrawEdit(DialogControl& c);
  void DrawList(DialogControl& c);
  void DrawSlider(DialogControl& c);
  // Notices and button presses, in the order they happened.
  struct Event {
    int32_t id;
    DialogNotice notice;
    bool press;
  };
  void Queue(int32_t id, DialogNotice notice) { events_.push_back({id, notice, false}); }
  void QueuePress(int32_t id) { events_.push_back({id, DialogNotice::kClicked, true}); }

  GuiHost* gui_;
  DialogModel* model_;
  std::string title_;
  bool own_window_;
  bool opened_ = false;
  bool focus_list_ = false;  // the list being drawn takes the focus
  std::vector<Event> events_;
  std::unordered_map<int32_t, EditState> edits_;
};

}  // namespace vesqua::platform::detail
