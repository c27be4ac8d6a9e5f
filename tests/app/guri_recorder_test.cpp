// The mouse-path recorder: capacity, saving, replay stepping, the record
// files it reads, the mesh codes and the mask it holds; the program recording
// a replayed input.
#include "app/guri_recorder.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "app/context.h"
#include "app/mouse_path.h"
#include "program_runner.h"
#include "script/script_error.h"
#include "test_support.h"

namespace vesqua::app {
namespace {

using ::vesqua::test::TempDir;

class GuriRecorderTest : public ::testing::Test {
 protected:
  // The recorder lives in the shared context, so it is cleared on both sides of a test: one left
  // over would answer the calls that expect none.
  void SetUp() override { Context().Reset(); }
  void TearDown() override { Context().Reset(); }

  // Pictures by name: a w x h surface filled with one colour (0xRRGGBB), or
  // with `pixels` set at chosen points.
  static base::Ref<graphics::Surface> Picture(int32_t w, int32_t h, uint32_t colour) {
    auto s = base::Ref<graphics::Surface>::Adopt(graphics::CreateSurface(32));
    s->Create(w, h);
    // The null rectangle covers the whole surface, and 255 makes it opaque.
    s->Fill(nullptr, colour, 255);
    return s;
  }
  MeshPictureLoader Loader() {
    return [this](const std::string& name) {
      // The name is noted before the lookup, and at() throws for a name that the test did not
      // prepare. A mesh that should not be loaded is thus caught either way.
      loaded.push_back(name);
      return pictures.at(name);
    };
  }

