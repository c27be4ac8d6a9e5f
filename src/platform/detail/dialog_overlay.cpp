// Drawing a dialog model's controls and collecting what the player did.
#include "platform/detail/dialog_overlay.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "platform/detail/line_ends.h"
#include "platform/text_codec.h"

namespace vesqua::platform::detail {
namespace {

size_t CodePoints(const char* s, size_t n) {
  size_t count = 0;
  for (size_t i = 0; i < n; ++i) count += (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
  return count;
}

// Cuts the buffer to the field's character limit as the player types.
int LimitChars(ImGuiInputTextCallbackData* data) {
  const size_t limit = *static_cast<size_t*>(data->UserData);
  if (limit == 0 || CodePoints(data->Buf, data->BufTextLen) <= limit) return 0;
  int end = 0;
  for (size_t n = 0; end < data->BufTextLen; ++end) {
    if ((static_cast<unsigned char>(data->Buf[end]) & 0xC0) != 0x80 && n++ == limit) break;
  }
  data->DeleteChars(end, data->BufTextLen - end);
  return 0;
}

// ImGui edits a fixed buffer: room for the limit (or a long line).
size_t BufferSize(const DialogControl& c) {
  return (c.max_chars ? c.max_chars : 1024) * 4 + 1;
}

bool KeyPressed(ImGuiKey key) {
  return ImGui::IsKeyPressed(ImGui::GetIO().KeyMap[key], false);
}

}  // namespace

DialogOverlay::DialogOverlay(GuiHost* gui, DialogModel* model) : gui_(gui), model_(model) {
  title_ = Cp932ToUtf8(model->caption) + "###vesqua-dialog-" +
           std::to_string(reinterpret_cast<uintptr_t>(this));
}

bool DialogOverlay::Begin() {
  const ImGuiStyle& style = ImGui::GetStyle();
  const ImGuiIO& io = ImGui::GetIO();
  const float title_height = ImGui::GetFontSize() + 2 * style.FramePadding.y;
  ImGui::SetNextWindowSize(ImVec2(model_->width + 2 * style.WindowPadding.x,
                                  model_->height + title_height + 2 * style.WindowPadding.y));
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f),
                          ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  return BeginOverlayPopup(*this, title_.c_str(), &opened_,
                           ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings |
                               ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoScrollbar);
}

void DialogOverlay::End() {
  ImGui::EndPopup();
}

void DialogOverlay::Body() {
  // Enter presses OK and Escape Cancel, unless a drop-down list of the
  // dialog is open. OK comes before the edit field loses the focus to it,
  // so the handler still sees where the focus was.
  if (gui_->TopOverlay() == this && !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) {
    if (KeyPressed(ImGuiKey_Enter) || KeyPressed(ImGuiKey_KeyPadEnter)) QueuePress(kDialogOk);
    if (KeyPressed(ImGuiKey_Escape)) QueuePress(kDialogCancel);
  }
  const std::optional<int32_t> focus = model_->TakeFocusRequest();
  const ImVec2 origin = ImGui::GetCursorPos();
  for (DialogControl& c : model_->controls) {
    if (!c.visible) continue;
    ImGui::SetCursorPos(ImVec2(origin.x + c.rect.left, origin.y + c.rect.top));
    ImGui::PushID(c.id);
    ImGui::BeginDisabled(!c.enabled);
    const bool focus_here = focus && *focus == c.id;
    if (focus_here && c.kind == DialogControlKind::kEdit) ImGui::SetKeyboardFocusHere();
    Draw(c);
    if (focus_here && c.kind != DialogControlKind::kEdit) {
      // Away from any edit field, onto this control.
      ImGui::ClearActiveID();
      ImGui::SetFocusID(ImGui::GetItemID(), ImGui::GetCurrentWindow());
    }
    ImGui::EndDisabled();
    ImGui::PopID();
  }
}

void DialogOverlay::Draw(DialogControl& c) {
  const ImVec2 size(static_cast<float>(c.rect.Width()), static_cast<float>(c.rect.Height()));
  switch (c.kind) {
    case DialogControlKind::kLabel:
      ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + size.x);
      ImGui::TextUnformatted(UnixLineEnds(Cp932ToUtf8(c.text)).c_str());
      ImGui::PopTextWrapPos();
      break;
    case DialogControlKind::kGroup: {
      const ImVec2 p = ImGui::GetCursorScreenPos();
      const float half = ImGui::GetFontSize() * 0.5f;
      ImGui::GetWindowDrawList()->AddRect(ImVec2(p.x, p.y + half),
                                          ImVec2(p.x + size.x, p.y + size.y),
                                          ImGui::GetColorU32(ImGuiCol_Border));
      ImGui::SetCursorScreenPos(ImVec2(p.x + 8, p.y));
      ImGui::TextUnformatted(gui_->Utf8(c.text));
      break;
    }
    case DialogControlKind::kButton:
      if (ImGui::Button(gui_->Utf8(c.text), size)) QueuePress(c.id);
      break;
    case DialogControlKind::kCheckBox:
      if (ImGui::Checkbox(gui_->Utf8(c.text), &c.checked)) Queue(c.id, DialogNotice::kClicked);
      break;
    case DialogControlKind::kRadio:
      if (ImGui::RadioButton(gui_->Utf8(c.text), c.checked)) {
        model_->CheckRadio(c.id);
        Queue(c.id, DialogNotice::kClicked);
      }
      break;
    case DialogControlKind::kSlider: DrawSlider(c); break;
    case DialogControlKind::kSpin:
      ImGui::SetNextItemWidth(size.x);
      if (ImGui::InputInt("##spin", &c.value)) {
        c.value = std::clamp(c.value, c.min, c.max);
        Queue(c.id, DialogNotice::kChanged);
      }
      break;
    case DialogControlKind::kEdit: DrawEdit(c); break;
    case DialogControlKind::kList: DrawList(c); break;
    case DialogControlKind::kCombo: {
      ImGui::SetNextItemWidth(size.x);
      const bool has = c.selected >= 0 && c.selected < static_cast<int32_t>(c.items.size());
      if (ImGui::BeginCombo("##combo", has ? gui_->Utf8(c.items[c.selected]) : "")) {
        for (size_t i = 0; i < c.items.size(); ++i) {
          ImGui::PushID(static_cast<int>(i));
          if (ImGui::Selectable(gui_->Utf8(c.items[i]), static_cast<int32_t>(i) == c.selected)) {
            c.selected = static_cast<int32_t>(i);
            Queue(c.id, DialogNotice::kChanged);
          }
          ImGui::PopID();
        }
        ImGui::EndCombo();
      }
      break;
    }
  }
}

