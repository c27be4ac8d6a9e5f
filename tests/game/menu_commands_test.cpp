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
#include "game/hover_tracker.h"
#include "game/menu_data.h"
#include "game/picture_loading.h"
#include "graphics/surface.h"
#include "message_test_support.h"
#include "platform/debug_out.h"
#include "scene/group_node.h"
#include "scene/layer.h"
#include "scene/node_messages.h"
#include "scene/picture_node.h"
#include "script/command_table.h"
#include "script/context.h"
#include "script/text_script.h"

namespace vesqua::game {
namespace {

using test::GameRun;
using test::Press;

// Runs scripts with replayed keys and mouse positions and checks what a MAKEMENU block adds,
// decides and leaves behind. Spy rows borrow SYSTEM and PIC statements: inside a block they read
// the items so far, in an item's EXTRAFUNC they log arguments or change the scene, after the block
// they count what the layer still holds. Other results come from the menu's variables, captured
// debug text or recorded sounds. Input, requests and options must be set before Run, which plays
// the script to its end.
constexpr int kSaveSub = 10;  // SYSTEM SAVE: the items so far, inside a block

// Must stand inside a block, since FindMenuStart has to find the menu being built. An empty label
// still has a blank on both sides, which is why the expected texts have two in a row before f0.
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

// Answers the last item list logged, or an empty text when no probe was reached. The menu still
// has to end after the probe, so the blocks given here carry CANCEL=[1, 0] for the replayed cancel
// to be taken.
std::string Items(const std::string& block) {
  GameRun run({kItems});
  // A cancel ends the menu at once.
  run.Replay({{1, test::kCancel}});
  EXPECT_EQ(run.Run(block), 0);
  return GameRun::Log().empty() ? "" : GameRun::Log().back();
}

// With FONT=20 PITCH=4 a cell is 10 wide and a row 24 high: "abc" is 30 wide, two full-width
// letters of two cells each are 40. The code /c1:2:3 takes no width, so x and y alone make 20. The
// label is kept in capitals, and an item without COMMAND has -1. In the last block f1C is three
// bits, 4 + 8 + 10 hexadecimal; the second item's short lists set none.
TEST(MenuItems, TextItemsStackOrStandWhereTheirPosPutsThem) {
  // Width: half-width cells x FONT / 2; height FONT + PITCH.
  EXPECT_EQ(
      Items("MAKEMENU FONT=20 PITCH=4 CANCEL=[1, 0] {\nTEXTMENU STR=\"abc\" COMMAND=5 "
            "LABEL=\"here\"\nTEXTMENU STR=\"あい\"\nTEXTMENU STR=\"x/c1:2:3y\"\nSYSTEM SAVE\n}\n"
            ":HERE\n"),
      "(0,0,30,24) c5 HERE f0; (0,24,40,48) c-1  f0; (0,48,20,72) c-1  f0;");
  // FONT=15 gives a cell of 15 / 2 = 7, rounded down before it is multiplied, so "ab" is 14 wide
  // and not 15. Without POS the second item goes under the first, at 20 + 15 = 35. A POS of one
  // value counts as none: the third lands at (10, 50).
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
  EXPECT_EQ(
      Items("MAKEMENU CANCEL=[1, 0] {\nTEXTMENU STR=\"a\" SELECT=0 EXTRAPIC=[0, 0, 0, 1, 1, 0, 0] "
            "EXTRATEXT=[1, \"t\"] EXTRAFUNC=\"f\"\nTEXTMENU STR=\"b\" EXTRAPIC=[0, 0, 0] "
            "EXTRATEXT=[1]\nSYSTEM SAVE\n}\n:F\nRETURN\n"),
      "(0,0,8,16) c-1  f1C; (0,16,8,32) c-1  f0;");
}

// AREA is left, top, width and height: [10, 20, 30, 40] becomes (10, 20, 40, 60). The default is
// 16 x 16 at the origin, so [7] moves the left edge to 7 and the right one to 23. MODE=2 is 200 in
// the hexadecimal flags and the two sources add 3; MODE=4 leaves them at 0.
TEST(MenuItems, PictureItemsTakeTheirAreaOrTheirMaskPicture) {
  // AREA, fewer values replacing only the first; SRC1 and SRC2 with two
  // values take the item's size; MODE in bits 8 to 11.
  EXPECT_EQ(Items("MAKEMENU TYPE=\"pic\" CANCEL=[1, 0] {\nPICMENU AREA=[10, 20, 30, 40] "
                  "SRC1=[0, 0] SRC2=[0, 0, 5, 5] MODE=2 COMMAND=3\nPICMENU AREA=[7]\n"
                  "PICMENU MODE=4\nSYSTEM SAVE\n}\n"),
            "(10,20,40,60) c3  f203; (7,0,23,16) c-1  f0; (0,0,16,16) c-1  f0;");
}

// The error is compared with the whole debug text, so the file, the line number and a single
// report all count. Lines are numbered from 1, blank ones included.
TEST(MenuErrors, AtTheFailingStatement) {
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"%A := 1\nTEXTMENU STR=\"a\"\n",
       "_start.txt(2): Runtime Error: 0012: メニューが見つかりません\n"},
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
    // Only the case with the unknown label gets as far as a running menu; this OK chooses its
    // item, and the jump then fails at the brace.
    run.Replay({{2, test::kOk}});
    platform::ScopedDebugCapture capture;
    EXPECT_THROW(run.Run(c.script), base::ExceptionHandle);
    EXPECT_EQ(capture.Text(), c.error);
  }
  // Here the message in the exception is checked instead of the debug line, so it is caught by
  // hand; ADD_FAILURE covers a run that does not throw.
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

// Items 0 to 2 at (100, 50) + (8, 8 + 16 i), 48 pixels wide.
const char* const kTextMenu =
    "MAKEMENU POS=[100, 50] CANCEL=[%CANCEL, 7] TIMEOUT=[3, 9] %EXTRA {\n"
    "TEXTMENU STR=\"first\" COMMAND=10 %S0\n"
    "TEXTMENU STR=\"second\" COMMAND=20 LABEL=\"two\" %S1\n"
    "TEXTMENU STR=\"third\" COMMAND=30 %S2\n"
    "}\n%@AFTER := 1\nEXIT 0\n:TWO\n%@AT := 2\n";

// Works through the pairs in order. The first pair for a key uses up all its places, so a later
// pair for the same key changes nothing. The search starts at the front again after each
// replacement: a value must not contain its own key, and a key must not be empty, or the loop
// never ends.
std::string Fill(std::string text, const std::vector<std::pair<std::string, std::string>>& with) {
  for (const auto& [key, value] : with) {
    for (size_t at; (at = text.find(key)) != std::string::npos;)
      text.replace(at, key.size(), value);
  }
  return text;
}

// An outcome starts with the item's number and command, or with -1 and CANCEL's second value, or
// -2 and TIMEOUT's. The second item's label jumps past the line that sets AFTER, so choosing it
// gives "1 20 - 2", where the dash is a variable that was not set.
TEST(MenuRun, TextMenuOutcomesByMouseKeysCancelAndTimeOut) {
  // Inside the items, which reach from 100 + 8 = 108 to 156.
  constexpr int32_t kX = 120;
  // Four pixels below the top of item i: row(1) is 78, inside 74 to 90.
  const auto row = [](int i) { return 50 + 8 + 16 * i + 4; };
  struct Case {
    const char* name;
    std::vector<Press> presses;
    std::vector<std::pair<std::string, std::string>> fill;
    const char* outcome;  // @MENURESULT @MENUCOMMAND @AFTER @AT
  };
  // DEFAULT's first value says how its second is read: [1, 30] looks for command 30 and finds item
  // 2, [0, 1] takes item 1 by number. When the item that would start with the focus has SELECT=0,
  // another one gets it.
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
      {"DEFAULT on an item that cannot be chosen",
       {{5, test::kOk}},
       {{"%EXTRA", "DEFAULT=[0, 1]"}, {"%S1", "SELECT=0"}},
       "0 10 1 -"},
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
    // The case's own pairs come first and so win over the defaults added below; Fill finds no key
    // left for those.
    std::vector<std::pair<std::string, std::string>> fill = c.fill;
    for (const char* key : {"%CANCEL", "%EXTRA", "%S0", "%S1", "%S2"}) {
      fill.push_back({key, std::string(key) == "%CANCEL" ? "1" : ""});
    }
    EXPECT_EQ(run.Run(Fill(kTextMenu, fill)), 0);
    std::string got;
    for (const char* name : {"@MENURESULT", "@MENUCOMMAND", "@AFTER", "@AT"}) {
      got += (got.empty() ? "" : " ") + test::Globals(run.Harness(), name);
    }
    EXPECT_EQ(got, c.outcome);
  }
}

}  // namespace
}  // namespace vesqua::game