  std::map<std::string, base::Ref<graphics::Surface>> pictures;
  std::vector<std::string> loaded;
  TempDir dir_;
};

// The arguments follow the order of the fields in the record and in the file, so a test can leave
// out the buttons or the wheel.
MousePathRecord Rec(int32_t x, int32_t y, int32_t wheel = 0, uint32_t held = 0,
                    uint32_t pressed = 0, uint32_t repeat = 0) {
  return MousePathRecord{x, y, wheel, held, pressed, repeat};
}

bool operator==(const MousePathRecord& a, const MousePathRecord& b) {
  return a.x == b.x && a.y == b.y && a.wheel == b.wheel && a.held == b.held &&
         a.pressed == b.pressed && a.repeat == b.repeat;
}

TEST_F(GuriRecorderTest, CapacityKeepsTheFirstRecords) {
  pictures["M"] = Picture(4, 4, 0);
  // The mask is null here, and the 3 is the capacity.
  EXPECT_EQ(GuriStartRecord({"M"}, nullptr, 3, 1, Loader()), 1);
  std::vector<int32_t> answers;
  for (int i = 0; i < 5; ++i) {
    Context().input.mouse_x = i;
    Context().input.wheel = -120 * i;
    // The answer is the number of records after the call: 1, 2, 3, and then 3 again for the two
    // that no longer fit.
    answers.push_back(GuriAddHistory());
  }
  EXPECT_EQ(answers, (std::vector<int32_t>{1, 2, 3, 3, 3}));
  ASSERT_EQ(Context().recorder->records().size(), 3u);
  // The third record has the wheel of i = 2, -120 * 2 = -240. Had later input replaced it, the
  // value would be -360 or -480.
  EXPECT_EQ(Context().recorder->records()[2].wheel, -240);
  EXPECT_EQ(GuriEnd(), 3);
  // The first end gave the count and removed the recorder, so a second end and a further add both
  // answer 0.
  EXPECT_EQ(GuriEnd(), 0);
  EXPECT_EQ(GuriAddHistory(), 0);
}

// Capacities outside the range: none kept at 0 or below; the buffer grows
// only as records come.
TEST_F(GuriRecorderTest, CapacityBounds) {
  pictures["M"] = Picture(1, 1, 0);
  for (int32_t capacity : {0, -5}) {
    GuriStartRecord({"M"}, nullptr, capacity, 1, Loader());
    EXPECT_EQ(GuriAddHistory(), 0) << capacity;
  }
  // At 24 bytes a record, reserving this capacity at the start would take about 51 GB, so the
  // buffer must not be sized from the argument.
  GuriStartRecord({"M"}, nullptr, 0x7FFFFFFF, 1, Loader());
  EXPECT_EQ(GuriAddHistory(), 1);
  EXPECT_LT(Context().recorder->records().capacity(), 1024u);
}

TEST_F(GuriRecorderTest, SaveModesAndFileLayout) {
  pictures["M"] = Picture(1, 1, 0);
  const std::string file = dir_.Path("path.dat");
  EXPECT_EQ(GuriSaveHistory(file, 1), -1);  // no recorder
  GuriStartRecord({"M"}, nullptr, 10, 1, Loader());
  // The input starts with the three button words and ends with x, y and wheel, whereas a record
  // has the position and wheel first. The different values let the check below find any two that
  // were swapped.
  Context().input = InputState{0x1000, 0x2000, 0x4000, 0, 0, -7, 300, 120};
  GuriAddHistory();
  // The top bit is set on purpose: it has to come back as 2147483648, an unsigned value, while the
  // position and wheel keep their signs.
  Context().input = InputState{0x80000000u, 0, 1, 0, 0, 5, -6, -240};
  GuriAddHistory();
  EXPECT_EQ(GuriSaveHistory(file, 0), 1);
  const std::string saved = ::vesqua::test::ReadHostFile(file);
  // A count of 4 bytes and 24 bytes for a record, 52 in total.
  EXPECT_EQ(saved.size(), 4u + 24 * 2);

  // An independent reader of the layout.
  if (::vesqua::test::HaveProgram("python3")) {
    // Reads the file as little-endian without padding, independently of the encoder. Where python3
    // is missing this step is left out and the size check stands alone.
    auto r = ::vesqua::test::RunCommand(
        {"python3", "-c",
         "import struct,sys\n"
         "d=open(sys.argv[1],'rb').read()\n"
         "n=struct.unpack_from('<I',d)[0]\n"
         "print(n,len(d),[struct.unpack_from('<iiiIII',d,4+24*k) for k in range(n)])",
         file});
    EXPECT_EQ(r.out, "2 52 [(-7, 300, 120, 4096, 8192, 16384), (5, -6, -240, 2147483648, 0, 1)]\n");
  }

  // A third record makes the file in memory differ from the saved one, so that keeping and
  // replacing can be told apart.
  GuriAddHistory();
  // Mode 0 leaves an existing file alone and answers 0; mode 1 overwrites it and answers 1. A
  // failed write is -1 in either case tested.
  EXPECT_EQ(GuriSaveHistory(file, 0), 0);  // kept
  EXPECT_EQ(::vesqua::test::ReadHostFile(file), saved);
  EXPECT_EQ(GuriSaveHistory(file, 1), 1);  // replaced
  EXPECT_EQ(::vesqua::test::ReadHostFile(file).size(), 4u + 24 * 3);
  EXPECT_EQ(GuriSaveHistory(dir_.Path("no/such/folder.dat"), 1), -1);
}

TEST_F(GuriRecorderTest, ReplaySteppingAndAccessors) {
  const std::string file = dir_.Write(
      "three.dat", EncodeMousePathFile({Rec(1, 2, 120, 0x1000, 0x4000, 0x2000),
                                        Rec(3, 4, 0, 0x6000, 0x1000, 0x5000), Rec(5, 6)}));
  pictures["M"] = Picture(2, 2, 0);
  Context().input.mouse_x = 99;
  EXPECT_EQ(GuriStartReplay({"M"}, nullptr, file, 1, Loader()), 3);
  // The value expected right after the start, on the first record, and the one after a single
  // step, on the second. The bits are 0x1000 for left, 0x2000 for right and 0x4000 for middle. The
  // second record holds 0x6000, so right and middle are down, while its press word 0x1000 gives
  // the left edge and its repeat word 0x5000 left and middle.
  struct Accessor {
    int32_t (*read)();
    int32_t first, second;
  };
  // clang-format off
  const Accessor accessors[] = {
      {GuriReplayMouseX, 1, 3},     {GuriReplayMouseY, 2, 4},      {GuriReplayMouseZ, 120, 0},
      {GuriReplayMouseL, 1, 0},     {GuriReplayMouseR, 0, 1},      {GuriReplayMouseM, 0, 1},
      {GuriReplayMouseLRep, 0, 1},  {GuriReplayMouseRRep, 1, 0},   {GuriReplayMouseMRep, 0, 1},
      {GuriReplayMouseLEdge, 0, 1}, {GuriReplayMouseREdge, 0, 0},  {GuriReplayMouseMEdge, 1, 0},
  };
  // clang-format on
  for (const Accessor& a : accessors) EXPECT_EQ(a.read(), a.first) << &a - accessors;
  EXPECT_EQ(Context().input.mouse_x, 99);  // the start moves nothing
  // The accessors already show the first record after the start, so the first step goes to the
  // second one, and from here on the position is also copied to the input.
  EXPECT_EQ(GuriReplayNext(), 1);
  for (const Accessor& a : accessors) EXPECT_EQ(a.read(), a.second) << &a - accessors;
  EXPECT_EQ(Context().input.mouse_x, 3);
  EXPECT_EQ(Context().input.mouse_y, 4);
  EXPECT_EQ(GuriReplayNext(), 1);
  EXPECT_EQ(Context().input.mouse_x, 5);
  // At the end the step answers 0 and the replay stays on its last record, which is why y is still
  // 6.
  EXPECT_EQ(GuriReplayNext(), 0);
  EXPECT_EQ(GuriReplayMouseY(), 6);
  // The answer is the number of records loaded, unchanged by the call.
  EXPECT_EQ(GuriAddHistory(), 3);  // a replay records nothing
  // Unlike a recording, a replay ends with 0 although it holds three records.
  EXPECT_EQ(GuriEnd(), 0);
  for (const Accessor& a : accessors) EXPECT_EQ(a.read(), 0);
  EXPECT_EQ(GuriReplayNext(), 0);
}

// Record files as they come: what they hold, never more than their count.
TEST_F(GuriRecorderTest, RecordFilesAsTheyCome) {
  const std::string two = EncodeMousePathFile({Rec(7, 8), Rec(9, 10)});
  std::string forged = two;
  // The count's four bytes become 0xFFFFFFFF, far beyond the two records that follow.
  forged[0] = forged[1] = forged[2] = forged[3] = '\xFF';
  std::string fewer = two;
  // Little-endian, so changing the first byte turns the count from 2 into 1.
  fewer[0] = 1;
  struct Case {
    const char* name;
    std::string bytes;
    int32_t count;
  };
  // The smaller of the count and the number of complete records decides. The short file has 51
  // bytes, of which 47 follow the count, enough for one record of 24.
  const Case cases[] = {
      {"empty", "", 0},
      {"head only", two.substr(0, 4), 0},
      {"short", two.substr(0, two.size() - 1), 1},
      {"forged count", forged, 2},
      {"count below the data", fewer, 1},
      {"whole", two, 2},
  };
  pictures["M"] = Picture(1, 1, 0);
  for (const Case& c : cases) {
    const std::string file = dir_.Write(c.name, c.bytes);
    EXPECT_EQ(GuriStartReplay({"M"}, nullptr, file, 1, Loader()), c.count) << c.name;
    // With no records the accessors answer 0; otherwise the replay stands on the first record,
    // whose x is 7.
    EXPECT_EQ(GuriReplayMouseX(), c.count ? 7 : 0) << c.name;
  }
  // Forgets the meshes of the rows above, so that the check below sees just the failed start.
  loaded.clear();
  EXPECT_EQ(GuriStartReplay({"M"}, nullptr, dir_.Path("missing"), 1, Loader()), -1);
  EXPECT_TRUE(loaded.empty());  // no mesh for a missing file
  // The failed start leaves no replay behind, not even the one from the last row, so the
  // accessors, the step and the mesh lookup answer 0.
  EXPECT_EQ(GuriReplayMouseX(), 0);
  EXPECT_EQ(GuriReplayNext(), 0);
  EXPECT_EQ(GuriMeshCodeAt(0, 0, 0), 0);

  // The file vanished after the existence test.
  GuriRecorder recorder(GuriRecorder::kReplaying);
  recorder.LoadRecords(dir_.Path("missing"));
  ASSERT_EQ(recorder.records().size(), 4u);
  // Instead of an empty list there are four records at 400, 300, the middle of the 800 by 600
  // screen.
  for (const MousePathRecord& r : recorder.records()) EXPECT_TRUE(r == Rec(400, 300));
}

TEST_F(GuriRecorderTest, MeshCodes) {
  // Blue counts 1, green 2 and red 4, so yellow is 4 + 2 = 6. A channel has to be exactly 0 or
  // 0xFF: 0xFEFF00 is 0 and not 2. White would add up to 7 but is 0, like black.
  struct Colour {
    uint32_t rgb;
    int32_t code;
  };
  // clang-format off
  const Colour colours[] = {
      {0x0000FF, 1}, {0x00FF00, 2}, {0x00FFFF, 3}, {0xFF0000, 4}, {0xFF00FF, 5},
      {0xFFFF00, 6}, {0xFEFF00, 0}, {0xFE00FF, 0}, {0xFFFFFF, 0}, {0x000000, 0},
      {0x0000FE, 0}, {0x808080, 0},
  };
  // clang-format on
  for (const Colour& c : colours) {
    EXPECT_EQ(MeshCodeOf(c.rgb >> 16, (c.rgb >> 8) & 0xFF, c.rgb & 0xFF), c.code)
        << std::hex << c.rgb;
  }

  // Two layers: the second has one magenta point at (2, 1) on white.
  pictures["A"] = Picture(3, 2, 0x0000FF);
  pictures["B"] = Picture(3, 2, 0xFFFFFF);
  // The right and bottom edges are exclusive, so this covers the one point at 2, 1.
  const base::Rect point{2, 1, 3, 2};
  pictures["B"]->Fill(&point, 0xFF00FF, 255);
  // The layer count of 2 limits the loading: the third name has no picture prepared and would
  // throw if it were asked for.
  GuriStartRecord({"A", "B", "C"}, nullptr, 1, 2, Loader());
  EXPECT_EQ(loaded, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(GuriMeshCodeAt(0, 0, 0), 1);
  EXPECT_EQ(GuriMeshCodeAt(2, 1, 1), 5);
  EXPECT_EQ(GuriMeshCodeAt(1, 1, 1), 0);
  // Just past the right and bottom edges, before the left edge, and on layers above and below the
  // range: a lookup outside answers 0.
  for (auto [x, y, layer] : {std::tuple{3, 0, 0}, {0, 2, 0}, {-1, 0, 0}, {0, 0, 2}, {0, 0, -1}}) {
    EXPECT_EQ(GuriMeshCodeAt(x, y, layer), 0) << x << "," << y << " layer " << layer;
  }
  // The picture's transparency byte plays no part.
  pictures["T"] = Picture(1, 1, 0xFFFF00);
  pictures["T"]->SetAlphaRect(nullptr, 0);
  GuriStartRecord({"T"}, nullptr, 1, 1, Loader());
  EXPECT_EQ(GuriMeshCodeAt(0, 0, 0), 6);
}

TEST_F(GuriRecorderTest, MeshSizesMustAgree) {
  pictures["A"] = Picture(3, 2, 0);
  pictures["WIDE"] = Picture(4, 2, 0);
  // A working recorder is set up first, to show what a failed start does to it.
  GuriStartRecord({"A"}, nullptr, 5, 1, Loader());
  try {
    GuriStartRecord({"A", "WIDE"}, nullptr, 5, 2, Loader());
    FAIL() << "no error";
  } catch (const script::ScriptError2& e) {
    // The message names the picture that does not fit the ones before it.
    EXPECT_EQ(e.message, "メッシュデータの大きさが揃っていません。(WIDE)");
  }
  EXPECT_EQ(Context().recorder, nullptr);  // the old one is gone
}

// The recorder holds the mask: the bank's picture may go first.
TEST_F(GuriRecorderTest, MaskHeldAndTested) {
  pictures["M"] = Picture(1, 1, 0);
  // Larger than the screen, so that the miss at x = 800 below comes from the screen's edge and not
  // from the end of the mask.
  auto mask = Picture(900, 700, 0x000001);
  const base::Rect point{10, 10, 11, 11};
  // One point gets colour 2, which does not hit although it is not zero, while colour 1 does.
  mask->Fill(&point, 0x000002, 255);
  graphics::Surface* raw = mask.get();
  GuriStartRecord({"M"}, mask, 1, 1, Loader());
  // The test and the recorder hold one reference each. After the reset below the recorder's is the
  // last one, and the hit tests still have to work.
  EXPECT_EQ(raw->RefCount(), 2);
  mask.reset();
  EXPECT_EQ(GuriMaskHit(0, 0), 1);
  EXPECT_EQ(GuriMaskHit(10, 10), 0);
  EXPECT_EQ(GuriMaskHit(799, 599), 1);
  EXPECT_EQ(GuriMaskHit(800, 0), 0);  // outside the screen
  EXPECT_EQ(GuriMaskHit(0, -1), 0);
  // A mask smaller than the screen answers 0 beyond its own size.
  GuriStartRecord({"M"}, Picture(20, 20, 0x0000FF), 1, 1, Loader());
  EXPECT_EQ(GuriMaskHit(19, 19), 1);
  EXPECT_EQ(GuriMaskHit(20, 5), 0);
  // Starting again without a mask drops the one before, so the point that hit under it now misses.
  GuriStartRecord({"M"}, nullptr, 1, 1, Loader());
  EXPECT_EQ(GuriMaskHit(0, 0), 0);
  GuriEnd();
  EXPECT_EQ(GuriMaskHit(0, 0), 0);
}

// The program, recording every frame of a replayed input, saves the replay's
// own records: the same bytes.
TEST(GuriProgram, RecordingAReplayGivesItsFileBack) {
  test::ProgramRunner runner;
  auto mesh = base::Ref<graphics::Surface>::Adopt(graphics::CreateSurface(32));
  mesh->Create(2, 2);
  // Saved where the program looks for its script data, under the name that the script puts into
  // its array.
  ASSERT_EQ(mesh->SaveBmp(runner.dir().Path("game/script/data/mesh.bmp").c_str()), 1);
  constexpr int32_t kWheel[] = {0, 120, 0, -240};
  std::vector<MousePathRecord> records;
  for (int32_t k = 0; k < 12; ++k) {
    // The left button is down for two frames of three. For k = 4 the record has x = 40, y = 479 -
    // 28 = 451, wheel 0, left held and newly pressed; at k = 5 it is still held without a new
    // press, and the right button joins it.
    const uint32_t left = k % 3 ? uint32_t{kBitMouseLeft} : 0;
    records.push_back(Rec(10 * k, 479 - 7 * k, kWheel[k % 4],
                          left | (k == 5 ? uint32_t{kBitMouseRight} : 0), k % 3 == 1 ? left : 0,
                          left));
  }
  const std::string replay = EncodeMousePathFile(records);
  runner.dir().Write("in.bin", replay);
  // The loop adds one record per WAIT, 12 in total, the number in the replay file. One pass more
  // or less would change the count and the length of the saved file. The save's answer goes into
  // %@S, a global, so that the dump can show it.
  runner.Start(
      "ARRAY $M[1] : $M[0] := \"mesh\"\nFUNCTION GURI_START(MESH=\"m\" ICON=1)\n"
      "%N := 0\nWHILE %N < 12 {\nFUNCTION GURI_ADD_HISTORY\nWAIT 16\n%N += 1\n}\n"
      "%@S := [FUNCTION GURI_SAVE_HISTORY(FILE=\"path.dat\")]\n");
  // The virtual clock makes the frames independent of the machine's speed, so that one recorded
  // step falls on one replayed record.
  const ::vesqua::test::CommandResult r = runner.Run(
      {"-W", "-S"}, {"VESQUA_CLOCK=virtual", "VESQUA_INPUT=" + runner.dir().Path("in.bin"),
                     "VESQUA_DUMP=" + runner.dir().Path("dump.txt")});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // Checked before the bytes: the save must have answered 1, and if it did not, the boxes the
  // program showed are printed.
  EXPECT_NE(::vesqua::test::ReadHostFile(runner.dir().Path("dump.txt")).find("%@S=1\r\n"),
            std::string::npos)
      << runner.Boxes();
  // Relative to the program's folder.
  EXPECT_EQ(::vesqua::test::ReadHostFile(runner.dir().Path("bin/path.dat")), replay);
}

}  // namespace
}  // namespace vesqua::app
