// FUNCTION: the name lookup, the order of GURI_START's checks, what reaches
// the recorder and the answers as values, and the paths the recorder may
// write and read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_run.h"
#include "game/context.h"
#include "game/game_command.h"
#include "game/game_scene.h"
#include "game/path_recorder.h"
#include "game_harness.h"
#include "game_test_support.h"
#include "script/command_table.h"

namespace vesqua::game {
namespace {

// Logs every call; answers 40 + the call's number in the log.
class FakeRecorder : public PathRecorder {
 public:
  int32_t StartRecord(const std::vector<std::string>& mesh, base::Ref<graphics::Surface> mask,
                      int32_t capacity, int32_t layers) override {
    // The whole line is built before Note sees it, so one call makes one log entry and a test can
    // compare its arguments as plain text.
    return Note("record " + Join(mesh) + " mask " + Mask(mask) + " capacity " +
                std::to_string(capacity) + " layers " + std::to_string(layers));
  }
  int32_t StartReplay(const std::vector<std::string>& mesh, base::Ref<graphics::Surface> mask,
                      const std::string& file, int32_t layers) override {
    return Note("replay " + Join(mesh) + " mask " + Mask(mask) + " file " + file + " layers " +
                std::to_string(layers));
  }
  int32_t End() override { return Note("end"); }
  int32_t AddHistory() override { return Note("add"); }
  int32_t SaveHistory(const std::string& file, int32_t mode) override {
    return Note("save " + file + " mode " + std::to_string(mode));
  }
  int32_t ReplayNext() override { return Note("next"); }
  int32_t Replay(ReplayField field) override {
    return Note("field " + std::to_string(static_cast<int>(field)));
  }
  int32_t MeshCodeAt(int32_t x, int32_t y, int32_t layer) override {
    return Note("mesh " + std::to_string(x) + "," + std::to_string(y) + " layer " +
                std::to_string(layer));
  }
  int32_t MaskHit(int32_t x, int32_t y) override {
    return Note("mask " + std::to_string(x) + "," + std::to_string(y));
  }

  std::vector<std::string> log;

 private:
  // The size is read after the push, so the first call answers 41 and the fourth 44. A script's
  // result thus tells which call it came from. Clearing the log starts the numbers at 41 again.
  int32_t Note(const std::string& line) {
    log.push_back(line);
    return 40 + static_cast<int32_t>(log.size());
  }
  // The comma is chosen by whether anything has been written yet: {"a", "b", "c"} gives "a,b,c",
  // one name gives no comma, and an empty list gives an empty string.
  static std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ",") + n;
    return out;
  }
  // A null mask reads "none", so a start without MASK can be told from one with a picture.
  // Otherwise the far corner of the bounds stands for the size, as in "7x3".
  static std::string Mask(const base::Ref<graphics::Surface>& mask) {
    if (!mask) return "none";
    return std::to_string(mask->Bounds().right) + "x" + std::to_string(mask->Bounds().bottom);
  }
};

// PIC CREATE BANK=n stands for the picture commands: a n x 3 picture.
script::ScriptCommand* FillBank(GameCommand& c, GameScene& scene, script::ExprNode*) {
  // The number serves as bank index and as width. The log's "mask 7x3" after BANK=7 therefore
  // proves that the picture came from bank 7. It is used as an index unchecked, so a script here
  // must name an existing bank.
  const int n = c.GetParamIntDefault("BANK", 0);
  auto picture = base::Ref<graphics::Surface>::Adopt(graphics::CreateSurface(32));
  picture->Create(n, 3);
  scene.banks[n].image = picture;
  return c.NextCommand();
}

constexpr GameCommandRow kSpyRows[] = {{"PIC CREATE", script::kCmdPic, 1, FillBank}};

class ExtensionTest : public test::GameTest {
 protected:
  // The base class sets the context up first, then this fixture puts its own command table and
  // recorder in. The context is given the address of a member, which is good for as long as the
  // fixture lives.
  void SetUp() override {
    GameTest::SetUp();
    UseFamilies({{"SPIES", kSpyRows, {}}});
    Context().recorder = &recorder_;
  }
  // The globals the run left, or its error.
  std::string Run(const std::string& text) {
    // An empty answer means two things at once: the script raised no error and it left no global
    // variable. Tests that expect "" rely on both.
    const std::string error = test::RunGameScript(text);
    return error.empty() ? host_.globals : error;
  }
  // Googletest makes a new fixture for each test, so the log starts empty and the answers start at
  // 41 in each one.
  FakeRecorder recorder_;
};

constexpr char kMesh[] = "ARRAY $M[3] : $M[0] := \"a\" : $M[1] := \"b\" : $M[2] := \"c\"\n";

