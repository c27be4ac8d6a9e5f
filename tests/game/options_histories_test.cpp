// The option defaults and the run's reset, the two choice tables, file
// titles and the history lists' names.
#include "game/options_histories.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/context.h"

namespace vesqua::game {
namespace {

// Checks which option values a new run resets, how the choice tables treat odd indexes, how paths
// are cut to titles and how the history lists compare names. The option tests work on objects of
// their own; the history test fills the lists of the shared context, so it resets that context
// before and after.
TEST(GameOptions, TheRunResetsItsFourValuesOnly) {
  GameOptions o;
  // These four differ from the values expected after the reset, so one left untouched fails.
  o.messwait_mode = 0;
  o.voice_bank = 1;
  o.bgm_bank = 2;
  o.voice_script_volume = 9;
  o.skip_pause = 600;
  o.master_volume = 40;
  o.voice_volume_percent = 30;
  o.ResetForRun();
  EXPECT_EQ(o.messwait_mode, 1);
  EXPECT_EQ(o.voice_bank, 3);
  EXPECT_EQ(o.bgm_bank, 0);
  EXPECT_EQ(o.voice_script_volume, 255);
  EXPECT_EQ(o.skip_pause, 600);
  EXPECT_EQ(o.master_volume, 40);
  EXPECT_EQ(o.voice_volume_percent, 30);
}

TEST(GameOptions, ChoiceTablesTakeTheNearestEntryAndKeepTheIndex) {
  struct Case {
    int32_t index;
    int32_t text_speed;
    int32_t skip_pause;
  };
  // Indexes outside 0 to 4 use the nearest end: 5 takes 200 and 1000 from entry 4, -1 takes entry
  // 0.
  const Case cases[] = {{INT32_MIN, 0, 0}, {-1, 0, 0},     {0, 0, 0},
                        {1, 50, 1},        {2, 100, 100},  {3, 200, 600},
                        {4, 200, 1000},    {5, 200, 1000}, {INT32_MAX, 200, 1000}};
  for (const Case& c : cases) {
    GameOptions o;
    o.SetMessageWait(c.index);
    o.SetMessageSkip(c.index);
    EXPECT_EQ(o.text_speed, c.text_speed) << c.index;
    EXPECT_EQ(o.skip_pause, c.skip_pause) << c.index;
    EXPECT_EQ(o.message_wait_index, c.index);
    EXPECT_EQ(o.message_skip_index, c.index);
  }
  // The defaults are the entries of their default indexes.
  GameOptions o;
  const int32_t speed = o.text_speed, pause = o.skip_pause;
  o.SetMessageWait(o.message_wait_index);
  o.SetMessageSkip(o.message_skip_index);
  EXPECT_EQ(o.text_speed, speed);
  EXPECT_EQ(o.skip_pause, pause);
}

TEST(FileTitle, NoFolderNoExtensionAndTrailBytesAreNoSeparators) {
  struct Case {
    std::string name;
    std::string title;
  };
  // Only a dot after the last separator counts, so dir.d/file gives file, and only the last dot
  // cuts. The second byte of ソ is the code of a backslash; taken as a separator it would leave an
  // empty title.
  const Case cases[] = {
      {"cg/ev01.png", "ev01"},
      {"cg\\sub\\a.jpg", "a"},
      {"C:\\data\\b.bmp", "b"},
      {"plain", "plain"},
      {"two.dots.tif", "two.dots"},
      {"dir.d/file", "file"},
      {"ソ.png", "ソ"},  // 0x83 0x5C
      {"cg\\表ソ\\ソ表.png", "ソ表"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FileTitle(c.name), c.title) << c.name;
}

TEST(HistoryNames, CaseIgnoredOncePerNameAndTheQuestionMarkFullWidth) {
  EXPECT_EQ(HistoryName("本当?"), "本当？");
  EXPECT_EQ(HistoryName("a??b"), "a？？b");
  std::vector<std::string> list;
  // True means the name was there already; the list then keeps its first spelling, Hello.
  EXPECT_FALSE(AddUniqueName(list, "Hello"));
  EXPECT_TRUE(AddUniqueName(list, "HELLO"));
  EXPECT_FALSE(AddUniqueName(list, "本当?"));
  EXPECT_TRUE(AddUniqueName(list, "本当？"));
  EXPECT_FALSE(AddUniqueName(list, "ホント"));  // other double-byte text is another name
  EXPECT_EQ(list, (std::vector<std::string>{"Hello", "本当？", "ホント"}));
  for (const char* name : {"hello", "本当?", "本当？"}) EXPECT_TRUE(FindInNameList(list, name));
  EXPECT_FALSE(FindInNameList(list, "本"));

  Context().Reset();
  // A reference to the live lists, so the additions and the clearing below show through it.
  HistoryLists& h = Options().Histories();
  Options().AddPictureHistory("cg/ev01.png");
  Options().AddBgmHistory("bgm\\b01.ogg");
  Options().AddScriptHistory("s/Start.txt");
  AddUniqueName(h.texts, "何?");
  EXPECT_EQ(h.pictures, std::vector<std::string>{"ev01"});
  EXPECT_EQ(h.bgm, std::vector<std::string>{"b01"});
  EXPECT_EQ(h.scripts, std::vector<std::string>{"Start"});
  struct Case {
    int k;
    const char* name;
    int found;
  };
  // Lists 0 to 3 are pictures, bgm, scripts and texts. b01 is in list 1 and so not found in 0; -1
  // and 4 name no list and give 0.
  const Case cases[] = {{0, "EV01", 1}, {0, "b01", 0},  {1, "B01", 1},   {2, "start", 1},
                        {3, "何?", 1},  {3, "何？", 1}, {-1, "ev01", 0}, {4, "ev01", 0}};
  for (const Case& c : cases) EXPECT_EQ(IsInHistory(c.k, c.name), c.found) << c.k << " " << c.name;
  Options().ClearHistories();
  EXPECT_TRUE(h.pictures.empty() && h.bgm.empty() && h.scripts.empty() && h.texts.empty());
  Context().Reset();
}

}  // namespace
}  // namespace vesqua::game
