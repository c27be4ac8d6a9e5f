// Drawing and answering a message box.
#include "platform/detail/box_overlay.h"

#include <imgui.h>

#include <algorithm>

#include "platform/box_hooks.h"
#include "platform/detail/line_ends.h"
#include "platform/text_codec.h"

namespace vesqua::platform::detail {
namespace {

// The u8 literals hold UTF-8, the encoding ImGui draws. The casts are needed where a u8 literal is
// made of char8_t, which does not convert to const char*. "?" is reached by a value outside the
// listed answers.
const char* ButtonText(MessageBoxAnswer answer) {
  switch (answer) {
    case kAnswerOk: return "OK";
    case kAnswerCancel: return reinterpret_cast<const char*>(u8"キャンセル");
    case kAnswerYes: return reinterpret_cast<const char*>(u8"はい(Y)");
    case kAnswerNo: return reinterpret_cast<const char*>(u8"いいえ(N)");
    case kAnswerRetry: return reinterpret_cast<const char*>(u8"再試行(R)");
    case kAnswerAbort: return reinterpret_cast<const char*>(u8"中止(A)");
    case kAnswerIgnore: return reinterpret_cast<const char*>(u8"無視(I)");
  }
  return "?";
}

// KeyMap turns ImGui's key name into the index under which the key's state is kept. The false
// turns key repeat off, so a key held down counts once.
bool KeyPressed(ImGuiKey key) {
  return ImGui::IsKeyPressed(ImGui::GetIO().KeyMap[key], false);
}

}  // namespace

BoxOverlay::BoxOverlay(GuiHost* gui, const MessageBoxRequest& request, bool own_window,
                       bool scripted)
    : gui_(gui),
      request_(request),
      text_(UnixLineEnds(Cp932ToUtf8(request.text))),
      buttons_(MessageBoxButtonAnswers(request.buttons)),
      own_window_(own_window),
      scripted_(scripted) {
  // ImGui makes the window id from the part that starts at "###", so the caption does not matter
  // to it. The object's address keeps two boxes with the same caption apart.
  title_ = Cp932ToUtf8(request.caption) + "###vesqua-box-" +
           std::to_string(reinterpret_cast<uintptr_t>(this));
}

bool BoxOverlay::Begin() {
  const ImGuiWindowFlags flags = ImGuiWindowFlags_AlwaysAutoResize |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse;
  if (own_window_) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    return ImGui::Begin(title_.c_str(), nullptr,
                        flags | ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove);
  }
  const ImGuiIO& io = ImGui::GetIO();
  // The position is set only when the box appears, so the player can drag it afterwards. The pivot
  // of 0.5 puts the box's middle, not its corner, on the middle of the display.
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f),
                          ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  return BeginOverlayPopup(*this, title_.c_str(), &opened_, flags);
}

void BoxOverlay::Body() {
  ImGui::Dummy(ImVec2(0, 4));
  ImGui::TextUnformatted(text_.c_str());
  ImGui::Dummy(ImVec2(0, 8));
  const float button_width = 96;
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  // Three buttons with a spacing of 8 take 3 * 96 + 2 * 8 = 304; with 400 available the row moves
  // right by 48. A row wider than the space stays at the left edge.
  const float row = buttons_.size() * button_width + (buttons_.size() - 1) * spacing;
  const float avail = ImGui::GetContentRegionAvail().x;
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (avail - row) * 0.5f));
  const size_t default_index =
      request_.default_button < buttons_.size() ? request_.default_button : 0;
  std::optional<size_t> focused;
  for (size_t i = 0; i < buttons_.size(); ++i) {
    if (i) ImGui::SameLine();
    ImGui::PushID(static_cast<int>(i));
    if (ImGui::Button(ButtonText(buttons_[i]), ImVec2(button_width, 0))) chosen_ = buttons_[i];
    // Done only in the frame the window appears; repeating it would pull the focus back whenever
    // the player moves it to another button.
    if (i == default_index && ImGui::IsWindowAppearing()) ImGui::SetItemDefaultFocus();
    if (ImGui::IsItemFocused()) focused = i;
    ImGui::PopID();
  }
  // Only the topmost overlay reads the keys, so one Enter cannot answer a box and the one beneath
  // it. A button already chosen wins over a key.
  if (gui_->TopOverlay() == this && !chosen_) {
    if (KeyPressed(ImGuiKey_Enter) || KeyPressed(ImGuiKey_KeyPadEnter)) {
      chosen_ = buttons_[focused.value_or(default_index)];
    } else if (KeyPressed(ImGuiKey_Escape)) {
      CloseRequested();
    }
  }
  width_ = ImGui::GetWindowWidth();
  height_ = ImGui::GetWindowHeight();
}

// The closing call has to match what Begin opened.
void BoxOverlay::End() {
  if (own_window_) {
    ImGui::End();
  } else {
    ImGui::EndPopup();
  }
}

// Closing a box answers Cancel where it has one and OK for a plain box;
// other boxes cannot be closed.
void BoxOverlay::CloseRequested() {
  for (MessageBoxAnswer b : buttons_) {
    if (b == kAnswerCancel) chosen_ = b;
  }
  if (!chosen_ && request_.buttons == MessageBoxButtons::kOk) chosen_ = kAnswerOk;
}

// A choice made while drawing becomes the answer only here, so Done() does not turn true halfway
// through a frame. A scripted box ignores the buttons and waits until it has been seen.
void BoxOverlay::AfterFrame() {
  if (scripted_) {
    if (Seen()) answer_ = Hooks().AnswerBox(request_);
    return;
  }
  if (chosen_) answer_ = chosen_;
}

}  // namespace vesqua::platform::detail