TEST_F(ExtensionTest, NamesFoldCaseAndAnswersAreValues) {
  // The first call is a plain statement: its answer, 41, is dropped, and %@V gets 42. Parameters
  // left out become 0, which gives "layer 0" for the missing ICON and "mask 3,0" for the missing
  // Y.
  EXPECT_EQ(Run("FUNCTION guri_mesh(X=10 Y=20)\n%@V := [FUNCTION Guri_Mask(X=3)]\n"
                "%@W := [FUNCTION GURI_REPLAY_MOUSE_R_EDGE]\n"),
            "%@V=42 %@W=43");
  EXPECT_EQ(recorder_.log,
            (std::vector<std::string>{"mesh 10,20 layer 0", "mask 3,0", "field 10"}));
  EXPECT_EQ(Run("\n%@V := [FUNCTION GURI_FOO(X=1)]\n"),
            "line 2: 存在しないコマンドです(GURI_FOO)。");
}

// Every function reaches its own operation.
TEST_F(ExtensionTest, EveryFunction) {
  // The order of this list matters. The first three names match "add", "end" and "next" below, and
  // the twelve mouse names follow in the order of the field numbers 0 to 11.
  const char* functions[] = {
      "GURI_ADD_HISTORY",         "GURI_END",
      "GURI_REPLAY_NEXT",         "GURI_REPLAY_MOUSE_X",
      "GURI_REPLAY_MOUSE_Y",      "GURI_REPLAY_MOUSE_Z",
      "GURI_REPLAY_MOUSE_L",      "GURI_REPLAY_MOUSE_R",
      "GURI_REPLAY_MOUSE_M",      "GURI_REPLAY_MOUSE_L_REP",
      "GURI_REPLAY_MOUSE_R_REP",  "GURI_REPLAY_MOUSE_M_REP",
      "GURI_REPLAY_MOUSE_L_EDGE", "GURI_REPLAY_MOUSE_R_EDGE",
      "GURI_REPLAY_MOUSE_M_EDGE",
  };
  std::string text;
  for (const char* f : functions) text += std::string("FUNCTION ") + f + "\n";
  // None of the statements assigns a variable, so the empty string here says that all fifteen
  // names were found.
  EXPECT_EQ(Run(text), "");
  std::vector<std::string> expected = {"add", "end", "next"};
  // The number is the name's place among the mouse names: GURI_REPLAY_MOUSE_X is 0, and
  // GURI_REPLAY_MOUSE_R_EDGE is 10, the value the test above sees too.
  for (int field = 0; field < 12; ++field) expected.push_back("field " + std::to_string(field));
  EXPECT_EQ(recorder_.log, expected);
}

