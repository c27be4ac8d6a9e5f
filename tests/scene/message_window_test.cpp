// The message window: its parts, the open and close effects frame by frame,
// the end state a throwing wait leaves, the Escape key during the click
// wait and the pause message.
#include "scene/message_window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "script/script_exception.h"
#include "window_test_support.h"

namespace vesqua::scene {
namespace {

using Frames = std::vector<std::string>;

// Level, source rectangle, frame position, window shown, page shown.
std::string Describe(MessageWindow* w) {
  const base::Rect& r = w->Frame()->SourceArea().rect;
  char s[128];
  // %g prints a whole number without decimals, so these strings match the ones Wipe and Fade build
  // from integers.
  std::snprintf(s, sizeof s, "L%d (%d,%d,%d,%d) @%g,%g %s %s", w->Frame()->Params().level, r.left,
                r.top, r.right, r.bottom, w->Frame()->X(), w->Frame()->Y(),
                w->Visible() ? "shown" : "hidden", w->Renderer()->Page()->Visible() ? "page" : "-");
  return s;
}

// The tests compare effects as text: the host's wait hook describes the window at each frame, and
// Wipe and Fade build the strings expected for the same steps.
class MessageWindowTest : public test::WindowTest {
 protected:
  // A hidden window of w x h in the layer, its state noted at every frame.
  MessageWindow* Make(int32_t w, int32_t h, uint32_t effect) {
    MessageWindow* window = new MessageWindow(w, h, 8, 8, 8, 8, false);
    window->SetEffect(effect);
    layer->AddChild(window);
    // Hide is used instead of Close so that no effect runs here. The window must be hidden for
    // Open to do anything.
    window->Hide();
    host.on_wait = [this, window] {
      // The call has already been recorded when the hook runs, so the last entry tells a frame
      // from a timed wait. Each Make replaces the hook, so the notes follow the newest window.
      if (host.calls.back() == "frame") frames.push_back(Describe(window));
    };
    return window;
  }
  Frames frames;
};

// Wipe steps as the spans shown, with the frame at the span's start.
Frames Wipe(int32_t w, int32_t h, bool vertical,
            const std::vector<std::pair<int32_t, int32_t>>& spans) {
  // The frame is moved to the start of the span it shows, which keeps every visible pixel at its
  // usual place in the window. For a 101 x 40 window the span {42, 59} gives "L128 (42,0,59,40)
  // @42,0 shown -".
  Frames out;
  char s[128];
  for (auto [lo, hi] : spans) {
    if (vertical) {
      std::snprintf(s, sizeof s, "L128 (0,%d,%d,%d) @0,%d shown -", lo, w, hi, lo);
    } else {
      std::snprintf(s, sizeof s, "L128 (%d,0,%d,%d) @%d,0 shown -", lo, hi, h, lo);
    }
    out.push_back(s);
  }
  return out;
}

// Fade steps as the levels shown over the whole frame, the page hidden.
Frames Fade(int32_t w, int32_t h, const std::vector<int>& levels) {
  Frames out;
  for (int level : levels) {
    out.push_back("L" + std::to_string(level) + " (0,0," + std::to_string(w) + "," +
                  std::to_string(h) + ") @0,0 shown -");
  }
  return out;
}

// from, from +- 8, ..., to.
std::vector<int> Levels(int from, int to) {
  // The end level is included only when it lies a multiple of 8 from the start. Equal ends give a
  // single level.
  std::vector<int> out;
  for (int l = from; from < to ? l <= to : l >= to; l += from < to ? 8 : -8) out.push_back(l);
  return out;
}

TEST_F(MessageWindowTest, EffectsStepByFrame) {
  struct Case {
    const char* what;
    int32_t w, h;
    uint32_t effect;
    bool open;
    Frames frames;
    const char* end;
  };
  // Opening therefore shows 17 frames, 0, 8, ..., 128, the same number as closing from 128 down to
  // 0.
  std::vector<int> fade_in = Levels(8, 128);
  fade_in.insert(fade_in.begin(), 0);
  // An opening wipe starts at the middle and grows by 8 on both sides, with the last step cut to
  // the window: {2, 99} becomes {0, 101}, not {-6, 107}. A closing wipe shrinks by 8 a side until
  // the edges would cross, then shows one empty span: after {48, 52} comes {50, 50}. The end
  // strings also fix the page's state: a closing fade shows it again, a closing wipe leaves it
  // hidden.
  const Case cases[] = {
      {"fade open", 100, 40, kEffectFade, true, Fade(100, 40, fade_in),
       "L128 (0,0,100,40) @0,0 shown page"},
      {"fade close", 100, 40, kEffectFade, false, Fade(100, 40, Levels(128, 0)),
       "L128 (0,0,100,40) @0,0 hidden page"},
      {"wipe open, odd", 101, 40, kEffectWipeHorizontal, true,
       Wipe(101, 40, false,
            {{50, 51}, {42, 59}, {34, 67}, {26, 75}, {18, 83}, {10, 91}, {2, 99}, {0, 101}}),
       "L128 (0,0,101,40) @0,0 shown page"},
      {"wipe open, even", 100, 40, kEffectWipeHorizontal, true,
       Wipe(100, 40, false,
            {{49, 51}, {41, 59}, {33, 67}, {25, 75}, {17, 83}, {9, 91}, {1, 99}, {0, 100}}),
       "L128 (0,0,100,40) @0,0 shown page"},
      {"wipe close", 100, 40, kEffectWipeHorizontal, false,
       Wipe(100, 40, false,
            {{0, 100}, {8, 92}, {16, 84}, {24, 76}, {32, 68}, {40, 60}, {48, 52}, {50, 50}}),
       "L128 (0,0,100,40) @0,0 hidden -"},
      {"wipe close, odd", 101, 40, kEffectWipeHorizontal, false,
       Wipe(101, 40, false,
            {{0, 101}, {8, 93}, {16, 85}, {24, 77}, {32, 69}, {40, 61}, {48, 53}, {51, 51}}),
       "L128 (0,0,101,40) @0,0 hidden -"},
      {"vertical open", 60, 41, kEffectWipeVertical, true,
       Wipe(60, 41, true, {{20, 21}, {12, 29}, {4, 37}, {0, 41}}),
       "L128 (0,0,60,41) @0,0 shown page"},
      {"vertical close", 60, 41, kEffectWipeVertical, false,
       Wipe(60, 41, true, {{0, 41}, {8, 33}, {16, 25}, {21, 21}}),
       "L128 (0,0,60,41) @0,0 hidden -"},
      {"no effect", 100, 40, 0, true, {}, "L128 (0,0,100,40) @0,0 shown page"},
  };
  for (const Case& c : cases) {
    MessageWindow* w = Make(c.w, c.h, c.effect);
    // Make hands over a hidden window, so a closing case has to show it first, without an effect.
    if (!c.open) w->Show();
    frames.clear();
    if (c.open) {
      w->Open();
    } else {
      w->Close();
    }
    EXPECT_EQ(frames, c.frames) << c.what;
    EXPECT_EQ(Describe(w), c.end) << c.what;
    // Opening a shown window and closing a hidden one do nothing.
    host.calls.clear();
    // The window is already in the wanted state, so not even one frame may be waited for.
    c.open ? w->Open() : w->Close();
    EXPECT_TRUE(host.calls.empty()) << c.what;
    w->Release();
  }
}

// A fade runs from 0 up to the frame's own level, so with level 0 there is no step to show and
// Open goes straight to its end state.
TEST_F(MessageWindowTest, LevelZeroFadesAtOnceAndAPlainOpenShowsThePage) {
  MessageWindow* w = Make(100, 40, kEffectFade);
  w->Frame()->Params().level = 0;
  w->Open();
  EXPECT_TRUE(frames.empty());
  EXPECT_EQ(Describe(w), "L0 (0,0,100,40) @0,0 shown page");
  // The level is put back because the final description expects 128.
  w->Frame()->Params().level = 128;

  w->SetEffect(kEffectWipeHorizontal);
  w->Close();
  EXPECT_FALSE(w->Renderer()->Page()->Visible()) << "a wipe leaves the page hidden";
  w->SetEffect(0);
  // The wipe has left the page hidden, so an open without an effect must show it itself or the
  // window would come up without its text.
  w->Open();
  EXPECT_EQ(Describe(w), "L128 (0,0,100,40) @0,0 shown page");
}

TEST_F(MessageWindowTest, AThrowingWaitLeavesTheEndState) {
  for (uint32_t effect : {kEffectFade, kEffectWipeHorizontal, kEffectWipeVertical}) {
    for (bool open : {true, false}) {
      // The first wait interrupts the effect at its start, the third in the middle. Even the
      // shortest one, the vertical wipe over 41 rows, has four steps, so the third is reached.
      for (int at : {1, 3}) {
        // This also clears the wait hook and the throw position, so it must come before Make
        // installs a new hook.
        host = test::FakeTextHost();  // waits counted from 1 again
        MessageWindow* w = Make(101, 41, effect);
        // A wipe moves the frame at each step. The odd, fractional position shows that the
        // original place is restored, not zero or a rounded value.
        w->Frame()->SetPos(3.5f, 2.0f);
        if (!open) w->Show();
        host.throw_at = at;
        bool thrown = false;
        try {
          open ? w->Open() : w->Close();
        } catch (const script::ScriptException& e) {
          thrown = e.code == host.throw_code;
        }
        const std::string what = "effect " + std::to_string(effect) + (open ? " open" : " close") +
                                 " at " + std::to_string(at);
        EXPECT_TRUE(thrown) << what;
        EXPECT_EQ(w->Frame()->Params().level, 128) << what;
        EXPECT_EQ(w->Frame()->SourceArea().rect, (base::Rect{0, 0, 101, 41})) << what;
        EXPECT_EQ(w->Frame()->X(), 3.5f) << what;
        EXPECT_EQ(w->Frame()->Y(), 2.0f) << what;
        // The exception still reaches the caller, but the window ends as if the effect had
        // finished: shown after Open, hidden after Close.
        EXPECT_EQ(w->Visible(), open) << what;
        // A closing wipe is left out, since its normal end state has the page hidden.
        if (open || effect == kEffectFade) {
          EXPECT_TRUE(w->Renderer()->Page()->Visible()) << what;
        }
        w->Release();
      }
    }
  }
}

// Escape during the click wait hides the window, waits for a press, shows it again and goes back
// to the click wait, all within one OnMessage call.
TEST_F(MessageWindowTest, EscapeHidesTheWindowUntilTheNextPress) {
  MessageWindow* w = new MessageWindow(100, 40, 8, 8, 8, 8, false);
  layer->AddChild(w);
  std::vector<std::string> seen;
  host.on_wait = [&] { seen.push_back(host.calls.back() + (w->Visible() ? " +" : " -")); };
  // Answers are used up by the timed waits, not by the frames, so the three waits in the list
  // below take one each.
  host.answers = {0x20, 0x1000, 0x1000};  // Escape, any press, a click
  w->OnMessage(kMsgWaitClick, 0, 0);
  const std::vector<std::string> want = {
      "frame +", "wait 100 1 +", "frame +",  // the click wait, ended by Escape
      "frame -", "wait 0 1 -",               // hidden until a press
      "frame +",                             // shown again
      "frame +", "wait 100 1 +", "frame +",  // and waiting again
  };
  EXPECT_EQ(seen, want);
  EXPECT_TRUE(w->Visible());
  // The icon is a child added behind the page, so the page being last again shows that it was
  // removed.
  EXPECT_EQ(w->LastChild(), w->Renderer()->Page()) << "no icon left";

  // Thrown while hidden: shown at once.
  host = test::FakeTextHost();
  host.answers = {0x20};
  // Frames count as well: frame, click wait, frame, frame while hidden, and then the press wait as
  // the fifth call.
  host.throw_at = 5;  // the press wait
  EXPECT_THROW(w->OnMessage(kMsgWaitClickOrVoice, 2, 0), script::ScriptException);
  EXPECT_TRUE(w->Visible());
  EXPECT_EQ(w->LastChild(), w->Renderer()->Page());
}

// The first parameter carries the record as an integer, and the event raised on its interpreter
// carries the window's address. The second call returns 1 too but adds no event, so the list holds
// one entry.
TEST_F(MessageWindowTest, PauseMessageGoesToTheRecordsInterpreter) {
  MessageWindow* w = new MessageWindow(100, 40, 8, 8, 8, 8, false);
  layer->AddChild(w);
  EXPECT_EQ(w->OnMessage(0x40C9, reinterpret_cast<intptr_t>(&record), 0), 1u);
  EXPECT_EQ(w->OnMessage(0x40C9, 0, 0), 1u) << "no record: nothing to raise";
  EXPECT_EQ(script.events, std::vector<std::string>{
                               "0x40c9 " + std::to_string(reinterpret_cast<intptr_t>(w)) + " 0"});
  // The renderer's /p0 reaches the interpreter through the window.
  script.events.clear();
  w->Renderer()->Print(&record, 0xFFFFFF, 0, "a/p0");
  EXPECT_EQ(script.events.size(), 1u);
}

TEST_F(MessageWindowTest, PartsAndFramePainting) {
  // The four margins differ so that a mix-up would show: 10 left and 6 right leave 120 - 16 = 104,
  // 4 above and 2 below leave 60 - 6 = 54, and the page sits at (10, 4).
  MessageWindow* w = new MessageWindow(120, 60, 10, 6, 4, 2, true);
  layer->AddChild(w);
  EXPECT_EQ(w->FirstChild(), w->Frame());
  EXPECT_EQ(w->Frame()->NextSibling(), w->Renderer()->Page());
  EXPECT_EQ(w->Frame()->Params().flags, 2u);
  EXPECT_EQ(w->Frame()->Params().level, 128);
  EXPECT_EQ(test::PixelOf(*w->Frame()->OwnSurface(), 60, 30), 0x00000000u) << "opaque black";
  EXPECT_EQ(w->Renderer()->Width(), 104);
  EXPECT_EQ(w->Renderer()->Height(), 54);
  EXPECT_EQ(w->Renderer()->Page()->X(), 10.0f);
  EXPECT_EQ(w->Renderer()->Page()->Y(), 4.0f);
  EXPECT_EQ(w->Renderer()->GetFlags(), 0x8003u) << "bold, shadow, antialiased";
  EXPECT_EQ(w->Effect(), 0u);
  EXPECT_EQ(w->CharWait(), 0u);
  EXPECT_EQ(w->AutoClose(), 1u);
  EXPECT_TRUE(w->Visible());

  w->PaintFrame(0, 0x123456);
  // Until it is painted the frame has flags 2; PaintFrame adds 0x10000.
  EXPECT_EQ(w->Frame()->Params().flags, 0x10002u);
  EXPECT_EQ(test::PixelOf(*w->Frame()->OwnSurface(), 0, 0), 0x00123456u) << "style 0: no cut";
  EXPECT_EQ(w->FrameStyle(), 0);
  EXPECT_EQ(w->BaseColour(), 0x123456u);

  // Margins wider than the window: a page that draws nothing.
  MessageWindow* narrow = new MessageWindow(12, 12, 8, 8, 8, 8, false);
  layer->AddChild(narrow);
  // 12 - 16 would be negative, so the width is held at 0. Printing and drawing a frame must then
  // simply pass.
  EXPECT_EQ(narrow->Renderer()->Width(), 0);
  narrow->Renderer()->Print(&record, 0xFFFFFF, 0, "abc");
  screen->Frame();
}

}  // namespace
}  // namespace vesqua::scene
