// WINDOW on the game's scene: what MAKE makes from its defaults and from
// every parameter, the colour orders, MODE's changes, the sub-commands on
// full and empty slots, and the slot number's error.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/exception_handle.h"
#include "game/context.h"
#include "game/game_command.h"
#include "message_test_support.h"
#include "platform/debug_out.h"
#include "scene/layer.h"
#include "scene/message_window.h"
#include "scene/scene_context.h"
#include "script/command_table.h"

namespace vesqua::game {
namespace {

using test::GameRun;

constexpr int kSaveSub = 10;  // SYSTEM SAVE: the probe

int LayerOf(const GameScene& scene, const scene::SceneNode* node) {
  for (int i = 0; i < kLayerCount; ++i) {
    if (node->Parent() == scene.LayerAt(i)) return i;
  }
  return -1;
}

// Window NUMBER as "layer=l at x,y hidden frame=WxH level=L frame shown
// page=WxH at x,y flags=F align=A font=S/H colour=C outline=C shadow=C
// effect=E wait=W auto=A base=B"; "none" for an empty slot.
script::ScriptCommand* ProbeWindow(GameCommand& c, GameScene& scene, script::ExprNode*) {
  const scene::MessageWindow* w = scene.windows[c.GetParamIntDefault("NUMBER", 0)];
  if (!w) {
    GameRun::Log().push_back("none");
    return c.NextCommand();
  }
  const scene::SurfacePictureNode& frame = *w->Frame();
  scene::SurfaceTextRenderer& r = *w->Renderer();
  const base::Rect& fb = frame.OwnSurface()->Bounds();
  const base::Rect& pb = r.PageSurface()->Bounds();
  const scene::FontMetrics m = r.GetFontMetrics();
  char text[400];
  std::snprintf(text, sizeof text,
                "layer=%d at %g,%g %s frame=%dx%d level=%d %s page=%dx%d at %g,%g flags=%X "
                "align=%u font=%d/%d colour=%06X outline=%06X shadow=%06X effect=%u wait=%u "
                "auto=%u base=%06X",
                LayerOf(scene, w), w->X(), w->Y(), w->Visible() ? "shown" : "hidden", fb.right,
                fb.bottom, frame.Params().level, frame.Visible() ? "frame shown" : "frame hidden",
                pb.right, pb.bottom, r.Page()->X(), r.Page()->Y(), r.GetFlags(), r.Alignment(),
                m.cell_width, m.line_height, r.GetColour(), r.GetOutlineColour(),
                r.GetShadowColour(), w->Effect(), w->CharWait(), w->AutoClose(), w->BaseColour());
  GameRun::Log().push_back(text);
  return c.NextCommand();
}

const GameCommandRow kProbe = {"SYSTEM SAVE", script::kCmdSystem, kSaveSub, ProbeWindow};

// The probe's line; window 0 unless the script probes itself.
std::string Probe(const std::string& script) {
  GameRun run({kProbe});
  const bool probes = script.find("SYSTEM SAVE") != std::string::npos;
  EXPECT_EQ(run.Run(probes ? script : script + "SYSTEM SAVE\n"), 0);
  return GameRun::Log().empty() ? "" : GameRun::Log().back();
}

TEST(Window, MakeFromItsDefaultsAndFromEveryParameter) {
  // The renderer's own colours (text white, outline and shadow) as made.
  const std::string plain = Probe("WINDOW MAKE NUMBER=4\nSYSTEM SAVE NUMBER=4\n");
  const std::string colours = plain.substr(plain.find("colour="), 42);
  EXPECT_EQ(plain,
            "layer=23 at 0,0 hidden frame=128x128 level=128 frame shown page=112x112 at 8,8 "
            "flags=3 align=0 font=16/16 " +
                colours + " effect=0 wait=0 auto=1 base=000000");
  EXPECT_EQ(Probe("WINDOW MAKE NUMBER=2 FONT=24 PITCH=4 RATE=0 FADE=2 AUTOCLOSE=0 "
                  "ALIGN=\"center\" MARGIN=[1, 2, 3, 4] POS=[10, 20] SIZE=[200, 100] LAYER=5 "
                  "BASE=[255, 0, 0] STYLE=1 SHADOW=0 BOLD=0 HUKURO=1 COLOR=[255, 0, 0] "
                  "HUKUROCOLOR=[0, 255, 0] SHADOWCOLOR=[0, 0, 255] WAIT=30\n"
                  "SYSTEM SAVE NUMBER=2\n"),
            "layer=5 at 10,20 hidden frame=200x100 level=0 frame hidden page=197x93 at 1,3 "
            "flags=4 align=1 font=24/28 colour=0000FF outline=00FF00 shadow=FF0000 effect=2 "
            "wait=30 auto=0 base=FF0000");
  // RIGHT is kept as asked (a '#' line treats it as left); an unknown word
  // leaves the renderer's; lists of another length take their defaults.
  EXPECT_NE(Probe("WINDOW MAKE ALIGN=\"Right\"\n").find(" align=2 "), std::string::npos);
  EXPECT_NE(Probe("WINDOW MAKE ALIGN=\"middle\"\n").find(" align=0 "), std::string::npos);
  EXPECT_NE(Probe("WINDOW MAKE MARGIN=[1, 2, 3] SIZE=[50] POS=[7] BASE=[1, 2] COLOR=[1, 2, 3, 4]\n")
                .find("at 7,0 hidden frame=50x128 level=128 frame shown page=34x112 at 8,8"),
            std::string::npos);
  // A layer outside the scene's takes the window layer.
  EXPECT_EQ(Probe("WINDOW MAKE LAYER=24\n").rfind("layer=23 ", 0), 0u);
}

// The frame's pixel (the base colour, opaque) and the face the renderer
// asked for, while the window stands.
script::ScriptCommand* ProbeFrame(GameCommand& c, GameScene& scene, script::ExprNode*) {
  const scene::MessageWindow* w = scene.windows[1];
  const uint8_t* p = w->Frame()->OwnSurface()->PixelAt(64, 64);
  char text[120];
  std::snprintf(text, sizeof text, "B=%d G=%d R=%d T=%d face=", p[0], p[1], p[2], p[3]);
  GameRun::Log().push_back(text + std::string(scene::Context().set_font_description.face_name) +
                           (w->Renderer()->GetFlags() & 0x8000 ? " antialiased" : ""));
  return c.NextCommand();
}

TEST(Window, TheBaseColourPaintsTheFrameAndAntialiasTakesTheMinchoFace) {
  GameRun run({{"SYSTEM SAVE", script::kCmdSystem, kSaveSub, ProbeFrame}});
  EXPECT_EQ(run.Run("WINDOW MAKE NUMBER=1 BASE=[255, 0, 0] ANTIALIAS=1\nSYSTEM SAVE\n"
                    "WINDOW MODE NUMBER=1 BASE=[0, 0, 255]\nSYSTEM SAVE\n"
                    "WINDOW MAKE NUMBER=1\nSYSTEM SAVE\n"),
            0);
  EXPECT_EQ(GameRun::Log(),
            (std::vector<std::string>{"B=0 G=0 R=255 T=0 face=ＭＳ 明朝 antialiased",
                                      "B=255 G=0 R=0 T=0 face=ＭＳ 明朝 antialiased",
                                      "B=0 G=0 R=0 T=0 face=ＭＳ ゴシック"}));
}

TEST(Window, ModeChangesOnlyWhatItIsGiven) {
  const std::string made =
      "WINDOW MAKE NUMBER=3 BASE=[0, 0, 255] STYLE=0 FADE=1 WAIT=5\nWINDOW DEFAULT NUMBER=3\n";
  struct Case {
    const char* mode;
    const char* probe;  // a part of it
  };
  const Case cases[] = {
      {"WINDOW MODE", "flags=3 align=0"},
      {"WINDOW MODE SHADOW=0 HUKURO=1", "flags=5 align=0"},
      {"WINDOW MODE BOLD=0 ALIGN=\"CENTER\"", "flags=2 align=1"},
      {"WINDOW MODE POS=[5, 6]", "layer=23 at 5,6 "},
      {"WINDOW MODE POS=[5]", "layer=23 at 0,0 "},
      {"WINDOW MODE FADE=3 WAIT=7 AUTOCLOSE=0", "effect=3 wait=7 auto=0 base=0000FF"},
      {"WINDOW MODE STYLE=2", "effect=1 wait=5 auto=1 base=0000FF"},
      {"WINDOW MODE BASE=[1, 2, 3]", "base=010203"},
      {"WINDOW MODE COLOR=[1, 2, 3]", "colour=030201"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const std::string got = Probe(made + c.mode + "\nSYSTEM SAVE NUMBER=3\n");
    EXPECT_NE(got.find(c.probe), std::string::npos) << got;
  }
}

TEST(Window, SubCommandsOnFullAndEmptySlots) {
  struct Case {
    const char* script;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"WINDOW MAKE NUMBER=1\nWINDOW OPEN NUMBER=1\nSYSTEM SAVE NUMBER=1\n", {"shown"}},
      {"WINDOW MAKE NUMBER=1\nWINDOW DEFAULT NUMBER=1\nWINDOW OPEN\nWINDOW CLOSE\n"
       "SYSTEM SAVE NUMBER=1\n",
       {"hidden"}},
      // MAKE replaces the slot's window; the current window stays.
      {"WINDOW MAKE NUMBER=1 WAIT=3\nWINDOW DEFAULT NUMBER=1\nWINDOW MAKE NUMBER=1\nWINDOW OPEN\n"
       "SYSTEM SAVE NUMBER=1\n",
       {"shown", "wait=0"}},
      {"WINDOW MAKE NUMBER=1\nWINDOW DELETE NUMBER=1\nSYSTEM SAVE NUMBER=1\n", {"none"}},
      // Empty slots, and a current window outside the slots, do nothing.
      {"WINDOW OPEN NUMBER=5\nWINDOW PAUSE NUMBER=5\nWINDOW CLOSE NUMBER=5\n"
       "WINDOW CLEAR NUMBER=5\nWINDOW DELETE NUMBER=5\nWINDOW MODE NUMBER=5 POS=[1, 1]\n"
       "WINDOW DEFAULT NUMBER=99\nWINDOW OPEN\nWINDOW MODE POS=[1, 1]\nSYSTEM SAVE NUMBER=5\n",
       {"none"}},
      // OPEN and CLOSE take FADE for the effect they keep.
      {"WINDOW MAKE NUMBER=1 RATE=0\nWINDOW OPEN NUMBER=1 FADE=1\nSYSTEM SAVE NUMBER=1\n",
       {"shown", "effect=1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const std::string got = Probe(c.script);
    for (const std::string& part : c.log) {
      EXPECT_NE(got.find(part), std::string::npos) << got;
    }
  }
}

TEST(Window, ANumberOutsideTheSlotsIsAnErrorAtItsLine) {
  for (const char* sub : {"MAKE", "OPEN", "PAUSE", "CLOSE", "CLEAR", "DELETE", "MODE"}) {
    for (int n : {-1, 32}) {
      SCOPED_TRACE(std::string(sub) + " " + std::to_string(n));
      GameRun run;
      platform::ScopedDebugCapture capture;
      EXPECT_THROW(run.Run("WINDOW MAKE NUMBER=0\n\nWINDOW " + std::string(sub) +
                           " NUMBER=" + std::to_string(n) + "\n"),
                   base::ExceptionHandle);
      EXPECT_EQ(capture.Text(),
                "_start.txt(3): Runtime Error: "
                "ウィンドウの限界個数を超えています。(number=" +
                    std::to_string(n) + ")\n");
    }
  }
}

}  // namespace
}  // namespace vesqua::game