// Each check raises before the recorder is touched, in this order.
TEST_F(ExtensionTest, StartChecksInOrder) {
  struct Case {
    const char* call;
    const char* outcome;
  };
  // clang-format off
  const Case cases[] = {
      {"GURI_START(ICON=9)", "line 2: MESHパラメータを指定してください。"},
      {"GURI_START(MESH=\"none\" ICON=9)", "line 2: アイコンの個数が上限を超えています。 (8個が上限)。"},
      {"GURI_START(MESH=\"none\" ICON=0)", "line 2: アイコンの個数が不正です。(0)"},
      {"GURI_START(MESH=\"none\" MASK=40)", "line 2: 変数が存在しません (NONE)。"},
      {"GURI_START(MESH=\"m\" ICON=4 MASK=40)", "line 2: 配列の数が足りません。 (M)。"},
      {"GURI_START(MESH=\"m\" MASK=40)", "line 2: 配列の数が足りません。 (M)。"},
      {"GURI_START(MESH=\"m\" ICON=3 MASK=40)", "line 2: PICのバンク40番は作成されていません"},
      {"GURI_START(MESH=\"m\" ICON=3 MASK=-2)", "line 2: PICのバンク-2番は作成されていません"},
      {"GURI_START(MESH=\"m\" ICON=3 MASK=5)", "line 2: PICのバンク5番は作成されていません"},
      {"GURI_REPLAY_START(MESH=\"m\")", "line 2: HISTORYパラメータを指定してください。"},
      {"GURI_REPLAY_START(HISTORY=\"h\")", "line 2: MESHパラメータを指定してください。"},
      {"GURI_REPLAY_START(MESH=\"m\" HISTORY=\"h\" ICON=9)", "line 2: アイコンの個数が上限を超えています。 (8個が上限)。"},
      {"GURI_SAVE_HISTORY(MODE=1)", "line 2: FILEパラメータを指定してください。"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Many rows break more than one rule, and the message tells which check came first. With
    // MESH="none" ICON=9 the limit of 8 is reported before the missing array. ICON=4 against the
    // three names of $M is reported before the bad bank 40. Leaving ICON out also asks for more
    // than three names. Bank 5 exists but is empty, and reads the same as the impossible banks 40
    // and -2.
    EXPECT_EQ(Run(kMesh + std::string("FUNCTION ") + c.call + "\n"), c.outcome) << c.call;
  }
  // Nothing clears the log between the rows, so this one check covers them all.
  EXPECT_TRUE(recorder_.log.empty());
}

TEST_F(ExtensionTest, StartsReachTheRecorder) {
  // ICON=2 takes just the first two of the three names in $M, and "@g" reaches the global array
  // $@G. PIC CREATE does not go through the recorder, so it uses up no number and the four answers
  // run from 41 to 44.
  EXPECT_EQ(Run(std::string(kMesh) +
                "ARRAY $@G[1] : $@G[0] := \"g\"\nPIC CREATE BANK=7\n"
                "%@A := [FUNCTION GURI_START(MESH=\"m\" ICON=2)]\n"
                "%@B := [FUNCTION GURI_START(MESH=\"@g\" ICON=1 MASK=7 REPLAYMAX=-3)]\n"
                "%@C := [FUNCTION GURI_REPLAY_START(MESH=\"m\" ICON=3 HISTORY=\"Save\\p.dat\")]\n"
                "%@D := [FUNCTION GURI_SAVE_HISTORY(FILE=\"p.dat\")]\n"),
            "$@G[0]=\"g\" %@A=41 %@B=42 %@C=43 %@D=44");
  // Values left out arrive as defaults: capacity 6000 and mode 0. A negative REPLAYMAX is handed
  // on unchanged, so dealing with -3 is left to the recorder.
  EXPECT_EQ(
      recorder_.log,
      (std::vector<std::string>{
          "record a,b mask none capacity 6000 layers 2", "record g mask 7x3 capacity -3 layers 1",
          "replay a,b,c mask none file Save\\p.dat layers 3", "save p.dat mode 0"}));
}

// Outside the game's folder nothing is read or written.
TEST_F(ExtensionTest, RecordFilesStayInTheGameFolder) {
  struct Case {
    const char* file;
    bool refused;
  };
  // The refused names have a drive, a leading separator of either kind, or a ".." component,
  // whether at the start, in the middle or alone. A plain subfolder such as "a/b.dat" is accepted.
  const Case cases[] = {
      {"p.dat", false},  {"a/b.dat", false}, {"c:p.dat", true},  {"/tmp/p.dat", true},
      {"\\p.dat", true}, {"../p.dat", true}, {"a\\..\\p", true}, {"..", true},
  };
  for (const Case& c : cases) {
    // All rows share one recorder, so its log is emptied to let each row count its own calls.
    recorder_.log.clear();
    const std::string quoted = c.file;  // a backslash stands for itself
    const std::string globals =
        Run(std::string(kMesh) + "%@S := [FUNCTION GURI_SAVE_HISTORY(FILE=\"" + quoted +
            "\")]\n%@R := [FUNCTION GURI_REPLAY_START(MESH=\"m\" ICON=3 HISTORY=\"" + quoted +
            "\")]\n");
    if (c.refused) {
      // A refused path is an answer of -1, not a script error, so the script runs on to its second
      // call. The globals come sorted by name, which is why %@R stands before %@S although it was
      // set later.
      EXPECT_EQ(globals, "%@R=-1 %@S=-1") << c.file;
      // The single "end" shows that neither the save nor the replay reached the recorder with the
      // refused name.
      EXPECT_EQ(recorder_.log, std::vector<std::string>{"end"}) << c.file;
    } else {
      // Two entries mean that both the save and the replay were passed on.
      EXPECT_EQ(recorder_.log.size(), 2u) << c.file;
    }
  }
}

TEST_F(ExtensionTest, WithoutARecorder) {
  // The file name "p" would be accepted, so the -1 answers below come from the null recorder
  // alone. A replay field answers 0 in that case.
  Context().recorder = nullptr;
  EXPECT_EQ(Run(std::string(kMesh) +
                "%@A := [FUNCTION GURI_SAVE_HISTORY(FILE=\"p\")]\n"
                "%@B := [FUNCTION GURI_REPLAY_START(MESH=\"m\" ICON=3 HISTORY=\"p\")]\n"
                "%@C := [FUNCTION GURI_REPLAY_MOUSE_X]\n"),
            "%@A=-1 %@B=-1 %@C=0");
}

// PIC CREATE BANK=n and PIC DELETE BANK=n stand for the picture commands:
// a screen-sized picture of blue 1 (odd: a mask hit) and the bank emptied.
script::ScriptCommand* CreateMaskBank(GameCommand& c, GameScene& scene, script::ExprNode*) {
  auto picture = base::Ref<graphics::Surface>::Adopt(graphics::CreateSurface(32));
  picture->Create(640, 480);
  picture->Fill(nullptr, 0x000001, 255);
  // Once this function returns, the bank holds the picture's one reference. PIC DELETE then gives
  // that up, which is what puts the recorder's own hold on the mask to the test.
  scene.banks[c.GetParamIntDefault("BANK", 0)].image = picture;
  return c.NextCommand();
}
script::ScriptCommand* DeleteBank(GameCommand& c, GameScene& scene, script::ExprNode*) {
  scene.ReleasePicBank(c.GetParamIntDefault("BANK", 0));
  return c.NextCommand();
}

constexpr GameCommandRow kPicRows[] = {{"PIC CREATE", script::kCmdPic, 1, CreateMaskBank},
                                       {"PIC DELETE", script::kCmdPic, 4, DeleteBank}};

// The shell's recorder behind FUNCTION: the mesh from a picture file of the
// script store, the mask held past its bank's release; a start whose mesh
// picture is missing raises the loader's error and leaves no recorder.
TEST(GuriOnTheRun, MeshFromTheStoreAndAMaskThatOutlivesItsBank) {
  vesqua::test::GameHarness harness;
  auto dispatch = test::SpyDispatch({{"SPIES", kPicRows, {}}});
  // The context gets a bare pointer, so the dispatch must stay alive through both runs below.
  Context().dispatch = dispatch.get();
  auto mesh = base::Ref<graphics::Surface>::Adopt(graphics::CreateSurface(32));
  mesh->Create(4, 2);
  mesh->Fill(nullptr, 0xFF00FF, 255);
  // The script names this picture "mesh", without folder or extension. Nothing after this point
  // means much if the file was not written, hence the ASSERT.
  ASSERT_EQ(mesh->SaveBmp(harness.Folder().Path("script/mesh.bmp").c_str()), 1);
  // ICON=1 keeps the first start away from "nomesh", which has no file. The mask is asked for
  // after its bank is emptied, and once more after GURI_END, when the recorder should have let it
  // go.
  harness.Write("script/_start.txt",
                "ARRAY $@M[2] : $@M[0] := \"mesh\" : $@M[1] := \"nomesh\"\n"
                "PIC CREATE BANK=3\n"
                "%@A := [FUNCTION GURI_START(MESH=\"@m\" ICON=1 MASK=3)]\n"
                "PIC DELETE BANK=3\n"
                "%@B := [FUNCTION GURI_MASK(X=5 Y=5)]\n"
                "%@C := [FUNCTION GURI_MESH(X=3 Y=1)]\n"
                "%@D := [FUNCTION GURI_MESH(X=3 Y=1 ICON=1)]\n"
                "%@E := [FUNCTION GURI_MESH(X=4 Y=1)]\n"
                "%@F := [FUNCTION GURI_ADD_HISTORY]\n"
                "%@G := [FUNCTION GURI_END]\n"
                "%@H := [FUNCTION GURI_MASK(X=5 Y=5)]\n"
                "%@I := [FUNCTION GURI_START(MESH=\"@m\" ICON=1)]\n");
  harness.Run();
  // Both sides are sorted, so the order of the dump does not matter. (3,1) is the last pixel of
  // the 4 x 2 mesh and gives 5. X=4 lies just outside, and layer 1 was not loaded, so both give 0.
  // The last three variables are in the dump although the script never sets them.
  EXPECT_EQ(test::SortedDump(harness.Globals()),
            test::SortedDump("$@M[0]=\"mesh\"\r\n$@M[1]=\"nomesh\"\r\n%@A=1\r\n%@B=1\r\n"
                             "%@C=5\r\n%@D=0\r\n%@E=0\r\n%@F=1\r\n%@G=1\r\n%@H=0\r\n%@I=1\r\n"
                             "%@_LOADFLAG_=0\r\n%@_LOADNUMBER_=-1\r\n%@_RUNMODE_=0\r\n"));

  // The first start succeeds, so a recording is in progress when the second one, with ICON=2,
  // reaches the missing picture.
  harness.Write("script/_start.txt",
                "ARRAY $M[2] : $M[0] := \"mesh\" : $M[1] := \"nomesh\"\n"
                "FUNCTION GURI_START(MESH=\"m\" ICON=1)\n"
                "FUNCTION GURI_START(MESH=\"m\" ICON=2)\n");
  try {
    harness.Run();
    // Without this line a run that raises nothing would pass the test.
    ADD_FAILURE() << "no error";
  } catch (const base::ExceptionHandle& e) {
    EXPECT_STREQ(e.Message, "Script Error: file not found 'nomesh'.");
  }
  ASSERT_NE(Context().recorder, nullptr);
  // The filled mesh of the successful start would give a code other than 0 here. The 0 shows that
  // the failed start dropped that one as well.
  EXPECT_EQ(Context().recorder->MeshCodeAt(0, 0, 0), 0);
}

}  // namespace
}  // namespace vesqua::game
