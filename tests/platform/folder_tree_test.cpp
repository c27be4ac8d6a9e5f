// Files below an indexed folder: every name finds what File::Open of the
// joined path finds, also after files and folders changed under the index.
#include "platform/folder_tree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/text_codec.h"
#include "test_support.h"

namespace vesqua::platform {
namespace {

using test::TempDir;
using test::U8;

// Each file holds its own host name below the folder.
std::string Contents(const File& file) {
  std::string out(64, '\0');
  out.resize(file.ReadAt(out.data(), out.size(), 0));
  return out;
}

class FolderTreeTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char8_t* name :
         {u8"Script/BG/表.png", u8"Script/ソ能.TXT", u8"Script/data/x.bin", u8"Script/data.BIN",
          u8"Script/瓜.txt", u8"Script/pic.png", u8"Script/Pic.PNG", u8"Script/PIC.png",
          u8"Script/≒.txt", u8"Script/top.txt", u8"Other.txt"}) {
      Put(U8(name));
    }
    dir_.MakeFolder(U8(u8"Script/Data.bin"));  // a folder named like a file
    symlink("data/x.bin", dir_.Path("Script/link.txt").c_str());
    symlink("BG", dir_.Path("Script/lnk").c_str());
    root_ = Utf8ToCp932(dir_.path()) + "/script";
    tree_ = std::make_unique<FolderTree>(root_);
  }
  void Put(const std::string& host) { dir_.Write(host, host); }

  // What the tree opens for `name`, checked against the general path: the
  // host name found, or "" for none.
  std::string Open(const std::string& name) {
    File general = File::Open(root_ + "/" + name, FileMode::kRead);
    File indexed = tree_->OpenFile(name);
    EXPECT_EQ(indexed.IsOpen(), general.IsOpen()) << name;
    if (!indexed.IsOpen()) return "";
    EXPECT_EQ(Contents(indexed), Contents(general)) << name;
    return Contents(indexed);
  }

  void ExpectTable(const std::vector<std::pair<std::string, std::string>>& cases) {
    for (const auto& [name, host] : cases) EXPECT_EQ(Open(name), host) << name;
  }

  TempDir dir_;
  std::string root_;
  std::unique_ptr<FolderTree> tree_;
};

TEST_F(FolderTreeTest, FindsWhatTheFileLayerFinds) {
  ExpectTable({
      {"bg/表.png", U8(u8"Script/BG/表.png")},
      {"BG\\表.PNG", U8(u8"Script/BG/表.png")},
      {"\\\\bg//表.png", U8(u8"Script/BG/表.png")},  // empty components are dropped
      {"ソ能.txt", U8(u8"Script/ソ能.TXT")},         // trail byte 0x5C is no separator
      {"DATA/X.BIN", U8(u8"Script/data/x.bin")},
      {"data.bin", U8(u8"Script/data.BIN")},  // the folder Data.bin is never a file
      {"bg", ""},
      {"bg/表.png/x", ""},
      {"越.txt", ""},  // only 瓜.txt: trail bytes are not folded
      {"瓜.TXT", U8(u8"Script/瓜.txt")},
      {"pic.png", U8(u8"Script/pic.png")},
      {"Pic.PNG", U8(u8"Script/Pic.PNG")},
      {"pIc.Png", U8(u8"Script/PIC.png")},  // the first case variant in sorted order
      {"\x81\xE0.txt", U8(u8"Script/≒.txt")},
      {"\x87\x90.txt", U8(u8"Script/≒.txt")},  // the NEC spelling of the same character
      {"LINK.txt", U8(u8"Script/data/x.bin")},
      {"lnk/表.png", U8(u8"Script/BG/表.png")},
      {"../other.TXT", "Other.txt"},
      {"./top.txt", "Script/top.txt"},
      {"", ""},
      {"a\x80.txt", ""},
  });
}

TEST_F(FolderTreeTest, FollowsChangesMadeAfterTheIndexWasRead) {
  ExpectTable({{"pIc.Png", U8(u8"Script/PIC.png")},
               {"new.txt", ""},
               {"data/x.bin", U8(u8"Script/data/x.bin")}});
  Put("Script/pIc.Png");  // the exact spelling now exists and wins
  Put("Script/NEW.txt");
  std::remove(dir_.Path(U8(u8"Script/瓜.txt")).c_str());
  std::filesystem::rename(dir_.Path("Script/data"), dir_.Path("Script/DATA"));
  ExpectTable({
      {"pIc.Png", "Script/pIc.Png"},
      {"new.txt", "Script/NEW.txt"},
      {"瓜.txt", ""},
      {"data/x.bin", "Script/data/x.bin"},  // now in the folder DATA
  });
  // The folder itself replaced.
  std::filesystem::rename(dir_.Path("Script"), dir_.Path("Old"));
  Put("SCRIPT/top.txt");
  ExpectTable({{"top.txt", "SCRIPT/top.txt"}, {"pic.png", ""}});
}

TEST(FolderTree, RootsThatDoNotSplitOnTheirOwnGoTheGeneralWay) {
  TempDir dir;
  dir.Write("f.txt", "f.txt");
  const std::string cp932 = Utf8ToCp932(dir.path());
  // A root ending in a lead byte takes the separator as its trail byte.
  for (const std::string& root : {cp932 + "/\x95", cp932 + "/", std::string()}) {
    FolderTree tree(root);
    EXPECT_EQ(tree.OpenFile("f.txt").IsOpen(),
              File::Open(root + "/f.txt", FileMode::kRead).IsOpen());
  }
  FolderTree later(cp932 + "/made/later");
  EXPECT_FALSE(later.OpenFile("x.txt").IsOpen());
  dir.Write("made/later/X.TXT", "x");
  EXPECT_TRUE(later.OpenFile("x.txt").IsOpen());  // the folder was made after the tree
}

}  // namespace
}  // namespace vesqua::platform
