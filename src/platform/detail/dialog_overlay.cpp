// Drawing a dialog model's controls and collecting what the player did.
#include "platform/detail/dialog_overlay.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

#include "platform/detail/line_ends.h"
#include "platform/text_codec.h"

namespace vesqua::platform::detail {
namespace {

// Length of the UTF-8 sequence that begins with byte `c`.
int Utf8Length(unsigned char c) {
  return c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
}

// CP932 bytes of one UTF-8 character (1 for one CP932 cannot hold: "?").
size_t Cp932Bytes(std::string_view utf8_char) {
  return Utf8ToCp932(utf8_char).size();
}

// What an edit field's callback works with: the field and the CP932 bytes
// its text holds before this frame's typing.
struct EditLimits {
  const DialogControl* control;
  size_t bytes;
};

// Where the buffer passes the field's character and byte limits (its
// length when it does not).
int LimitEnd(const ImGuiInputTextCallbackData* data, const DialogControl& c, size_t* bytes) {
  size_t chars = 0;
  *bytes = 0;
  int i = 0;
  while (i < data->BufTextLen) {
    const int n =
        std::min(Utf8Length(static_cast<unsigned char>(data->Buf[i])), data->BufTextLen - i);
    const size_t b = c.max_bytes ? Cp932Bytes(std::string_view(data->Buf + i, n)) : 0;
    if ((c.max_chars && chars + 1 > c.max_chars) || (c.max_bytes && *bytes + b > c.max_bytes)) {
      break;
    }
    ++chars;
    *bytes += b;
    i += n;
  }
  return i;
}

// Typing refuses a character the field does not take (a digits-only
// field takes 0..9, a byte limit no character past it); an edit that
// still passes a limit (a paste over a selection) is cut there.
int FilterEdit(ImGuiInputTextCallbackData* data) {
  auto* limits = static_cast<EditLimits*>(data->UserData);
  const DialogControl& c = *limits->control;
  if (data->EventFlag == ImGuiInputTextFlags_CallbackCharFilter) {
    if (c.digits_only && (data->EventChar < '0' || data->EventChar > '9')) return 1;
    if (c.max_bytes) {
      char utf8[5];
      const size_t n = Cp932Bytes(ImTextCharToUtf8(utf8, data->EventChar));
      if (limits->bytes + n > c.max_bytes) return 1;
      limits->bytes += n;
    }
    return 0;
  }
  const int end = LimitEnd(data, c, &limits->bytes);
  if (end < data->BufTextLen) data->DeleteChars(end, data->BufTextLen - end);
  return 0;
}

// ImGui edits a fixed buffer: room for the limit (or a long line).
size_t BufferSize(const DialogControl& c) {
  const size_t limit = c.max_chars ? c.max_chars : c.max_bytes ? c.max_bytes : 1024;
  return limit * 4 + 1;
}

bool KeyPressed(ImGuiKey key) {
  return ImGui::IsKeyPressed(ImGui::GetIO().KeyMap[key], false);
}

}  // namespace

DialogOverlay::DialogOverlay(GuiHost* gui, DialogModel* model, bool own_window)
    : gui_(gui), model_(model), own_window_(own_window) {
  title_ = Cp932ToUtf8(model->caption) + "###vesqua-dialog-" +
           std::to_string(reinterpret_cast<uintptr_t>(this));
}

float DialogOverlay::OuterWidth() const {
  return model_->width + 2 * ImGui::GetStyle().WindowPadding.x;
}

float DialogOverlay::OuterHeight() const {
  const ImGuiStyle& style = ImGui::GetStyle();
  const float title_height = own_window_ ? 0 : ImGui::GetFontSize() + 2 * style.FramePadding.y;
  return model_->height + title_height + 2 * style.WindowPadding.y;
}

bool DialogOverlay::Begin() {
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings |
                                 ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoScrollbar;
  ImGui::SetNextWindowSize(ImVec2(OuterWidth(), OuterHeight()));
  if (own_window_) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    return ImGui::Begin(title_.c_str(), nullptr,
                        flags | ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove);
  }
  const ImGuiIO& io = ImGui::GetIO();
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f),
                          ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  return BeginOverlayPopup(*this, title_.c_str(), &opened_, flags);
}

void DialogOverlay::End() {
  if (own_window_) {
    ImGui::End();
  } else {
    ImGui::EndPopup();
  }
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
    // Away from any edit field, onto this control (a list: onto its
    // selected row, which DrawList focuses).
    if (focus_here && c.kind != DialogControlKind::kEdit) ImGui::ClearActiveID();
    focus_list_ = focus_here && c.kind == DialogControlKind::kList;
    Draw(c);
    if (focus_here && c.kind != DialogControlKind::kEdit && !focus_list_ && ImGui::GetItemID()) {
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
  const ImGuiInputTextFlags flags =
      ImGuiInputTextFlags_CallbackEdit | ImGuiInputTextFlags_CallbackCharFilter;
  EditLimits limits{&c, Utf8ToCp932(state.utf8).size()};
  ImGui::SetNextItemWidth(static_cast<float>(c.rect.Width()));
  const bool changed =
      ImGui::InputText("##edit", buffer.data(), buffer.size(), flags, FilterEdit, &limits);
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
    if (focus_list_ && (selected || (c.selected < 0 && i == 0))) {
      ImGui::SetFocusID(ImGui::GetItemID(), ImGui::GetCurrentWindow());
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