namespace vesqua::game {
namespace {

constexpr int kScreenSub = 13;  // SYSTEM SCREEN: an EXTRAFUNC's arguments
constexpr int kResetSub = 0;    // SYSTEM RESET: asks the next frame to reset
constexpr int kPicCreate = 1;   // PIC CREATE NUMBER=n: an 8 x 8 picture in bank n
constexpr int kPicDelete = 4;   // PIC DELETE NUMBER=n

// "MODE FOCUS COMMAND cursor" of the call it stands in.
script::ScriptCommand* LogArguments(GameCommand& c, GameScene&, script::ExprNode*) {
  // The innermost frame is taken for the function's own call, so the statement has to stand
  // directly in the EXTRAFUNC's body.
  script::ParamEntry* args = c.Script()->Frames().back().arguments;
  std::string text;
  for (const char* name : {"MODE", "FOCUS", "COMMAND"}) {
    // -9 marks an argument that was not passed; -1 could not, because it is the command of an item
    // without COMMAND.
    text += std::to_string(script::GetNamedArgInt(&c, args, name, -9)) + " ";
  }
  GameRun::Log().push_back(text + "cursor " + std::to_string(script::Host().GetCursorIndex()));
  return c.NextCommand();
}

// Goes on to the next command instead of leaving the script, so the function has a REFRESH after
// it to meet the request while the menu still runs.
script::ScriptCommand* AskReset(GameCommand& c, GameScene&, script::ExprNode*) {
  vesqua::test::GameHarness::Request(1);
  return c.NextCommand();
}

script::ScriptCommand* CreatePicture(GameCommand& c, GameScene& scene, script::ExprNode*) {
  base::Ref<graphics::Surface> s = base::AdoptRef(graphics::CreateSurface(32));
  s->Create(8, 8);
  s->Fill(nullptr, 0xFFFFFF, 255);
  scene.banks[c.GetParamIntDefault("NUMBER", 0)].image = s;
  return c.NextCommand();
}

// Called from an EXTRAFUNC, it takes a bank away while the menu using it is running.
script::ScriptCommand* DeletePicture(GameCommand& c, GameScene& scene, script::ExprNode*) {
  scene.ReleasePicBank(c.GetParamIntDefault("NUMBER", 0));
  return c.NextCommand();
}

// "nodes=n cursor=c": what layer 5 (the menus') holds, and the cursor.
script::ScriptCommand* ProbeLayer(GameCommand& c, GameScene& scene, script::ExprNode*) {
  // The count takes in the layer itself, hence the 1 taken off below: nodes=0 is an empty layer,
  // which is how a freed menu shows.
  uint32_t nodes = 0;
  scene.LayerAt(5)->OnMessage(scene::kMsgCount, reinterpret_cast<intptr_t>(&nodes), 0);
  GameRun::Log().push_back("nodes=" + std::to_string(nodes - 1) +
                           " cursor=" + std::to_string(script::Host().GetCursorIndex()));
  return c.NextCommand();
}

// SYSTEM SAVE logs the layer with these rows but the item list with kItems, so its meaning depends
// on the rows a test passes.
std::vector<GameCommandRow> RunnerSpies() {
  return {{"SYSTEM SCREEN", script::kCmdSystem, kScreenSub, LogArguments},
          {"SYSTEM RESET", script::kCmdSystem, kResetSub, AskReset},
          {"PIC CREATE", script::kCmdPic, kPicCreate, CreatePicture},
          {"PIC DELETE", script::kCmdPic, kPicDelete, DeletePicture},
          {"SYSTEM SAVE", script::kCmdSystem, kSaveSub, ProbeLayer}};
}

// MODE is 1 on entering an item, 0 on leaving it and 2 on the decision, so "1 1 20 cursor 5" is
// the entry into item 1 with command 20. The mouse at (110, 64) is inside the first item, which
// starts at (108, 58). It is not there yet at the first call, which still sees cursor 0.
TEST(MenuRun, ExtraFunctionsOnLeaveEnterAndDecisionInOrder) {
  GameRun run(RunnerSpies());
  run.Replay({{3, 0, 110, 64}, {6, test::kDown}, {9, test::kOk}});
  EXPECT_EQ(run.Run("MAKEMENU POS=[100, 50] MOUSECURSOR=5 LAYER=5 {\n"
                    "TEXTMENU STR=\"a\" COMMAND=10 EXTRAFUNC=\"f\"\n"
                    "TEXTMENU STR=\"b\" COMMAND=20 EXTRAFUNC=\"f\"\n}\n"
                    "SYSTEM SAVE\nEXIT 0\n:F\nSYSTEM SCREEN\nRETURN\n"),
            0);
  // The first frame enters the first item; the mouse comes onto it (the
  // menu's cursor) and stays; down leaves it for the second; OK decides.
  EXPECT_EQ(GameRun::Log(),
            (std::vector<std::string>{"1 0 10 cursor 0", "0 0 10 cursor 5", "1 1 20 cursor 5",
                                      "2 1 20 cursor 5", "nodes=0 cursor=0"}));
}

// In the roll-back case SYSTEM SAVE logs once before the menu and again when the script resumes
// after SUBSNAP. SUBSNAPMODE is 1 by then and EXIT 0 ends the run before a second menu, so the
// last "nodes=0 cursor=0" shows the first one gone. The other two cases leave the script from
// inside the function and log nothing more.
TEST(MenuRun, ARequestOrAnErrorFreesTheMenuOnce) {
  struct Case {
    const char* name;
    const char* script;
    int request_frame;  // a roll-back request; -1 none
    int result;         // the run's; -1: an error leaves it
    std::vector<std::string> log;
  };
  // The first item has a picture, a text and a function, so the menu holds something of each kind
  // when it is cut short.
  const char* const kMenu =
      "MAKEMENU POS=[100, 50] MOUSECURSOR=5 LAYER=5 {\n"
      "TEXTMENU STR=\"a\" EXTRAPIC=[0, 0, 0, 8, 8, 0, 0] EXTRATEXT=[1, \"x\"] EXTRAFUNC=\"f\"\n"
      "TEXTMENU STR=\"b\" EXTRAFUNC=\"f\"\n}\n";
  // EXTRAPIC names bank 0 and EXTRATEXT window 1; both must exist before the item is entered, or
  // the menu fails with an error of its own.
  const std::string setup = "PIC CREATE NUMBER=0\nWINDOW MAKE NUMBER=1\n";
  const Case cases[] = {
      {"a roll-back",
       "SYSTEM SUBSNAP\nSYSTEM SAVE\nIF %SUBSNAPMODE == 1 {\nEXIT 0\n}\n",
       10,
       0,
       {"nodes=0 cursor=0", "1 0 -1 cursor 0", "0 0 -1 cursor 5", "1 1 -1 cursor 5",
        "nodes=0 cursor=0"}},
      {"a reset from the function", "SYSTEM SAVE\n", -1, 1, {"nodes=0 cursor=0"}},
      {"an error in the function", "SYSTEM SAVE\n", -1, -1, {"nodes=0 cursor=0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameRun run(RunnerSpies());
    // Onto the first item, then the second.
    run.Replay({{3, 0, 110, 64}, {6, 0, 110, 80}});
    if (c.request_frame >= 0) run.Harness().RequestAtFrame(c.request_frame, 3);
    // The function is chosen by the case's name: a name changed in the table must be changed here
    // too, or the case gets the logging function. The REFRESH is where the reset is met.
    const std::string function =
        std::string(c.name) == "a reset from the function"  ? ":F\nSYSTEM RESET\nREFRESH\nRETURN\n"
        : std::string(c.name) == "an error in the function" ? ":F\nREFRESH\n%A := %NONE\nRETURN\n"
                                                            : ":F\nSYSTEM SCREEN\nRETURN\n";
    // The function stands behind EXIT 0, so the script reaches it only through the menu's calls.
    const std::string script = setup + c.script + kMenu + "EXIT 0\n" + function;
    platform::ScopedDebugCapture capture;
    if (c.result >= 0) {
      EXPECT_EQ(run.Run(script), c.result);
    } else {
      EXPECT_THROW(run.Run(script), base::ExceptionHandle);
    }
    EXPECT_EQ(GameRun::Log(), c.log);
    // The cursor of the menu's start is back.
    EXPECT_EQ(script::Host().GetCursorIndex(), 0);
  }
}

}  // namespace
}  // namespace vesqua::game

namespace vesqua::game {
namespace {

TEST(MenuRun, ErrorsOfTheExtrasAndOfARollBackIntoTheBlock) {
  struct Case {
    const char* name;
    std::string script;
    std::vector<Press> presses;
    int request_frame;
    const char* error;
  };
  // Items a and b at rows 0 and 1 of a menu at (100, 50).
  const auto menu = [](const std::string& a, const std::string& b) {
    return "MAKEMENU POS=[100, 50] LAYER=5 {\nTEXTMENU STR=\"a\" " + a + "\nTEXTMENU STR=\"b\" " +
           b + "\n}\nEXIT 0\n";
  };
  // An extra is looked up when its item is entered, not when it is added: the empty bank on b
  // needs the down key first, while a bad extra on a fails without input. In the deleted bank case
  // a is entered, its function deletes bank 3, the focus goes down to b and back up, and this
  // second entry fails.
  const Case cases[] = {
      // The extras raise at the statement running the menu, its brace.
      {"EXTRAPIC of an empty bank",
       menu("", "EXTRAPIC=[3, 0, 0, 8, 8, 0, 0]"),
       {{4, test::kDown}},
       -1,
       "_start.txt(4): Runtime Error: PICのバンク3番は作成されていません\n"},
      {"EXTRAPIC outside the banks",
       menu("EXTRAPIC=[32, 0, 0, 8, 8, 0, 0]", ""),
       {},
       -1,
       "_start.txt(4): Runtime Error: PICのバンク32番は作成されていません\n"},
      {"EXTRATEXT of an empty slot",
       menu("EXTRATEXT=[2, \"x\"]", ""),
       {},
       -1,
       "_start.txt(4): Runtime Error: 指定されたウィンドウ2番は作成されていません\n"},
      {"EXTRATEXT outside the slots",
       menu("EXTRATEXT=[40, \"x\"]", ""),
       {},
       -1,
       "_start.txt(4): Runtime Error: 指定されたウィンドウ40番は作成されていません\n"},
      // The bank deleted while its picture shows: the next entry fails.
      {"EXTRAPIC of a bank its function deleted",
       "PIC CREATE NUMBER=3\n" + menu("EXTRAPIC=[3, 0, 0, 8, 8, 0, 0, 1] EXTRAFUNC=\"del\"", "") +
           ":DEL\nPIC DELETE NUMBER=3\nRETURN\n",
       {{4, test::kDown}, {7, test::kUp}},
       -1,
       "_start.txt(5): Runtime Error: PICのバンク3番は作成されていません\n"},
      // A function that runs its own menu's block again.
      {"MAKEMENU again from a function",
       "JUMP start\n:AGAIN\n" +
           std::string("MAKEMENU {\nTEXTMENU STR=\"a\" EXTRAFUNC=\"again\"\n}\n") +
           "RETURN\n:START\nCALL again\n",
       {},
       -1,
       "_start.txt(3): Runtime Error: 実行中のメニューを作り直すことはできません\n"},
      // The roll-back point inside the block: the request frees the menu,
      // the items after the point find none.
      {"a roll-back into the block",
       "MAKEMENU CANCEL=[1, 0] {\nSYSTEM SUBSNAP\nTEXTMENU STR=\"a\"\n}\n",
       {},
       5,
       "_start.txt(3): Runtime Error: 0012: メニューが見つかりません\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameRun run(RunnerSpies());
    run.Replay(c.presses);
    if (c.request_frame >= 0) run.Harness().RequestAtFrame(c.request_frame, 3);
    platform::ScopedDebugCapture capture;
    EXPECT_THROW(run.Run(c.script), base::ExceptionHandle);
    EXPECT_EQ(capture.Text(), c.error);
  }
}

// The counterpart of the deleted bank above: here the focus does not return to the first item, so
// the empty bank is not looked up again and the run ends without an error.
TEST(MenuRun, AFocusPictureKeepsTheBankPictureItShowsWhenTheBankIsDeleted) {
  // EXTRAPIC with keep: the function deletes the bank while the picture
  // shows, the focus moves on and the picture stays until the menu goes.
  GameRun run(RunnerSpies());
  run.Replay({{4, test::kDown}, {8, test::kOk}});
  EXPECT_EQ(run.Run("PIC CREATE NUMBER=3\nMAKEMENU LAYER=5 {\n"
                    "TEXTMENU STR=\"a\" EXTRAPIC=[3, 0, 0, 8, 8, 0, 0, 1] EXTRAFUNC=\"del\"\n"
                    "TEXTMENU STR=\"b\"\n}\nSYSTEM SAVE\nEXIT 0\n"
                    ":DEL\nPIC DELETE NUMBER=3\nRETURN\n"),
            0);
  // A picture kept beyond the menu's end would be counted here.
  EXPECT_EQ(GameRun::Log(), std::vector<std::string>{"nodes=0 cursor=0"});
  EXPECT_EQ(test::Globals(run.Harness(), "@MENURESULT"), "1");
}

// The second start is 4096 below 2^32, the end of a 32-bit clock. Both runs must end at the same
// frame, so the waiting time may not depend on where the clock stands.
TEST(MenuRun, TheTimeOutCountsThroughTheClocksWrap) {
  std::vector<uint64_t> ends;
  for (uint32_t start : {0u, 0xFFFFF000u}) {
    SCOPED_TRACE(start);
    GameRun run;
    run.Harness().AdvanceClock(start);
    EXPECT_EQ(run.Run("MAKEMENU TIMEOUT=[3, 9] {\nTEXTMENU STR=\"a\"\n}\n"), 0);
    EXPECT_EQ(test::Globals(run.Harness(), "@MENURESULT"), "-2");
    EXPECT_EQ(test::Globals(run.Harness(), "@MENUCOMMAND"), "9");
    ends.push_back(run.Harness().Frame());
  }
  // 3000 ms are 188 frames of 16 ms; the clock passes 2^32 on the way.
  EXPECT_EQ(ends[0], ends[1]);
  // 187 frames are 2992 ms, just short of the time-out; the upper bound leaves two frames to
  // spare.
  EXPECT_GE(ends[0], 188u);
  EXPECT_LE(ends[0], 190u);
}

}  // namespace
}  // namespace vesqua::game

namespace vesqua::game {
namespace {

// The game's options with the static sounds played recorded: "slot
// attenuation".
class SoundSpy : public DefaultOptionsHistories {
 public:
  // Slot 0 is the decision's sound, slot 1 the one for cancel and time-out.
  int PlayStaticSound(int slot, int32_t attenuation) override {
    played.push_back(std::to_string(slot) + " " + std::to_string(attenuation));
    return 0;
  }
  std::vector<std::string> played;
};

// The model rounds down after each percentage. For 50 % of 100 %, 50 * 255 // 100 is 127 and stays
// 127; (1 - 127 / 255) cubed times -10000 is about -1264.8, which int cuts to -1264. For 99 % of 1
// % the steps give 252 and then 2.
TEST(MenuRun, DecisionAndCancelSoundsAtTheVolumesOfThePythonModel) {
  if (!vesqua::test::HaveProgram("python3")) GTEST_SKIP() << "python3 missing";
  // (sound %, master %) pairs.
  const std::vector<std::pair<int, int>> volumes = {{100, 100}, {50, 100}, {37, 81}, {75, 60},
                                                    {0, 100},   {100, 0},  {99, 1}};
  std::string pairs;
  for (const auto& [s, m] : volumes)
    pairs += "(" + std::to_string(s) + "," + std::to_string(m) + "),";
  // One Python process computes all the pairs and prints a line for each in their order, so
  // want[i] belongs to volumes[i].
  const vesqua::test::CommandResult model =
      vesqua::test::RunCommand({"python3", "-c",
                                "for s, m in [" + pairs +
                                    "]:\n"
                                    "    v = s * 255 // 100 * m // 100\n"
                                    "    print(int((1 - v / 255) ** 3 * -10000))\n"});
  ASSERT_EQ(model.exit_code, 0) << model.err;
  std::vector<std::string> want;
  for (size_t at = 0, end; (end = model.out.find('\n', at)) != std::string::npos; at = end + 1) {
    want.push_back(model.out.substr(at, end - at));
  }
  // Must hold before want[i] is read below.
  ASSERT_EQ(want.size(), volumes.size());
  for (size_t i = 0; i < volumes.size(); ++i) {
    SCOPED_TRACE(std::to_string(volumes[i].first) + "% of " + std::to_string(volumes[i].second) +
                 "%");
    for (const char* end : {"decide", "cancel", "time out"}) {
      // Declared before the run so that it is destroyed after it: the context points to it while
      // the run lasts.
      SoundSpy spy;
      GameRun run;
      Context().options = &spy;
      spy.Values().sound_volume = volumes[i].first;
      spy.Values().master_volume = volumes[i].second;
      const std::string e = end;
      // 0 is no key at all: that case waits for the one-second TIMEOUT, which plays the cancel
      // sound.
      run.Replay({{3, e == "decide" ? test::kOk : e == "cancel" ? test::kCancel : 0u}});
      EXPECT_EQ(run.Run("MAKEMENU CANCEL=[1, 0] TIMEOUT=[1, 0] {\nTEXTMENU STR=\"a\"\n}\n"), 0);
      EXPECT_EQ(spy.played, std::vector<std::string>{(e == "decide" ? "0 " : "1 ") + want[i]});
    }
  }
}

// The menu's SOUND governs the cancel sound and the item's own SOUND the decision's, so OK still
// plays slot 0 under a menu with SOUND=0. The general switch silences both.
TEST(MenuRun, SoundsOnlyWhereTheirSwitchesAreOn) {
  struct Case {
    const char* name;
    // MAKEMENU parameters, or the mark ITEM, which puts SOUND=0 on the item instead.
    const char* menu;
    uint32_t press;
    bool effects_on;
    std::vector<std::string> played;
  };
  const Case cases[] = {
      {"the menu's SOUND off: no cancel sound", "SOUND=0", test::kCancel, true, {}},
      {"the menu's SOUND off: the item's sound", "SOUND=0", test::kOk, true, {"0 0"}},
      {"the item's SOUND off", "ITEM", test::kOk, true, {}},
      {"the sound switch off", "", test::kOk, false, {}},
      {"the sound switch off, cancel", "", test::kCancel, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundSpy spy;
    GameRun run;
    Context().options = &spy;
    spy.Values().sound_enabled = c.effects_on;
    run.Replay({{3, c.press}});
    const bool item = std::string(c.menu) == "ITEM";
    EXPECT_EQ(run.Run(std::string("MAKEMENU CANCEL=[1, 0] ") + (item ? "" : c.menu) +
                      " {\nTEXTMENU STR=\"a\"" + (item ? " SOUND=0" : "") + "\n}\n"),
              0);
    EXPECT_EQ(spy.played, c.played);
  }
}

}  // namespace
}  // namespace vesqua::game

namespace vesqua::game {
namespace {

constexpr int kPicLoad = 0;  // PIC LOAD NUMBER=n FILE="name": a picture file into bank n

// The name is given without its ending: FILE="mask" finds the mask.png of the script folder.
script::ScriptCommand* LoadPicture(GameCommand& c, GameScene& scene, script::ExprNode*) {
  std::string file;
  c.GetParamString("FILE", &file);
  scene.banks[c.GetParamIntDefault("NUMBER", 0)].image =
      LoadImageByName(script::Context().script_store, file, false, false);
  return c.NextCommand();
}

// The pictures of the picture menu in layer 5, after its focus picture:
// "flags level shown|hidden" each.
script::ScriptCommand* ProbePictures(GameCommand& c, GameScene& scene, script::ExprNode*) {
  // Takes the layer's first child for the menu's group, and the casts do not check it. The
  // statement therefore belongs in an EXTRAFUNC, while a picture menu stands in layer 5.
  const auto* holder = static_cast<const scene::GroupNode*>(scene.LayerAt(5)->FirstChild());
  std::string text;
  int i = 0;
  for (const scene::SceneNode* n = holder->FirstChild(); n; n = n->NextSibling(), ++i) {
    if (i == 0) continue;
    const auto* p = static_cast<const scene::PictureNode*>(n);
    char line[64];
    std::snprintf(line, sizeof line, "%s%X %d %s", text.empty() ? "" : ", ", p->Params().flags,
                  p->Params().level, p->Visible() ? "shown" : "hidden");
    text += line;
  }
  GameRun::Log().push_back(text);
  return c.NextCommand();
}

std::vector<GameCommandRow> PictureSpies() {
  std::vector<GameCommandRow> rows = RunnerSpies();
  rows.push_back({"PIC LOAD", script::kCmdPic, kPicLoad, LoadPicture});
  rows.push_back({"SYSTEM HELP", script::kCmdSystem, 12, ProbePictures});
  return rows;
}

// A rate shows as a level eight times as high: RATE2=4 is 32 and RATE1=10 is 80, while a source
// without a rate has 256. The five pictures logged are two for the first item, two for the second
// and one for the third. The function probes only when MODE is 1, so each of the two entries gives
// one log line.
TEST(PictureMenu, ItemPicturesByTheirSourcesAndModes) {
  GameRun run(PictureSpies());
  run.Replay({{0, 0, 300, 300}, {3, 0, 0, 0}, {5, 0, 25, 5}, {8, test::kCancel}});
  EXPECT_EQ(run.Run("PIC CREATE NUMBER=2\n"
                    "MAKEMENU TYPE=\"PIC\" PICBANK=2 LAYER=5 CANCEL=[1, 0] {\n"
                    "PICMENU AREA=[0, 0, 8, 8] SRC1=[0, 0] SRC2=[0, 0] RATE2=4 EXTRAFUNC=\"p\"\n"
                    "PICMENU AREA=[20, 0, 8, 8] SRC2=[0, 0] MODE=2 RATE1=10 EXTRAFUNC=\"p\"\n"
                    "PICMENU AREA=[40, 0, 8, 8] EXTRAFUNC=\"p\"\n"
                    "PICMENU AREA=[60, 0, 8, 8] SRC2=[0, 0] MODE=3\n}\nEXIT 0\n"
                    ":P\nIF GETARGNUM(\"MODE\", -1) == 1 {\nSYSTEM HELP\n}\nRETURN\n"),
            0);
  // The mouse onto the first item, then the second: the focused item's
  // normal picture hidden, its focus picture shown (SRC2 at RATE2, or for
  // MODE 2 the normal one is SRC2 as OFFSET at RATE1). The third lights up
  // white (ADD at 80) when focused; the fourth shows nothing.
  EXPECT_EQ(
      GameRun::Log(),
      (std::vector<std::string>{
          "10002 256 hidden, 10002 32 shown, 10001 80 shown, 10002 256 hidden, 3 80 hidden",
          "10002 256 shown, 10002 32 hidden, 10001 80 hidden, 10002 256 shown, 3 80 hidden"}));
}

// A point is tested in the mask's own pixels: (30, 30) less the position (10, 10) is (20, 20),
// white, and hits item 0, while (12, 12) is (2, 2), black, and falls through to item 1. For item
// 2, (160, 60) is (60, 50), inside the 64 x 64 area but past the 32 x 32 picture, so it counts as
// outside and cancels.
TEST(PictureMenu, FocusFollowsTheMouseOffEveryItemAndHitsOnTheMask) {
  if (!vesqua::test::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick is not installed";
  struct Case {
    const char* name;
    std::vector<Press> presses;
    const char* extra;  // MAKEMENU parameters
    const char* outcome;
  };
  // Item 0: the mask (32 x 32, black top-left quadrant) at (10, 10); item
  // 1 the rectangle (10, 10, 74, 74) under it; item 2 the mask's area
  // (0, 0, 64, 64), larger than the picture, at (100, 10).
  const Case cases[] = {
      {"a click on the mask's white", {{3, test::kLeft, 30, 30}}, "", "0 1"},
      {"a click on its black goes to the next item", {{3, test::kLeft, 12, 12}}, "", "1 2"},
      {"outside the picture", {{3, test::kLeft, 160, 60}}, "CANCEL=[2, 7]", "-1 7"},
      {"inside the picture's area", {{3, test::kLeft, 120, 30}}, "", "2 3"},
      {"off every item, OK does nothing",
       {{3, 0, 30, 30},
        {5, 0, 300, 300},
        {7, test::kOk},
        {9, test::kLeft, 300, 300},
        {11, test::kCancel}},
       "CANCEL=[1, 7]",
       "-1 7"},
      {"a click outside cancels with mode 2",
       {{3, test::kLeft, 300, 300}},
       "CANCEL=[2, 7]",
       "-1 7"},
      {"any cancel mode but 0 takes cancel", {{3, test::kCancel}}, "CANCEL=[-1, 7]", "-1 7"},
      {"DEFAULT, then OK", {{3, test::kOk}}, "DEFAULT=[0, 1]", "1 2"},
      {"DEFAULT past the selectable items takes item 0", {{3, test::kOk}}, "DEFAULT=[0, 9]", "0 1"},
      {"down from no focus", {{3, test::kDown}, {5, test::kOk}}, "", "0 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameRun run(PictureSpies());
    // Drawn into this run's own script folder, so it comes after GameRun and before the script
    // that loads it.
    const vesqua::test::CommandResult made = vesqua::test::RunCommand(
        {"convert", "-size", "32x32", "xc:white", "-fill", "black", "-draw", "rectangle 0,0 15,15",
         run.Harness().Folder().Path("script/mask.png")});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    run.Replay(c.presses);
    EXPECT_EQ(run.Run("PIC LOAD NUMBER=4 FILE=\"mask\"\nMAKEMENU TYPE=\"PIC\" LAYER=5 " +
                      std::string(c.extra) +
                      " {\nPICMENU AREAMAP=[10, 10, 4] COMMAND=1\n"
                      "PICMENU AREA=[10, 10, 64, 64] COMMAND=2\n"
                      "PICMENU AREAMAP=[100, 10, 4, 0, 0, 64, 64] COMMAND=3\n}\n"),
              0);
    EXPECT_EQ(test::Globals(run.Harness(), "@MENURESULT") + " " +
                  test::Globals(run.Harness(), "@MENUCOMMAND"),
              c.outcome);
  }
}

// Bank 4 is an 8 x 8 picture, so (12, 12) is its pixel (2, 2) and gives the first item the focus.
// At (13, 13) that item has no mask left, and the second, which covers 10 to 18, is chosen.
TEST(PictureMenu, AnEmptiedMaskBankIsNoHit) {
  GameRun run(PictureSpies());
  run.Replay({{3, 0, 12, 12}, {6, test::kLeft, 13, 13}});
  EXPECT_EQ(run.Run("PIC CREATE NUMBER=4\nMAKEMENU TYPE=\"PIC\" LAYER=5 {\n"
                    "PICMENU AREAMAP=[10, 10, 4] COMMAND=1 EXTRAFUNC=\"gone\"\n"
                    "PICMENU AREA=[10, 10, 8, 8] COMMAND=2\n}\nEXIT 0\n"
                    ":GONE\nPIC DELETE NUMBER=4\nRETURN\n"),
            0);
  // The first item's mask went when it gained the focus: the click (a
  // move too) hits the second.
  EXPECT_EQ(test::Globals(run.Harness(), "@MENURESULT"), "1");
}

// Update answers the selected item even on a miss; IsHit tells whether the point itself was on an
// item. TakeChanged reports a change once and then forgets it.
TEST(HoverTracker, SelectionFollowsHitsAndStaysOnMisses) {
  // They meet at y = 10, which belongs to the second: (5, 9) is in the first, (9, 10) in the
  // second.
  const base::Rect rects[] = {{0, 0, 10, 10}, {0, 10, 10, 20}};
  HoverTracker t;
  t.Select(0);
  EXPECT_TRUE(t.TakeChanged());
  EXPECT_FALSE(t.TakeChanged());
  struct Step {
    int32_t x, y;
    int answer;
    bool hit, changed;
  };
  const Step steps[] = {
      {5, 15, 1, true, true},     // onto item 1
      {5, 15, 1, true, false},    // the same point
      {6, 15, 1, true, false},    // moved within it: taken again, unchanged
      {50, 50, 1, false, false},  // off every item: the selection stays
      {5, 9, 0, true, true},      // right and bottom edges are outside the next
      {9, 10, 1, true, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.x) + "," + std::to_string(s.y));
    EXPECT_EQ(t.Update(rects, 2, s.x, s.y), s.answer);
    EXPECT_EQ(t.IsHit(), s.hit);
    // Taken at each step, so that a change is not carried over to the next point.
    EXPECT_EQ(t.TakeChanged(), s.changed);
  }
  EXPECT_EQ(t.Current(), 1);
  // The last change, at (9, 10), went from item 0 to item 1.
  EXPECT_EQ(t.Previous(), 0);
}

}  // namespace
}  // namespace vesqua::game
