// FILECOPY: the destination rules against Python's ntpath, copies into the
// current folder with their folders (a 0x5C trail byte never splits one),
// UPDATE, the errors, a zlib entry of a ".saf" store against Python's zlib,
// and the Retry box of a copy that fails.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/archive/store.h"
#include "command_run.h"
#include "game/game_path.h"
#include "game_test_support.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "saf_writer.h"
#include "script/context.h"

namespace vesqua::game {
namespace {

using vesqua::test::HostFileExists;
using vesqua::test::ReadHostFile;
using vesqua::test::U8;

// The destinations, as UTF-8.
const char8_t* const kDestinations[] = {
    u8"b.dat",         u8"save/a/b.dat", u8"save\\a\\b.dat", u8"表示/x.dat", u8"表示\\x.dat",
    u8"ソフト/能.dat", u8"c:b.dat",      u8"C:\\x\\b.dat",   u8"\\b.dat",    u8"/b.dat",
    u8"../b.dat",      u8"a/../b.dat",   u8"a\\..\\b",       u8"a/..",       u8"..b/c.dat",
    u8"a/.../b",       u8"./b.dat",      u8"表/../x",        u8"表..\\x",    u8"",
};

// Python's reading of each: the drive from ntpath.splitdrive, the folder
// from ntpath.split, refused for a drive, a leading separator or a ".."
// component. One line each: "drive", "folder" or "ok <folder>".
std::vector<std::string> PythonRules() {
  // With "-c", Python's sys.argv[1:] holds just the destinations added below. ntpath.split strips
  // the separator from the folder, so the last branch puts it back: "save/a/b.dat" splits into
  // "save/a" and "b.dat", and the slice between them restores "save/a/".
  std::vector<std::string> argv = {
      "python3", "-c",
      "import ntpath, re, sys\n"
      "for p in sys.argv[1:]:\n"
      "  drive, rest = ntpath.splitdrive(p)\n"
      "  head, tail = ntpath.split(rest)\n"
      "  if drive: print('drive')\n"
      "  elif rest[:1] in ('/', '\\\\') or '..' in re.split(r'[\\\\/]', rest): print('folder')\n"
      "  else: print('ok ' + (head + rest[len(head):len(rest) - len(tail)]))\n"};
  for (const char8_t* d : kDestinations) argv.push_back(U8(d));
  const auto r = vesqua::test::RunCommand(argv);
  std::vector<std::string> lines;
  // Each line ends at its line break, and text after the last break is dropped. An empty
  // destination still counts, since it prints "ok " and a break.
  for (size_t at = 0, nl; (nl = r.out.find('\n', at)) != std::string::npos; at = nl + 1) {
    lines.push_back(r.out.substr(at, nl - at));
  }
  return lines;
}

TEST(GamePath, DestinationRulesAgreeWithNtpath) {
  if (!vesqua::test::HaveProgram("python3")) GTEST_SKIP() << "no python3";
  const std::vector<std::string> python = PythonRules();
  // A Python run that failed gives no lines. This check stops the test there instead of letting
  // the loop pass over nothing, and it keeps the index within kDestinations.
  ASSERT_EQ(python.size(), std::size(kDestinations));
  for (size_t i = 0; i < python.size(); ++i) {
    // The game's side reads CP932 bytes, where 表, ソ and 能 end in 0x5C, the code of a backslash.
    // Python reads whole characters, so the two agree only if trail bytes are not taken for
    // separators.
    const std::string path = platform::Utf8ToCp932(U8(kDestinations[i]));
    std::string ours;
    // FolderPart keeps the closing separator, "save/a/" for "save/a/b.dat", to match Python's
    // line. Names such as "..b" and "..." are ordinary folders, since just a whole ".." component
    // is refused.
    switch (CheckGamePath(path)) {
      case GamePathFault::kDrive: ours = "drive"; break;
      case GamePathFault::kFolder: ours = "folder"; break;
      case GamePathFault::kNone: ours = "ok " + platform::Cp932ToUtf8(FolderPart(path)); break;
    }
    EXPECT_EQ(ours, python[i]) << U8(kDestinations[i]);
  }
}

// FILECOPY writes relative to the current folder of the process, so the fixture makes a "game"
// folder current and keeps the source in the script store.
class FileCopyTest : public test::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    char here[4096];
    // The old folder has to be read before the change below, or there would be nothing to go back
    // to.
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    cwd_ = here;
    ASSERT_TRUE(platform::SetCurrentFolder(dir_.MakeFolder("game")));
    WriteScript("src.dat", "source bytes");
  }
  void TearDown() override {
    // The current folder belongs to the whole process. Left as it is, it would change how later
    // tests resolve their relative paths.
    platform::SetCurrentFolder(cwd_);
    GameTest::TearDown();
  }
  // Checks use this path under the test's own directory, so they do not depend on the current
  // folder.
  std::string Game(const std::string& name) const { return dir_.Path("game/" + name); }

