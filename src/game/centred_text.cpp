// The centred layout of message lines.
#include "game/centred_text.h"

#include <algorithm>

#include "scene/text_ops.h"
#include "scene/text_renderer.h"

namespace vesqua::game {
namespace {

using scene::TextOp;

struct LineMeasure {
  TextOp* after;       // the operation after the line's break, or the end
  int64_t width;       // in pixels
  int32_t page_width;  // the renderer's
  int32_t half_cell;   // pixels of a half-width cell for breaking, at least 1
};

LineMeasure Measure(scene::TextRenderer& r, TextOp* op) {
  int32_t cells = 0;
  LineMeasure m;
  m.after = scene::TextOpsWidth(op, &cells);
  const int32_t size = r.GetFontMetrics().cell_width;
  m.width = int64_t{size} * cells / 2;
  m.page_width = r.Width();
  m.half_cell = std::max(size / 2, 1);
  return m;
}

// The operation where the part of the line from `op` that fits the page
// ends: its last whole character, yet at least one character.
TextOp* CutLine(TextOp* op, const LineMeasure& m) {
  TextOp* cut = scene::TextOpsCutAt(op, m.page_width / m.half_cell);
  TextOp* first = op;
  while (first->tag != scene::kTextOpEnd && first->tag != scene::kTextOpChar) ++first;
  return cut > first ? cut : first + (first->tag == scene::kTextOpChar ? 1 : 0);
}

// Renders [from, to): `to` is the end operation for the while.
class RunRenderer {
 public:
  RunRenderer(scene::TextRenderer& r, script::ScriptCommand* record, uint32_t colour,
              uint32_t delay)
      : r_(r), record_(record), colour_(colour), delay_(delay) {}

  void Render(TextOp* from, TextOp* to) {
    // Put back however the render ends (a request may unwind it).
    struct Restore {
      TextOp* op;
      TextOp saved;
      ~Restore() { *op = saved; }
    } restore{to, *to};
    to->tag = scene::kTextOpEnd;
    r_.RenderOps(record_, colour_, delay_, from);
  }
  void RenderAll(TextOp* from) { r_.RenderOps(record_, colour_, delay_, from); }

 private:
  scene::TextRenderer& r_;
  script::ScriptCommand* record_;
  uint32_t colour_;
  uint32_t delay_;
};

int32_t CentreX(const LineMeasure& m) {
  return static_cast<int32_t>((m.page_width - m.width) / 2);
}

// Every line centred, or (`rest_follows`) the first line that fits centred
// with everything after it following on, then one new line.
void LayOut(scene::TextRenderer& r, script::ScriptCommand* record, uint32_t colour, uint32_t delay,
            std::string_view text, bool rest_follows) {
  scene::TextOpArray ops;
  scene::CompileMessageText(record, &ops, text);
  RunRenderer run(r, record, colour, delay);
  for (TextOp* op = ops.Ops(); op->tag != scene::kTextOpEnd;) {
    const LineMeasure m = Measure(r, op);
    const int32_t y = r.GetCursor().y;
    if (m.width <= m.page_width) {
      r.SetCursor(CentreX(m), y);
      if (rest_follows) {
        run.RenderAll(op);
        r.NewLine();
        return;
      }
      run.Render(op, m.after);
      op = m.after;
      continue;
    }
    TextOp* cut = CutLine(op, m);
    r.SetCursor(0, y);
    run.Render(op, cut);
    r.NewLine();
    op = cut;
  }
}

}  // namespace

void RenderCentred(scene::TextRenderer& r, script::ScriptCommand* record, uint32_t colour,
                   uint32_t delay, std::string_view text) {
  LayOut(r, record, colour, delay, text, false);
}

void RenderCentredAdded(scene::TextRenderer& r, script::ScriptCommand* record, uint32_t colour,
                        uint32_t delay, std::string_view text) {
  LayOut(r, record, colour, delay, text, true);
}

int32_t CentredStartX(scene::TextRenderer& r, const TextOp* ops) {
  const LineMeasure m = Measure(r, const_cast<TextOp*>(ops));
  return m.width <= m.page_width ? CentreX(m) : 0;
}

}  // namespace vesqua::game
