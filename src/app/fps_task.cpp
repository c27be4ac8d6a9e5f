// The frame counter task.
#include "app/fps_task.h"

#include <cstdio>

#include "app/context.h"

namespace vesqua::app {

// Measures the frame rate for the title text. The created message opens a counting span, and each
// tick adds a frame until at least 1000 ms have passed. With ticks 16 ms apart the span closes at
// 1008 ms with "FPS=63".
void FpsTask(ACT* /*node*/, int message, intptr_t /*a*/, intptr_t /*b*/) {
  AppContext& app = Context();
  FpsCounter& fps = app.fps;
  const uint32_t now = AppClock().Milliseconds();
  if (message == kActCreated) {
    fps.start = now;
    fps.count = 0;
  } else if (message == kActTick) {
    ++fps.count;
    if (now - fps.start >= 1000) {  // unsigned: the wrap is handled
      char text[32];
      std::snprintf(text, sizeof text, "FPS=%d", fps.count);
      app.frame.fps_title = text;
      fps.start = now;
      fps.count = 0;
    }
  }
}

ACT* StartFpsTask() {
  ACT* node = MakeACT(&FpsTask, 0);
  AttachACT(15, node);
  return node;
}

}  // namespace vesqua::app
