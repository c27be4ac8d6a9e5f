// SYSTEM on the game loop's run: reset, load and save, the snapshots and
// the roll-back point, the random order table, the menu items, options,
// history test, help, layers and the screen restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/exception_handle.h"
#include "base/utility.h"
#include "game/context.h"
#include "game/game_scene.h"
#include "game/save_file.h"
#include "game/save_slot_chooser.h"
#include "game_harness.h"
#include "platform/debug_out.h"
#include "platform/menu.h"
#include "platform/message_box.h"
#include "scene/layer.h"
#include "script/context.h"
#include "test_support.h"

namespace vesqua::game {
namespace {

using vesqua::test::GameHarness;

// The two command ids that the save and load switches of SYSTEM STATUS remove, put back, enable
// and disable.
constexpr int32_t kSaveItem = 40010;
constexpr int32_t kLoadItem = 40011;

// A window menu and what the shell was handed.
class FakeSystem : public SystemServices {
 public:
  // The order matters: GameItems reads the popup at index 1. Item 40099 is a bystander that shows
  // where the save and load items are put back; 40029 follows SYSTEM HELP and 40013 takes the
  // check mark of DEBUG=1.
  FakeSystem()
      : menu({platform::MenuItem::Popup("file"),
              platform::MenuItem::Popup("game", {platform::MenuItem::Command("save", kSaveItem),
                                                 platform::MenuItem::Command("load", kLoadItem),
                                                 platform::MenuItem::Command("other", 40099)}),
              platform::MenuItem::Popup("help", {platform::MenuItem::Command("help", 40029),
                                                 platform::MenuItem::Command("vars", 40013)})}) {}
  platform::Menu* WindowMenu() override { return &menu; }
  void SetWindowTitle(const std::string& t) override { title = t; }
  void SetHelpAddress(const std::string& a) override { help = a; }
  void SetVersionTexts(const VersionTexts& t) override { version = t; }
  bool RequestReset() override { return false; }

  // The second submenu's commands in order.
  std::vector<int32_t> GameItems() const {
    std::vector<int32_t> out;
    for (const platform::MenuItem& item : menu.Top()[1].submenu) out.push_back(item.command);
    return out;
  }

  platform::Menu menu;
  std::string title;
  // A value no script sets, so an empty address handed over can be told from no call at all.
  std::string help = "unset";
  VersionTexts version;
};

// Stands in for the slot dialog: it answers the preset slot whatever it is asked, and the initial
// -1 counts as a cancelled dialog.
class Chooser : public SaveSlotChooser {
 public:
  SlotChoice ChooseSaveSlot(int) override { return SlotChoice{slot, std::nullopt}; }
  int32_t slot = -1;
};

// Fails every write once asked to.
class Save : public DefaultSaveData {
 public:
  bool ReplaceFile(const std::string& bytes) override {
    // The flag is tested first, so a failing write never reaches the real one and the earlier
    // bytes stay as they were.
    return !fail && DefaultSaveData::ReplaceFile(bytes);
  }
  bool fail = false;
};

// One harness and one save object last for a whole test, so what one Run saves the next can load,
// and the failure flag can be set between two runs.
class SystemTest : public ::testing::Test {
 protected:
  void SetUp() override { Context().save = &save_; }

  int Run(const std::string& text) {
    // The start script is overwritten each time, so a test can call this repeatedly with new text.
    harness_.Write("script/_start.txt", text);
    return harness_.Run();
  }
  // A global's value as the dump writes it; "" when missing.
  std::string Global(const std::string& name) const {
    // The line break put in front lets the first line match like the others and ties the name to a
    // line's start, so the tail of a longer name cannot match.
    const std::string dump = "\r\n" + harness_.Globals();
    const size_t at = dump.find("\r\n" + name + "=");
    if (at == std::string::npos) return "";
    // Skips the two break characters, the name and the equals sign: for "%@N" found at 0 the value
    // starts at 6. If no break follows, the length is huge and substr stops at the end of the
    // dump.
    const size_t start = at + name.size() + 3;
    return dump.substr(start, dump.find("\r\n", start) - start);
  }

