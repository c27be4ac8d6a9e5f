// The menu block: the items its statements add, the errors at the failing
// statement, the outcomes of a run with their variables and labels, and the
// menu's objects freed however the run ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/exception_handle.h"
#include "game/context.h"
#include "game/game_command.h"
#include "game/menu_data.h"
#include "message_test_support.h"
#include "platform/debug_out.h"
#include "scene/layer.h"
#include "script/command_table.h"
#include "script/context.h"

namespace vesqua::game {
namespace {

using test::GameRun;
using test::Press;

constexpr int kSaveSub = 10;  // SYSTEM SAVE: the items so far, inside a block

script::ScriptCommand* ProbeItems(GameCommand& c, GameScene&, script::ExprNode*) {
  const MenuData& m = *FindMenuStart(c).menu_data;
  std::string text;
  for (const MenuItem& item : m.items) {
    char line[200];
    std::snprintf(line, sizeof line, "%s(%d,%d,%d,%d) c%d %s f%X;", text.empty() ? "" : " ",
                  item.rect.left, item.rect.top, item.rect.right, item.rect.bottom, item.command,
                  item.label.c_str(), item.flags);
    text += line;
  }
  GameRun::Log().push_back(text);
  return c.NextCommand();
}

const GameCommandRow kItems = {"SYSTEM SAVE", script::kCmdSystem, kSaveSub, ProbeItems};

std::string Items(const std::string& block) {
  GameRun run({kItems});
  // A cancel ends the menu at once.
  run.Replay({{1, test::kCancel}});
  EXPECT_EQ(run.Run(block), 0);
  return GameRun::Log().empty() ? "" : GameRun::Log().back();
}

TEST(MenuItems, TextItemsStackOrStandWhereTheirPosPutsThem) {
  // Width: half-width cells x FONT / 2; height FONT + PITCH.
  EXPECT_EQ(Items("MAKEMENU FONT=20 PITCH=4 CANCEL=[1, 0] {\nTEXTMENU STR=\"abc\" COMMAND=5 "
                  "LABEL=\"here\"\nTEXTMENU STR=\"あい\"\nTEXTMENU STR=\"x/c1:2:3y\"\nSYSTEM SAVE\n}\n"
                  ":HERE\n"),
            "(0,0,30,24) c5 HERE f0; (0,24,40,48) c-1  f0; (0,48,20,72) c-1  f0;");
  EXPECT_EQ(Items("MAKEMENU FONT=15 CANCEL=[1, 0] {\nTEXTMENU STR=\"ab\" POS=[10, 20]\n"
                  "TEXTMENU STR=\"ab\"\nTEXTMENU STR=\"ab\" POS=[5]\nSYSTEM SAVE\n}\n"),
            "(10,20,24,35) c-1  f0; (10,35,24,50) c-1  f0; (10,50,24,65) c-1  f0;");
  // An item in a skipped IF is not added; the numbers shift.
  EXPECT_EQ(Items("%A := 0\nMAKEMENU CANCEL=[1, 0] {\nIF %A == 1 {\nTEXTMENU STR=\"a\" "
                  "COMMAND=1\n}\nTEXTMENU STR=\"b\" COMMAND=2\nSYSTEM SAVE\n}\n"),
            "(0,0,8,16) c2  f0;");
  // A nested block's items are its own.
  EXPECT_EQ(Items("MAKEMENU CANCEL=[1, 0] {\nTEXTMENU STR=\"outer\"\nMAKEMENU CANCEL=[1, 0] {\n"
                  "TEXTMENU STR=\"in\"\n}\nTEXTMENU STR=\"o2\"\nSYSTEM SAVE\n}\n"),
            "(0,0,40,16) c-1  f0; (0,16,16,32) c-1  f0;");
  // The extras set their flags; EXTRAPIC needs 7 or 8 values.
  EXPECT_EQ(Items("MAKEMENU CANCEL=[1, 0] {\nTEXTMENU STR=\"a\" SELECT=0 EXTRAPIC=[0, 0, 0, 1, 1, 0, 0] "
                  "EXTRATEXT=[1, \"t\"] EXTRAFUNC=\"f\"\nTEXTMENU STR=\"b\" EXTRAPIC=[0, 0, 0] "
                  "EXTRATEXT=[1]\nSYSTEM SAVE\n}\n:F\nRETURN\n"),
            "(0,0,8,16) c-1  f1C; (0,16,8,32) c-1  f0;");
}

TEST(MenuItems, PictureItemsTakeTheirAreaOrTheirMaskPicture) {
  // AREA, fewer values replacing only the first; SRC1 and SRC2 with two
  // values take the item's size; MODE in bits 8 to 11.
  EXPECT_EQ(Items("MAKEMENU TYPE=\"pic\" CANCEL=[1, 0] {\nPICMENU AREA=[10, 20, 30, 40] "
                  "SRC1=[0, 0] SRC2=[0, 0, 5, 5] MODE=2 COMMAND=3\nPICMENU AREA=[7]\n"
                  "PICMENU MODE=4\nSYSTEM SAVE\n}\n"),
            "(10,20,40,60) c3  f203; (7,0,23,16) c-1  f0; (0,0,16,16) c-1  f0;");
}

TEST(MenuErrors, AtTheFailingStatement) {
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"%A := 1\nTEXTMENU STR=\"a\"\n", "_start.txt(2): Runtime Error: 0012: メニューが見つかりません\n"},
      {"\nPICMENU\n", "_start.txt(2): Runtime Error: 0012: メニューが見つかりません\n"},
      {"MAKEMENU PICBANK=3 {\n}\n",
       "_start.txt(1): Runtime Error: PICのバンク3番は作成されていません\n"},
      {"MAKEMENU PICBANK=32 {\n}\n",
       "_start.txt(1): Runtime Error: PICのバンク32番は作成されていません\n"},
      {"MAKEMENU TYPE=\"PIC\" {\n\nPICMENU AREAMAP=[0, 0, 4]\n}\n",
       "_start.txt(3): Runtime Error: PICバンク(4)が定義されていません。\n"},
      {"MAKEMENU TYPE=\"PIC\" {\nPICMENU AREAMAP=[0, 0, -1]\n}\n",
       "_start.txt(2): Runtime Error: PICバンク(-1)が定義されていません。\n"},
      // The chosen item's label is looked up at the block's end.
      {"MAKEMENU {\nTEXTMENU STR=\"a\" LABEL=\"nowhere\"\n\n}\n",
       "_start.txt(4): Runtime Error: 0003: ラベル (NOWHERE) が定義されていません\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    GameRun run({kItems});
    run.Replay({{2, test::kOk}});
    platform::ScopedDebugCapture capture;
    EXPECT_THROW(run.Run(c.script), base::ExceptionHandle);
    EXPECT_EQ(capture.Text(), c.error);
  }
  GameRun run;
  try {
    run.Run("MAKEMENU PICSRC=\"none\" {\n}\n");
    ADD_FAILURE() << "no error";
  } catch (const base::ExceptionHandle& e) {
    EXPECT_STREQ(e.Message, "Script Error: file not found 'none'.");
  }
}

}  // namespace
}  // namespace vesqua::game