// A drag reports every move and its end; a key or a click that does not
// drag is one change.
void DialogOverlay::DrawSlider(DialogControl& c) {
  ImGui::SetNextItemWidth(static_cast<float>(c.rect.Width()));
  const bool moved = ImGui::SliderInt("##slider", &c.value, c.min, c.max, "");
  const bool dragging = ImGui::IsItemActive() && ImGui::IsMouseDown(ImGuiMouseButton_Left);
  if (moved) Queue(c.id, dragging ? DialogNotice::kDragging : DialogNotice::kChanged);
  if (ImGui::IsItemDeactivated()) Queue(c.id, DialogNotice::kDragEnded);
}

void DialogOverlay::DrawEdit(DialogControl& c) {
  EditState& state = edits_[c.id];
  const bool active = model_->Focus() == c.id;
  // The model changed the text: the field shows it (not while typing).
  if (state.cp932 != c.text && (!active || state.utf8.empty())) {
    state.cp932 = c.text;
    state.utf8 = Cp932ToUtf8(c.text);
  }
  std::string buffer = state.utf8;
  buffer.resize(std::max(BufferSize(c), buffer.size() + 1), '\0');
  ImGuiInputTextFlags flags = ImGuiInputTextFlags_CallbackEdit;
  if (c.digits_only) flags |= ImGuiInputTextFlags_CharsDecimal;
  ImGui::SetNextItemWidth(static_cast<float>(c.rect.Width()));
  const bool changed =
      ImGui::InputText("##edit", buffer.data(), buffer.size(), flags, LimitChars, &c.max_chars);
  if (ImGui::IsItemActivated()) {
    model_->NoteFocus(c.id);
    Queue(c.id, DialogNotice::kFocusGained);
  }
  if (ImGui::IsItemDeactivated()) {
    if (model_->Focus() == c.id) model_->NoteFocus(0);
    Queue(c.id, DialogNotice::kFocusLost);
  }
  if (changed) {
    state.utf8 = buffer.c_str();
    c.text = Utf8ToCp932(state.utf8);
    state.cp932 = c.text;
    Queue(c.id, DialogNotice::kChanged);
  }
  if (ImGui::IsItemActive()) {
    const ImVec2 p = ImGui::GetItemRectMin();
    SDL_Rect rect{static_cast<int>(p.x), static_cast<int>(p.y), c.rect.Width(), c.rect.Height()};
    SDL_SetTextInputRect(&rect);
  }
}

void DialogOverlay::DrawList(DialogControl& c) {
  const ImVec2 size(static_cast<float>(c.rect.Width()), static_cast<float>(c.rect.Height()));
  if (!ImGui::BeginListBox("##list", size)) return;
  for (size_t i = 0; i < c.items.size(); ++i) {
    ImGui::PushID(static_cast<int>(i));
    const bool selected = static_cast<int32_t>(i) == c.selected;
    if (ImGui::Selectable(gui_->Utf8(c.items[i]), selected,
                          ImGuiSelectableFlags_AllowDoubleClick)) {
      if (!selected) {
        c.selected = static_cast<int32_t>(i);
        Queue(c.id, DialogNotice::kChanged);
      }
      if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
        Queue(c.id, DialogNotice::kDoubleClicked);
      }
    }
    ImGui::PopID();
  }
  ImGui::EndListBox();
}

// Handlers run here, outside the GUI frame; one that ends the dialog
// stops the rest.
void DialogOverlay::AfterFrame() {
  std::vector<Event> events;
  events.swap(events_);
  for (const Event& e : events) {
    if (model_->Ended()) return;
    if (e.press) {
      model_->Press(e.id);
    } else {
      model_->Notify(e.id, e.notice);
    }
  }
}

}  // namespace vesqua::platform::detail