  static std::string SortedLines(const std::string& dump) {
    std::vector<std::string> lines;
    // Only lines closed by a line break are taken; text after the last break is dropped. Sorting
    // makes the comparison independent of the order in which the globals are dumped.
    for (size_t at = 0, end; (end = dump.find("\r\n", at)) != std::string::npos; at = end + 2) {
      lines.push_back(dump.substr(at, end - at));
    }
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& line : lines) out += line + "|";
    return out;
  }

  GameHarness harness_;
  Save save_;
};

TEST_F(SystemTest, ResetModeZeroRestartsAndModeOneKeepsTheSystemIntegers) {
  harness_.Write("script/_start.txt",
                 "%@R := %@_RUNMODE_\nIF %@_RUNMODE_ == 0 {\nSYSTEM RESET\n%@NEVER := 1\n}\n");
  // The first run ends with 1 at the RESET, before %@NEVER is set, and the second with 0. The run
  // mode is 0 in the first and 1 in the second, which keeps the script from resetting for ever.
  EXPECT_EQ(harness_.RunLoop(), (std::vector<int>{1, 0}));
  EXPECT_EQ(Global("%@R"), "1");
  EXPECT_EQ(Global("%@NEVER"), "");

  // Neither mode here restarts: the script goes on to set %@B. The script's own %@A and $@S are
  // gone, while the three system integers are still there.
  Run("%@A := 1\n$@S := \"x\"\nSYSTEM RESET MODE=1\nSYSTEM RESET MODE=7\n%@B := 2\n");
  EXPECT_EQ(SortedLines(harness_.Globals()),
            "%@B=2|%@_LOADFLAG_=0|%@_LOADNUMBER_=-1|%@_RUNMODE_=0|");
}

TEST_F(SystemTest, SaveAndLoadByNumber) {
  // The number, the text and the flag are all changed after the save, so their old values can only
  // come from the load. The flag is read into %@F after LOAD, which also shows that the script
  // goes on behind that statement.
  EXPECT_EQ(Run("%@N := 5\n$@T := \"本当?\"\n$@J := \"ソ\"\nFLAG ON=9\n"
                "SYSTEM SAVE NUMBER=3 CAPTION=\"c\" COMMENT=\"note\"\n"
                "%@N := 6\n$@T := \"\"\nFLAG OFF=9\nSYSTEM LOAD NUMBER=3\n%@F := FLAG(9)\n"),
            0);
  EXPECT_EQ(Global("%@N"), "5");
  EXPECT_EQ(Global("$@T"), "\"本当?\"");
  EXPECT_EQ(Global("$@J"), "\"ソ\"");
  EXPECT_EQ(Global("%@F"), "1");
  EXPECT_EQ(Global("%@_LOADFLAG_"), "1");
  EXPECT_EQ(Global("%@_LOADNUMBER_"), "3");
  SlotTable table;
  ASSERT_TRUE(ReadSlotTableFile(save_, &table));
  EXPECT_EQ(table.head, 3);
  EXPECT_EQ(table.rows[3].caption, "c");
  EXPECT_EQ(table.rows[3].comment, "note");

  // A save without CAPTION keeps the row's texts; bad numbers and a slot
  // with nothing in it load nothing.
  platform::ScopedDebugCapture log;
  // Slot 16 is the first one past the end. The bad load uses -2 because -1 is taken: with it SAVE
  // asks the dialog, as the next test shows.
  Run("%@N := 7\nSYSTEM SAVE NUMBER=3\nSYSTEM SAVE NUMBER=16\nSYSTEM LOAD NUMBER=-2\n");
  ASSERT_TRUE(ReadSlotTableFile(save_, &table));
  EXPECT_EQ(table.rows[3].caption, "c");
  EXPECT_EQ(Global("%@_LOADNUMBER_"), "-1");
  EXPECT_NE(log.Text().find("SYSTEM SAVE: no save slot 16"), std::string::npos);
  EXPECT_NE(log.Text().find("SYSTEM LOAD: no save slot -2"), std::string::npos);
  // With a slot number in the script the failure goes to the debug log; a save through the dialog
  // reports it in a message box instead.
  save_.fail = true;
  Run("SYSTEM SAVE NUMBER=1\n");
  EXPECT_NE(log.Text().find("SYSTEM SAVE: slot 1 was not saved"), std::string::npos);
}

TEST_F(SystemTest, TheDialogsChooseTheSlot) {
  Chooser chooser;
  Context().chooser = &chooser;
  platform::ScopedMessageBoxScript boxes;
  // A cancelled load leaves the variables.
  Run("%@A := 1\nSYSTEM LOAD\n");
  EXPECT_EQ(Global("%@A"), "1");
  EXPECT_EQ(Global("%@_LOADNUMBER_"), "-1");
  chooser.slot = 2;
  // %@A is 2 when saved and 3 when the load begins, so reading 2 afterwards proves that the load
  // took the chosen slot.
  Run("%@A := 2\nSYSTEM SAVE\n%@A := 3\nSYSTEM LOAD\n");
  EXPECT_EQ(Global("%@A"), "2");
  EXPECT_EQ(Global("%@_LOADNUMBER_"), "2");
  save_.fail = true;
  Run("SYSTEM SAVE NUMBER=-1\n");
  const auto shown = boxes.Shown();
  // One box for the save that worked and one for the save that failed; neither the cancelled load
  // nor the successful one shows any.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "セーブしました");
  EXPECT_EQ(shown[1].text, "セーブできませんでした");
  EXPECT_EQ(shown[1].caption, "セーブ");
}

TEST_F(SystemTest, SnapshotsAndTheRollBackPoint) {
  // The last two fields are the values %@A and %@M must have at the end. They tell a return to the
  // snapshot from a recover that did nothing.
  struct Case {
    const char* name;
    std::string script;
    const char* a;
    const char* mode;
  };
  harness_.Write("script/sub.txt", "%@C := 1\n");
  // In the first case SUBRECOVER goes back behind SUBSNAP with %@A at 1 and the mode at 1, so the
  // IF is skipped and the script ends. A result of 2 and 5 means the roll-back point was gone and
  // the script simply went on. RECOVER restores %@A but continues with the next statement, hence 1
  // and 5.
  const Case cases[] = {
      {"SUBRECOVER returns once",
       "%@A := 1\nSYSTEM SUBSNAP\n%@M := %SUBSNAPMODE\n"
       "IF %SUBSNAPMODE == 0 {\n%@A := 2\nSYSTEM SUBRECOVER\n}\n",
       "1", "1"},
      {"SUBSNAP CLEAR",
       "%@A := 1\nSYSTEM SUBSNAP\nSYSTEM SUBSNAP CLEAR=1\n%@A := 2\n"
       "SYSTEM SUBRECOVER\n%@M := 5\n",
       "2", "5"},
      {"after CALL with SRC",
       "%@A := 1\nSYSTEM SUBSNAP\n%@A := 2\nCALL SRC=\"sub.txt\"\n"
       "SYSTEM SUBRECOVER\n%@M := 5\n",
       "2", "5"},
      {"after FORK and a frame",
       "%@A := 1\nSYSTEM SUBSNAP\n%@A := 2\nFORK t\nREFRESH\n"
       "SYSTEM SUBRECOVER\n%@M := 5\nEXIT 0\n:t\n%@T := 1\n",
       "2", "5"},
      {"SNAP and RECOVER", "%@A := 1\nSYSTEM SNAP\n%@A := 2\nSYSTEM RECOVER\n%@M := 5\n", "1", "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c.script), 0);
    EXPECT_EQ(Global("%@A"), c.a);
    EXPECT_EQ(Global("%@M"), c.mode);
  }
  // The caption is the scene title, cut at 63 bytes; a save writes snapshot A.
  Run("%@A := 1\nSYSTEM SNAP CAPTION=\"" + std::string(70, 'x') +
      "\"\n%@A := 2\n"
      "SYSTEM SAVE NUMBER=0\nSYSTEM LOAD NUMBER=0\n");
  EXPECT_EQ(SceneTitle(), std::string(63, 'x'));
  EXPECT_EQ(Global("%@A"), "1");
}

TEST_F(SystemTest, RandomOrderAgainstTheGenerator) {
  if (!vesqua::test::HaveProgram("python3")) GTEST_SKIP() << "no python3";
  // The model shuffles as the command must: start from 0 to n-1, then n times draw i, draw j and
  // swap. The order of the two draws matters. Its state carries over from the table of 10 to that
  // of 256, just as the game's generator is seeded once for both.
  const std::string model =
      "s = 7\n"
      "def r():\n"
      "    global s\n"
      "    s = (s * 214013 + 2531011) % 2**32\n"
      "    return (s >> 16) & 0x7FFF\n"
      "for n in (10, 256):\n"
      "    t = list(range(n))\n"
      "    for _ in range(n):\n"
      "        i = r() % n; j = r() % n\n"
      "        t[i], t[j] = t[j], t[i]\n"
      "    print(','.join(map(str, t)))\n";
  const vesqua::test::CommandResult python = vesqua::test::RunCommand({"python3", "-c", model});
  ASSERT_EQ(python.exit_code, 0) << python.err;
  // Joins GETORDER(0) to GETORDER(N-1) with commas, the form the Python program prints. The caller
  // must set %N first.
  const std::string collect =
      "$@S := \"\"\n%I := 0\nWHILE %I < %N {\nIF %I > 0 {\n$@S := $@S . \",\"\n}\n"
      "$@S := $@S . ITOA(GETORDER(%I))\n%I += 1\n}\n";
  base::SeedRandom(7);
  // COUNT=300 is compared with the model's table of 256, the largest there is; index 256 is then
  // out of range and reads 0.
  Run("SYSTEM RANDOMORDER COUNT=10\n%N := 10\n" + collect +
      "$@A := $@S\n"
      "SYSTEM RANDOMORDER COUNT=300\n%N := 256\n" +
      collect +
      "%@END := GETORDER(256)\n"
      "SYSTEM RANDOMORDER COUNT=0\n%@ZERO := GETORDER(0)\n");
  const size_t lf = python.out.find('\n');
  EXPECT_EQ(Global("$@A"), "\"" + python.out.substr(0, lf) + "\"");
  // The length leaves out the first line, its break and the final break: for "ab\ncd\n" it is 6 -
  // 2 - 2 = 2, which gives "cd".
  EXPECT_EQ(Global("$@S"), "\"" + python.out.substr(lf + 1, python.out.size() - lf - 2) + "\"");
  EXPECT_EQ(Global("%@END"), "0");
  EXPECT_EQ(Global("%@ZERO"), "0");
}

TEST_F(SystemTest, StatusMenuItemsOptionsAndHistory) {
  FakeSystem system;
  Context().system = &system;
  // Taken out and put back while the load item is still there, the save item returns to its place
  // in front of it.
  Run("SYSTEM STATUS SAVEMENU=0\nSYSTEM STATUS SAVEMENU=1\n");
  EXPECT_EQ(system.GameItems(), (std::vector<int32_t>{kSaveItem, kLoadItem, 40099}));
  Run("SYSTEM STATUS SAVEMENU=0 LOADMENU=0\nSYSTEM STATUS SAVEMENU=1\nSYSTEM STATUS LOADMENU=1\n"
      "SYSTEM STATUS SAVE=0 LOAD=1 DEBUG=1 TITLE=\"題\"\n");
  // With both items gone there is no neighbour to go by, so each is added at the end, behind
  // 40099.
  EXPECT_EQ(system.GameItems(), (std::vector<int32_t>{40099, kSaveItem, kLoadItem}));
  // SAVE=0 only greys the item; it stays in the menu, unlike with SAVEMENU=0.
  EXPECT_FALSE(system.menu.IsEnabled(kSaveItem));
  EXPECT_TRUE(system.menu.IsEnabled(kLoadItem));
  EXPECT_TRUE(system.menu.Find(40013)->checked);
  EXPECT_EQ(system.title, "題");

  platform::ScopedDebugCapture log;
  Run("HISTORY ~BGM STR=\"town\"\nHISTORY TEXT STR=\"本当?\"\nSYSTEM STATUS MESSWAIT=0 VOICEBANK=4 "
      "VOICEVOLUME=300\n"
      "%@H := [SYSTEM STATUS HISTORY=2 NAME=\"TOWN\" TARGET=\"@result\"]\n"
      "%@G := [SYSTEM STATUS HISTORY=1 NAME=\"town\"]\n");
  // The volume of 300 is cut to 255. Bank 4 is refused with a log line, and the bank in the
  // options is 3.
  const GameOptions& o = Options().Values();
  EXPECT_EQ(o.voice_bank, 3);
  EXPECT_EQ(o.voice_script_volume, 255);
  // "TOWN" finds the entry "town", so the case of names does not count. The same name asked of
  // history 1 gives 0, as the histories are kept apart. TARGET receives the answer too, under the
  // name in capitals.
  EXPECT_EQ(Global("%@H"), "1");
  EXPECT_EQ(Global("%@RESULT"), "1");
  EXPECT_EQ(Global("%@G"), "0");
  // The histories went through the save file.
  Run("%@Q := [SYSTEM STATUS HISTORY=4 NAME=\"本当?\"]\n");
  EXPECT_EQ(Global("%@Q"), "1");
  EXPECT_NE(log.Text().find("no sound bank 4"), std::string::npos);
  EXPECT_THROW(Run("SYSTEM STATUS HISTORY=3\n"), base::ExceptionHandle);

  harness_.Write("script/bad.txt", "IF {\n");
  harness_.Write("script/good.txt", "%@X := 1\n");
  // CHECK compiles the named script without running it: %@OK is set by the caller, but %@X from
  // the checked script stays missing.
  EXPECT_EQ(Run("SYSTEM STATUS CHECK=\"good.txt\"\n%@OK := 1\n"), 0);
  EXPECT_EQ(Global("%@OK"), "1");
  EXPECT_EQ(Global("%@X"), "");
  EXPECT_THROW(Run("SYSTEM STATUS CHECK=\"bad.txt\"\n"), base::ExceptionHandle);
}

TEST_F(SystemTest, HelpAddressesAndVersionTexts) {
  FakeSystem system;
  Context().system = &system;
  struct Case {
    const char* url;
    const char* address;
    bool enabled;
  };
  // Accepted and refused addresses alternate, so every case has to change both the stored address
  // and the menu item left by the one before. A refused address is handed on as an empty text.
  const Case cases[] = {{"https://example.org/", "https://example.org/", true},
                        {"file:///etc/passwd", "", false},
                        {"mailto:a@b", "mailto:a@b", true},
                        {"", "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Run(std::string("SYSTEM HELP URL=\"") + c.url + "\"\n");
    EXPECT_EQ(system.help, c.address);
    EXPECT_EQ(system.menu.IsEnabled(40029), c.enabled);
  }
  Run("SYSTEM HELP SOFTNAME=\"game\" VERSION=\"" + std::string(300, 'v') + "\"\n");
  EXPECT_EQ(system.version.soft_name, "game");
  // The version text is cut at 255 characters.
  EXPECT_EQ(system.version.version, std::string(255, 'v'));
}

TEST_F(SystemTest, LayersReportScreenAndFlashKey) {
  platform::ScopedDebugCapture log;
  // A layer number out of range is logged and the statement goes on: CHARA=5 still takes effect
  // after BG=30. SCREEN ends the run with its own code, so the assignment behind it is not
  // reached.
  EXPECT_EQ(
      Run("SYSTEM LAYER BG=30 CHARA=5 OFF=[3, 40] ON=[4]\n%@V := 1\nSYSTEM REPORT STR=\"hi\"\n"
          "SYSTEM FLASHKEY\nSYSTEM SCREEN SIZE=1\n%@NEVER := 1\n"),
      0x10001);
  EXPECT_EQ(Options().Values().bg_layer, 0);
  EXPECT_EQ(Options().Values().chara_layer, 5);
  EXPECT_EQ(Global("%@NEVER"), "");
  EXPECT_NE(log.Text().find("hi\n"), std::string::npos);
  EXPECT_NE(log.Text().find("no layer 30"), std::string::npos);
  EXPECT_NE(log.Text().find("no layer 40"), std::string::npos);
  // SIZE=9 ends the run with 0x10002, not with 9 in the low part.
  EXPECT_EQ(Run("SYSTEM SCREEN SIZE=9\n"), 0x10002);
}

}  // namespace
}  // namespace vesqua::game