namespace vesqua::game {
namespace {

// "%@A=1 %@B=2" of the global integers named, in that order ("-" for one
// not set).
std::string Globals(const GameRun& run, const std::vector<std::string>& names) {
  const std::string& dump = const_cast<GameRun&>(run).Harness().Globals();
  std::string out;
  for (const std::string& name : names) {
    const std::string key = "%" + name + "=";
    const size_t at = dump.find(key);
    out += (out.empty() ? "" : " ") + name + "=" +
           (at == std::string::npos ? "-" : dump.substr(at + key.size(),
                                                        dump.find('\r', at) - at - key.size()));
  }
  return out;
}

// Items 0 to 2 at (100, 50) + (8, 8 + 16 i), 48 pixels wide.
const char* const kTextMenu =
    "MAKEMENU POS=[100, 50] CANCEL=[%CANCEL, 7] TIMEOUT=[3, 9] %EXTRA {\n"
    "TEXTMENU STR=\"first\" COMMAND=10 %S0\n"
    "TEXTMENU STR=\"second\" COMMAND=20 LABEL=\"two\" %S1\n"
    "TEXTMENU STR=\"third\" COMMAND=30 %S2\n"
    "}\n%@AFTER := 1\nEXIT 0\n:TWO\n%@AT := 2\n";

std::string Fill(std::string text, const std::vector<std::pair<std::string, std::string>>& with) {
  for (const auto& [key, value] : with) {
    for (size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
  }
  return text;
}

TEST(MenuRun, TextMenuOutcomesByMouseKeysCancelAndTimeOut) {
  constexpr int32_t kX = 120;
  const auto row = [](int i) { return 50 + 8 + 16 * i + 4; };
  struct Case {
    const char* name;
    std::vector<Press> presses;
    std::vector<std::pair<std::string, std::string>> fill;
    const char* outcome;  // @MENURESULT @MENUCOMMAND @AFTER @AT
  };
  const Case cases[] = {
      {"OK on the first item", {{5, test::kOk}}, {}, "0 10 1 -"},
      {"the mouse onto the second and a click",
       {{3, 0, kX, row(1)}, {6, test::kLeft, kX, row(1)}},
       {},
       "1 20 - 2"},
      {"down, then OK", {{3, 0, 0, 0}, {4, test::kDown}, {6, test::kOk}}, {}, "1 20 - 2"},
      {"no wrap at either end",
       {{3, test::kUp}, {5, test::kDown}, {7, test::kDown}, {9, test::kDown}, {11, test::kOk}},
       {},
       "2 30 1 -"},
      {"cancel", {{5, test::kCancel}}, {}, "-1 7 1 -"},
      {"a right click", {{5, test::kRight}}, {}, "-1 7 1 -"},
      {"no cancel without CANCEL", {{5, test::kCancel}}, {{"%CANCEL", "0"}}, "-2 9 1 -"},
      {"a click outside cancels only with mode 2", {{5, test::kLeft, 5, 5}}, {}, "-2 9 1 -"},
      {"a click outside with mode 2", {{5, test::kLeft, 5, 5}}, {{"%CANCEL", "2"}}, "-1 7 1 -"},
      {"the time-out", {}, {}, "-2 9 1 -"},
      {"DEFAULT by command", {{5, test::kOk}}, {{"%EXTRA", "DEFAULT=[1, 30]"}}, "2 30 1 -"},
      {"DEFAULT by number", {{5, test::kOk}}, {{"%EXTRA", "DEFAULT=[0, 1]"}}, "1 20 - 2"},
      {"DEFAULT on an item that cannot be chosen", {{5, test::kOk}},
       {{"%EXTRA", "DEFAULT=[0, 1]"}, {"%S1", "SELECT=0"}}, "0 10 1 -"},
      {"the first item cannot be chosen", {{5, test::kOk}}, {{"%S0", "SELECT=0"}}, "1 20 - 2"},
      // The focus stays; the click chooses the focused item.
      {"the mouse onto an item that cannot be chosen",
       {{3, 0, kX, row(2)}, {6, test::kLeft, kX, row(2)}},
       {{"%S2", "SELECT=0"}},
       "0 10 1 -"},
      {"no item can be chosen: OK does nothing",
       {{5, test::kOk}, {8, test::kLeft, kX, row(0)}, {12, test::kCancel}},
       {{"%S0", "SELECT=0"}, {"%S1", "SELECT=0"}, {"%S2", "SELECT=0"}},
       "-1 7 1 -"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameRun run;
    run.Replay(c.presses);
    std::vector<std::pair<std::string, std::string>> fill = c.fill;
    for (const char* key : {"%CANCEL", "%EXTRA", "%S0", "%S1", "%S2"}) {
      fill.push_back({key, std::string(key) == "%CANCEL" ? "1" : ""});
    }
    EXPECT_EQ(run.Run(Fill(kTextMenu, fill)), 0);
    const std::string got = Globals(run, {"@MENURESULT", "@MENUCOMMAND", "@AFTER", "@AT"});
    std::string want;
    char a[8], b[8], d[8], e[8];
    std::sscanf(c.outcome, "%7s %7s %7s %7s", a, b, d, e);
    want = std::string("@MENURESULT=") + a + " @MENUCOMMAND=" + b + " @AFTER=" + d + " @AT=" + e;
    EXPECT_EQ(got, want);
  }
}

}  // namespace
}  // namespace vesqua::game
