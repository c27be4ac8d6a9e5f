// The null window and its display.
#include "platform/detail/null_window.h"

#include "platform/detail/dialog_answers.h"

namespace vesqua::platform::detail {
namespace {

// A desktop of 1920 x 1080 listing the game's four sizes and a few more.
class NullDisplay final : public DisplayBackend {
 public:
  // Reports a single driver. The guid keeps its default value, and the callback's answer is
  // ignored because there is no second driver to stop before.
  void EnumerateDrivers(const std::function<bool(const DisplayDriverInfo&)>& each) override {
    DisplayDriverInfo primary;
    primary.description = "Null display";
    primary.name = "null";
    each(primary);
  }
  // The guid is not looked at, so opening succeeds for whatever driver is asked for.
  int32_t Open(const DisplayGuid*) override {
    open_ = true;
    return kDisplayOk;
  }
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  int32_t EnumerateModes(const std::function<bool(const DisplayMode&)>& each) override {
    static constexpr int32_t kSizes[][2] = {{320, 240},  {640, 480},   {800, 600},
                                            {1024, 768}, {1280, 1024}, {1920, 1080}};
    for (const auto& size : kSizes) {
      // Each size is offered at 16 and then 32 bits, always at 60 Hz, so a full walk makes twelve
      // calls, from 320 x 240 x 16 to 1920 x 1080 x 32. A callback that answers false ends the
      // walk, which still counts as success.
      for (int32_t bits : {16, 32}) {
        if (!each({size[0], size[1], bits, 60})) return kDisplayOk;
      }
    }
    return kDisplayOk;
  }
  int32_t SetCooperativeLevel(bool) override { return open_ ? kDisplayOk : kDisplayNotOpen; }
  // The mode is not compared with the listed ones. Only the flag changes: window_ keeps its
  // rectangle, so WindowRect answers the same in full screen as before.
  int32_t SetDisplayMode(const DisplayMode&) override {
    fullscreen_ = true;
    return kDisplayOk;
  }
  void RestoreDisplayMode() override { fullscreen_ = false; }
  int32_t CreateSurface(DisplaySurface, int32_t, int32_t) override { return kDisplayOk; }
  void ReleaseSurface(DisplaySurface) override {}
  int32_t FillSurface(DisplaySurface, uint32_t) override { return kDisplayOk; }
  void SaveWindowStyle() override {}
  // Clears the flag just as RestoreDisplayMode does, so either call ends full screen.
  void RestoreWindowStyle() override { fullscreen_ = false; }
  void SetPopupStyle() override {}
  IntRect WindowRect() override { return window_; }
  IntRect ClientRect() override { return {0, 0, window_.Width(), window_.Height()}; }
  IntRect ClientScreenRect() override { return window_; }
  void PlaceWindow(const IntRect& rect) override { window_ = rect; }

  bool fullscreen() const { return fullscreen_; }
  void Centre(int32_t w, int32_t h) {
    // The right and bottom edges wait for the left and top ones they are added to. A 640 x 480
    // window gets left 640 and top 300, then right 1280 and bottom 780.
    window_ = {(kDesktopWidth - w) / 2, (kDesktopHeight - h) / 2, 0, 0};
    window_.right = window_.left + w;
    window_.bottom = window_.top + h;
  }
  static constexpr int32_t kDesktopWidth = 1920;
  static constexpr int32_t kDesktopHeight = 1080;

 private:
  bool open_ = false;
  bool fullscreen_ = false;
  IntRect window_;
};

class NullDialogHost final : public DialogHost {
 public:
  // There is no loop: the model is opened first, so that its opening work is done before
  // AnswerDialog picks the result.
  int RunModal(DialogModel& model) override {
    model.OnOpen();
    return AnswerDialog(model);
  }
};

class NullWindow final : public Window, public CanvasPresenter {
 public:
  // The canvas keeps a pointer to this window as its presenter, and the display is centred with
  // the size the canvas reports.
  explicit NullWindow(const WindowParams& params) : canvas_(params.width, params.height) {
    canvas_.SetPresenter(this);
    display_.Centre(canvas_.Width(), canvas_.Height());
  }

  WindowCanvas& Canvas() override { return canvas_; }
  EventSource& Events() override { return events_; }
  DisplayBackend& Display() override { return display_; }
  DialogHost& Dialogs() override { return dialogs_; }
  void SetTitle(std::string_view) override {}
  void SetMenu(Menu*) override {}
  void SetCursor(const Cursor*) override {}
  void ToGame(int32_t wx, int32_t wy, int32_t* gx, int32_t* gy) const override {
    *gx = wx;
    *gy = wy;
  }
  bool GuiWantsMouse() const override { return false; }
  void MovePointer(int32_t, int32_t) override {}
  void SetTextInputRect(const IntRect&) override {}
  bool Fullscreen() const override { return display_.fullscreen(); }
  // WindowRect is not const in the display interface, but this display's version only reads
  // window_, so the cast changes nothing.
  IntRect OuterRect() const override { return const_cast<NullDisplay&>(display_).WindowRect(); }
  IntRect DesktopRect() const override {
    return {0, 0, NullDisplay::kDesktopWidth, NullDisplay::kDesktopHeight};
  }
  void* NativeHandle() const override { return nullptr; }
  PresentStats Stats() const override { return stats_; }

  // An empty rectangle still counts as a present but leaves the upload figures alone. After one
  // empty and one 10 x 20 present, presents is 2, uploaded_pixels is 200 and last_upload is the 10
  // x 20 one.
  void PresentCanvas(const WindowCanvas&, const IntRect& dirty) override {
    ++stats_.presents;
    if (dirty.Empty()) return;
    // The width is widened before the multiplication so that the product is formed in 64 bits.
    stats_.uploaded_pixels += static_cast<uint64_t>(dirty.Width()) * dirty.Height();
    stats_.last_upload = dirty;
  }

 private:
  WindowCanvas canvas_;
  QueueEventSource events_;
  NullDisplay display_;
  NullDialogHost dialogs_;
  PresentStats stats_;
};

}  // namespace

std::unique_ptr<Window> CreateNullWindow(const WindowParams& params) {
  return std::make_unique<NullWindow>(params);
}

}  // namespace vesqua::platform::detail
