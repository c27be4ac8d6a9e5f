// A drag step of an open chat text: the bar follows the pointer and the
// 30-line page is drawn again at the line the bar stands for. Over 100,000
// lines it must cost what it costs over 100 (goal: within 1.2x): finding the
// top line does not walk the lines before it.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_start.h"
#include "game/chat_text_scroll.h"
#include "platform/glyphs.h"
#include "scene/chat_text_view.h"

namespace {

using namespace vesqua;

constexpr int kSteps = 40;   // drag steps a round
constexpr int kRounds = 31;  // paired rounds

struct Open {
  explicit Open(int lines) {
    for (int i = 0; i < lines; ++i) {
      text.push_back("行" + std::to_string(i) +
                     "：吾輩は猫である。名前はまだ無い。@どこで@生れたか");
    }
    view = new scene::ChatTextView(640, 480, 16, 0, 0, &text);
    game::ChatTextAreas areas;
    areas.track = {0, 100, 20, 500};
    areas.bar_width = 20;
    areas.bar_height = 20;
    scroll = std::make_unique<game::ChatTextScroll>(view, areas, lines, view->VisibleLines(),
                                                    [](int32_t, int32_t, int32_t) {});
    script::InputSnapshot grab;
    grab.mouse_x = 10;
    grab.mouse_y = 100;
    grab.held = grab.repeat = script::kInputMouseLeft;
    scroll->Step(grab, 0, false);
  }
  ~Open() { view->Release(); }

  // Each step moves the bar by 9 pixels, down and back up the track; the
  // page is redrawn at the next step.
  void Steps() {
    script::InputSnapshot in;
    in.mouse_x = 10;
    in.held = script::kInputMouseLeft;
    for (int i = 0; i < kSteps; ++i) {
      y = y + 9 > 480 ? 100 : y + 9;
      in.mouse_y = y;
      scroll->Step(in, 0, false);
    }
  }

  std::vector<std::string> text;
  scene::ChatTextView* view = nullptr;
  std::unique_ptr<game::ChatTextScroll> scroll;
  int32_t y = 100;
};

}  // namespace

int main() {
  platform::InitFonts();
  Open large(100000);
  Open small(100);
  large.Steps();  // the glyph cache warmed for both
  small.Steps();
  const bench::Paired p = bench::TimePaired(
      kRounds, [] {}, [&] { large.Steps(); }, [&] { small.Steps(); });
  std::printf("Median of %d paired rounds of %d drag steps (30 lines a page):\n", kRounds, kSteps);
  std::printf("  per step: 100,000 lines %.3f ms, 100 lines %.3f ms\n", p.ours * 1e3 / kSteps,
              p.reference * 1e3 / kSteps);
  bench::PrintGoal("drag step, 100,000 against 100 lines", p, bench::Goal::kTimeAtMost, 1.2);
  return 0;
}