  std::string cwd_;
  // Takes the place of the user for message boxes: it gives the answers a test has lined up and
  // keeps each request for checking.
  platform::ScopedMessageBoxScript boxes_;
};

TEST_F(FileCopyTest, CopiesWithTheirFolders) {
  EXPECT_EQ(test::RunGameScript("FILECOPY COPY SRC=\"src.dat\" DST=\"save/a/b.dat\"\n"
                                "FILECOPY COPY SRC=\"src.dat\" DST=\"表示\\x.dat\"\n"
                                "FILECOPY COPY SRC=\"src.dat\" DST=\"b.dat\"\n"),
            "");
  EXPECT_EQ(ReadHostFile(Game("save/a/b.dat")), "source bytes");
  EXPECT_EQ(ReadHostFile(Game(U8(u8"表示/x.dat"))), "source bytes");
  EXPECT_EQ(ReadHostFile(Game("b.dat")), "source bytes");
  EXPECT_FALSE(HostFileExists(Game(U8(u8"表"))));  // not split at its 0x5C
  // A copy that fails shows a box and raises no script error, so the empty result above would not
  // reveal it. This line does.
  EXPECT_TRUE(boxes_.Shown().empty());
}

TEST_F(FileCopyTest, UpdateKeepsAnExistingFile) {
  dir_.Write("game/kept.dat", "old");
  // An existing destination settles UPDATE before the source is looked up: "none.dat" does not
  // exist, yet no error comes. "KEPT.DAT" finds "kept.dat", so the comparison ignores case. Just
  // the third statement copies.
  EXPECT_EQ(test::RunGameScript("FILECOPY UPDATE SRC=\"none.dat\" DST=\"kept.dat\"\n"
                                "FILECOPY UPDATE SRC=\"src.dat\" DST=\"KEPT.DAT\"\n"
                                "FILECOPY UPDATE SRC=\"src.dat\" DST=\"new.dat\"\n"),
            "");
  EXPECT_EQ(ReadHostFile(Game("kept.dat")), "old");
  EXPECT_EQ(ReadHostFile(Game("new.dat")), "source bytes");
}

TEST_F(FileCopyTest, Errors) {
  struct Case {
    const char* statement;
    const char* message;
  };
  // clang-format off
  const Case cases[] = {
      {"FILECOPY COPY DST=\"b.dat\"", "SRCパラメータ(コピー元)を指定してください。"},
      {"FILECOPY COPY SRC=\"src.dat\"", "DSTパラメータ(コピー先)を指定してください。"},
      {"FILECOPY COPY SRC=\"none.dat\" DST=\"c:b.dat\"", "FILECOPY: コピー元のファイルがありません。(none.dat)"},
      {"FILECOPY COPY SRC=\"src.dat\" DST=\"c:b.dat\"", "FILECOPY: ドライブ文字が含まれています。"},
      {"FILECOPY COPY SRC=\"src.dat\" DST=\"\\b.dat\"", "FILECOPY: 指定できないフォルダ名が含まれています。"},
      {"FILECOPY COPY SRC=\"src.dat\" DST=\"/b.dat\"", "FILECOPY: 指定できないフォルダ名が含まれています。"},
      {"FILECOPY UPDATE SRC=\"src.dat\" DST=\"../b.dat\"", "FILECOPY: 指定できないフォルダ名が含まれています。"},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(test::RunGameScript(std::string("%@A := 1\n") + c.statement + "\n"),
              std::string("line 2: ") + c.message)
        << c.statement;
  }
  // "../b.dat" seen from the "game" folder would be this file.
  EXPECT_FALSE(HostFileExists(dir_.Path("b.dat")));
}

