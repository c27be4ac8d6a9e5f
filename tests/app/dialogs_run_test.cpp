// The dialogs in the running program (`vesqua` headless under the test
// hooks): the input functions of a script answered from VESQUA_ANSWERS, the
// driver chooser of --SELDRIVER and the script's save and load through the
// save and load dialog, logged by VESQUA_BOX_LOG.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "test_support.h"

namespace vesqua::app {
namespace {

using ::vesqua::test::CommandResult;
using ::vesqua::test::ReadHostFile;
using ::vesqua::test::RunCommand;
using ::vesqua::test::TempDir;
using ::vesqua::test::U8;

// A game folder whose start script is `script` (CP932), and a copy of the
// program beside it: the settings file and the instance guard are the
// copy's own.
struct Game {
  TempDir dir;
  Game(const std::string& script) {
    dir.Write("game/script/data/_start.txt", script);
    dir.MakeFolder("game/script/system");
    dir.MakeFolder("game/script/sound");
    dir.MakeFolder("bin");
    const std::string program = dir.Path("bin/vesqua");
    if (link(VESQUA_PROGRAM, program.c_str()) != 0) {
      RunCommand({"cp", VESQUA_PROGRAM, program});
    }
  }
  CommandResult Run(const std::string& answers, const std::vector<std::string>& options = {}) {
    std::vector<std::string> argv = {"env",
                                     "SDL_VIDEODRIVER=dummy",
                                     "SDL_AUDIODRIVER=dummy",
                                     "VESQUA_CLOCK=virtual",
                                     "VESQUA_ANSWERS=" + answers,
                                     "VESQUA_BOX_LOG=" + dir.Path("box.log"),
                                     "VESQUA_DUMP=" + dir.Path("dump.txt"),
                                     dir.Path("bin/vesqua"),
                                     "-W",
                                     "-S",
                                     "-R" + dir.Path("game") + "/"};
    argv.insert(argv.end(), options.begin(), options.end());
    return RunCommand(argv);
  }
  std::string Dump() const { return ReadHostFile(dir.Path("dump.txt")); }
  std::string Log() const { return ReadHostFile(dir.Path("box.log")); }
  // The next run's script; the log of the run before is dropped.
  void Next(const std::string& script) {
    dir.Write("game/script/data/_start.txt", script);
    std::remove(dir.Path("box.log").c_str());
  }
};

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(DialogsRun, InputFunctionsTakeTheScriptedText) {
  Game game("$@S := INPUTSTR(\"abc\")\r\n%@N := INPUTNUM(5)\r\n%@C := INPUTNUM(6)\r\nEXIT 0\r\n");
  CommandResult r = game.Run(U8(u8"text:日本語,text:99999999999,cancel"));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string dump = game.Dump();
  EXPECT_NE(dump.find("$@S=\"日本語\"\r\n"), std::string::npos) << dump;  // CP932 bytes
  EXPECT_NE(dump.find("%@N=2147483647\r\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("%@C=6\r\n"), std::string::npos) << dump;
  // The bytes are CP932 as iconv reads them.
  CommandResult utf8 =
      RunCommand({"iconv", "-f", "CP932", "-t", "UTF-8", game.dir.Path("dump.txt")});
  ASSERT_EQ(utf8.exit_code, 0);
  EXPECT_NE(utf8.out.find(U8(u8"$@S=\"日本語\"")), std::string::npos) << utf8.out;
  EXPECT_EQ(game.Log(), U8(u8"文字列の入力\tabc\ttext:日本語\n数値の入力\t5\ttext:99999999999\n"
                           u8"数値の入力\t6\tcancel\n"));
}

TEST(DialogsRun, TheDriverChooserOpensBeforeTheGame) {
  Game game("%@X := 1\r\nEXIT 0\r\n");
  CommandResult r = game.Run("cancel", {"--seldriver"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(game.Dump().find("%@X=1\r\n"), std::string::npos);
  const std::string log = game.Log();
  EXPECT_EQ(
      log.rfind(
          U8(u8"ドライバの選択\tこのゲームで使用する DirectDraw のドライバを選択して下さい。"), 0),
      0u)
      << log;
  EXPECT_NE(log.find("\tcancel\n"), std::string::npos) << log;
}

TEST(DialogsRun, TheScriptSavesAndLoadsThroughTheDialog) {
  Game game("%@X := 7\r\nSYSTEM SNAP CAPTION=\"場面\"\r\nSYSTEM SAVE\r\nEXIT 0\r\n");
  CommandResult r = game.Run("slot:2");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::string log = game.Log();
  // The 15 rows of a new file, then the saved slot's box.
  EXPECT_EQ(log.rfind(U8(u8"セーブ\t>01 -------------------- "), 0), 0u) << log;
  EXPECT_TRUE(Has(log, "\\n 03 -------------------- ")) << log;
  EXPECT_TRUE(Has(log, "\\n 15 -------------------- ")) << log;
  EXPECT_TRUE(Has(log, U8(u8"\tslot:2\nセーブ\tセーブしました\t"))) << log;

  // The next run loads slot 2 through the dialog: its row shows the caption
  // and the sign that saving moved there.
  game.Next("%@X := 0\r\nSYSTEM LOAD\r\nEXIT 0\r\n");
  r = game.Run("slot:2");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  log = game.Log();
  EXPECT_TRUE(Has(log, U8(u8"\\n>03 場面                 "))) << log;
  EXPECT_TRUE(Has(game.Dump(), "%@X=7\r\n")) << game.Dump();
  EXPECT_TRUE(Has(game.Dump(), "%@_LOADNUMBER_=2\r\n")) << game.Dump();

  r = game.Run("cancel");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(Has(game.Dump(), "%@X=0\r\n")) << game.Dump();
  EXPECT_TRUE(Has(game.Dump(), "%@_LOADNUMBER_=-1\r\n")) << game.Dump();
}

TEST(DialogsRun, ASaveFileThatCannotBeReadOpensNoDialog) {
  Game game("SYSTEM SAVE\r\nSYSTEM LOAD\r\nEXIT 0\r\n");
  game.dir.MakeFolder("bin/savedata.dat");
  CommandResult r = game.Run("slot:2,slot:2");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string log = game.Log();
  const std::string unreadable = U8(u8"セーブデータを読み込めませんでした");
  // Each box takes an answer that is none of its buttons: its OK.
  EXPECT_EQ(log,
            U8(u8"セーブ\t") + unreadable + "\tok\n" + U8(u8"ロード\t") + unreadable + "\tok\n");
  EXPECT_TRUE(Has(game.Dump(), "%@_LOADNUMBER_=-1\r\n")) << game.Dump();
}

}  // namespace
}  // namespace vesqua::app
