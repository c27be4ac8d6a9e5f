// The data root and the stores on folder fixtures, and the screen mode.
#include "app/data_stores.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "base/archive/store.h"
#include "base/exception_handle.h"
#include "shell_test_support.h"
#include "test_support.h"

namespace vesqua::app {
namespace {

// Runs in a fresh current folder.
class DataRoot : public ::testing::Test {
 protected:
  test::CurrentTempFolder here_;
  // Refers into here_, which therefore has to be declared first.
  const ::vesqua::test::TempDir& dir_ = here_.dir();
};

TEST_F(DataRoot, TheRootFollowsTheOptionOrWhatLiesHere) {
  StartOptions o;
  EXPECT_EQ(ChooseDataRoot(o), "../data/");
  dir_.Write("script", "a file is no data folder");
  EXPECT_EQ(ChooseDataRoot(o), "../data/");
  dir_.Write("system.saf", "");
  EXPECT_EQ(ChooseDataRoot(o), "./");
  // Both earlier files go, so that only the folder made next can bring the root back to "./".
  ASSERT_EQ(unlink("system.saf"), 0);
  ASSERT_EQ(unlink("script"), 0);
  dir_.MakeFolder("SCRIPT");  // names match in any letter case
  EXPECT_EQ(ChooseDataRoot(o), "./");
  // The SCRIPT folder still lies here, so this shows that the option wins over what is found.
  o.data_root = "/games/x/";
  EXPECT_EQ(ChooseDataRoot(o), "/games/x/");
}

TEST_F(DataRoot, FolderStoresWhenTheStartScriptIsThere) {
  dir_.Write("g/script/data/_start.txt", "");
  dir_.Write("g/script/system/cursor0.cur", "x");
  // The start script under script/data is what selects folders. No sound folder was written, yet
  // its store still reports the path it would have.
  DataStores s = OpenDataStores("g/", false);
  EXPECT_TRUE(s.folders);
  EXPECT_FALSE(s.system_missing);
  EXPECT_STREQ(base::ArchiveFolderPath(s.script.get()), "g/script/data");
  EXPECT_STREQ(base::ArchiveFolderPath(s.sound.get()), "g/script/sound");
  EXPECT_EQ(base::ArchiveHasEntry(s.system.get(), "cursor0.cur"), 1);
}

TEST_F(DataRoot, MissingStoresRaiseNoData) {
  struct Case {
    const char* name;
    bool archives;
    bool with_start;  // script/data/_start.txt
  } cases[] = {{"no start script, no archives", false, false}, {"-A without archives", true, true}};
  for (const Case& c : cases) {
    ::vesqua::test::TempDir game;
    // The second case has a start script, yet asking for archives rules the folders out, so it
    // must fail just like an empty game folder.
    if (c.with_start) game.Write("script/data/_start.txt", "");
    try {
      OpenDataStores(game.path() + "/", c.archives);
      // Reached only if nothing was thrown; without it a call that succeeds would pass unnoticed.
      ADD_FAILURE() << c.name;
    } catch (const base::ExceptionHandle& e) {
      EXPECT_EQ(e.Type, 0) << c.name;
      EXPECT_STREQ(e.Message, "データがありません。") << c.name;
    }
  }
}

TEST_F(DataRoot, AMissingSystemArchiveIsAnEmptyStore) {
  // Version-3 archives without entries: flags, version, a count of 0.
  const std::string empty_saf("\x00\x03\x00\x00", 4);
  // Only script and sound are written: these two are enough to open, while system may be absent.
  dir_.Write("script.saf", empty_saf);
  dir_.Write("sound.saf", empty_saf);
  DataStores s = OpenDataStores("./", false);
  EXPECT_FALSE(s.folders);
  EXPECT_TRUE(s.system_missing);
  // The absence is reported by the flag, not by a null store, so lookups work as usual and simply
  // find nothing.
  ASSERT_TRUE(s.system);
  EXPECT_EQ(base::ArchiveHasEntry(s.system.get(), "SUBMIT.WAV"), 0);
  EXPECT_EQ(base::ArchiveFolderPath(s.script.get()), nullptr);  // an archive
}

TEST(ScreenMode, ModesSizesAndLauncher) {
  ::vesqua::test::TempDir dir;
  base::Ref<base::Archive> plain =
      base::Ref<base::Archive>::Adopt(base::OpenArchiveFolder(dir.MakeFolder("a").c_str()));
  // This one file makes a store a launcher, but only while no mode is given: the same store with
  // option 0 gets the same 320 by 240 screen without launcher mode.
  dir.Write("b/_start0.txt", "");
  base::Ref<base::Archive> launcher =
      base::Ref<base::Archive>::Adopt(base::OpenArchiveFolder(dir.Path("b").c_str()));
  struct Case {
    std::optional<int32_t> option;
    base::Archive* store;
    int32_t mode, width, height;
    bool launcher;
  } cases[] = {
      {std::nullopt, plain.get(), 2, 800, 600, false},
      {std::nullopt, launcher.get(), 0, 320, 240, true},
      {0, launcher.get(), 0, 320, 240, false},  // -C0: never launcher mode
      {1, plain.get(), 1, 640, 480, false},
      {3, plain.get(), 3, 1024, 768, false},
      {7, plain.get(), 7, 800, 600, false},
      {-1, plain.get(), -1, 800, 600, false},
  };
  for (const Case& c : cases) {
    // An unknown mode such as 7 or -1 is kept as it is and only its size falls back to 800 by 600.
    // With no option, a plain store gives mode 2.
    ScreenChoice s = ChooseScreen(c.option, c.store);
    EXPECT_EQ(s.mode, c.mode);
    EXPECT_EQ(s.width, c.width) << c.mode;
    EXPECT_EQ(s.height, c.height) << c.mode;
    EXPECT_EQ(s.launcher, c.launcher) << c.mode;
  }
}

}  // namespace
}  // namespace vesqua::app