// Retry runs the same copy again, as often as it is chosen.
TEST_F(FileCopyTest, AFailedCopyAsksToRetry) {
  // A file of this name stops a folder of the same name from being made, so each attempt fails in
  // the same way.
  dir_.Write("game/blocker", "a file where a folder should be");
  // The first attempt and two retries make three boxes. Cancel ends the copy but not the script,
  // which finishes without an error.
  boxes_.sink().Answer({platform::kAnswerRetry, platform::kAnswerRetry, platform::kAnswerCancel});
  EXPECT_EQ(test::RunGameScript("FILECOPY COPY SRC=\"src.dat\" DST=\"blocker/x.dat\"\n%@A := 1\n"),
            "");
  const auto shown = boxes_.Shown();
  ASSERT_EQ(shown.size(), 3u);
  for (const platform::MessageBoxRequest& box : shown) {
    EXPECT_EQ(box.text, "Error:blocker/x.dat を作成できませんでした。");
    EXPECT_EQ(box.caption, "エラー");
    EXPECT_EQ(box.buttons, platform::MessageBoxButtons::kRetryCancel);
  }
}

// A zlib entry (made by Python's zlib) comes out unpacked; a damaged one
// leaves no file and asks to retry.
TEST_F(FileCopyTest, ZlibEntriesOfAnArchive) {
  if (!vesqua::test::HaveProgram("python3")) GTEST_SKIP() << "no python3";
  const std::string data = "zlib entry " + std::string(300, 'z') + " end";
  // The data goes in through stdin and comes back through stdout, both as raw bytes, so no text
  // conversion can alter the packed stream.
  const auto packed = vesqua::test::RunCommand(
      {"python3", "-c",
       "import sys, zlib; sys.stdout.buffer.write(zlib.compress(sys.stdin.buffer.read(), 9))"},
      data);
  ASSERT_EQ(packed.exit_code, 0) << packed.err;
  vesqua::test::SafWriter saf(5);
  // AddRaw gets bytes that are already packed, so the unpacked size has to be given as well: 11 +
  // 300 + 4 = 315.
  saf.AddRaw("packed.dat", packed.out, static_cast<uint32_t>(data.size()));
  // The first 8 bytes are real, with the two-byte zlib header among them. The entry thus begins
  // like a valid stream and breaks off into filler while it is being unpacked.
  saf.AddRaw("damaged.dat", packed.out.substr(0, 8) + std::string(20, '\x55'),
             static_cast<uint32_t>(data.size()));
  ASSERT_TRUE(saf.WriteTo(dir_.Path("script.saf")));
  base::Archive* archive = base::OpenArchive(dir_.Path("script.saf").c_str());
  ASSERT_NE(archive, nullptr);
  script::Context().script_store = archive;
  boxes_.sink().Answer({platform::kAnswerCancel});
  EXPECT_EQ(test::RunGameScript("FILECOPY COPY SRC=\"packed.dat\" DST=\"out/p.dat\"\n"
                                "FILECOPY COPY SRC=\"damaged.dat\" DST=\"out/d.dat\"\n"),
            "");
  // The context gets the fixture's store back before the archive is released, so it does not point
  // at a released one.
  script::Context().script_store = store_;
  base::ArchiveRelease(archive);
  EXPECT_EQ(ReadHostFile(Game("out/p.dat")), data);
  EXPECT_FALSE(HostFileExists(Game("out/d.dat")));
  const auto shown = boxes_.Shown();
  // One box for two copies: the whole entry raised none. The text differs from that of a file that
  // could not be created, because here the failure came while writing.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Error:out/d.dat を作成中にエラーが発生しました。");
}

}  // namespace
}  // namespace vesqua::game
