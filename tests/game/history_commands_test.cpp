// HISTORY and CONFIG as game scripts: titles into three lists, texts as
// given, CLEAR before STR, and the switches as values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/context.h"
#include "game/game_script.h"
#include "game/slot_text.h"
#include "game/sound_banks.h"
#include "game_test_support.h"

namespace vesqua::game {
namespace {

using Names = std::vector<std::string>;

class HistoryCommandTest : public test::GameTest {
 protected:
  std::string Run(const std::string& text) {
    GameScript script;
    script.Compile(text, "test.txt");
    script.Run(nullptr);
    return host_.globals;
  }
};

TEST_F(HistoryCommandTest, TitlesTextsAndClear) {
  Run("HISTORY PICT STR=\"cg/ev01.png\"\nHISTORY PICT STR=\"CG\\\\EV01.bmp\"\n"
      "HISTORY ~BGM STR=\"music/b01.ogg\"\nHISTORY SCRIPT STR=\"s/start.txt\"\n"
      "HISTORY TEXT STR=\"本当?\"\nHISTORY TEXT STR=\"Hello.txt\"\nHISTORY TEXT STR=\"HELLO.TXT\"\n"
      "HISTORY SCRIPT\n");
  const HistoryLists& h = Options().Histories();
  EXPECT_EQ(h.pictures, Names{"ev01"});
  EXPECT_EQ(h.bgm, Names{"b01"});
  EXPECT_EQ(h.scripts, Names{"start"});
  EXPECT_EQ(h.texts, (Names{"本当？", "Hello.txt"}));
  EXPECT_EQ(IsInHistory(kPictureHistory, "EV01"), 1);
  // Found with either question mark, as the save file will give it back.
  EXPECT_EQ(IsInHistory(kTextHistory, "本当?"), 1);
  EXPECT_EQ(IsInHistory(kTextHistory, "本当？"), 1);
  // The save file ends each entry at a '?': the text comes back whole.
  HistoryLists back;
  ASSERT_TRUE(ReadHistoryText(WriteHistoryText(h), &back));
  Options().Histories() = back;
  for (const char* text : {"本当?", "本当？"}) EXPECT_EQ(IsInHistory(kTextHistory, text), 1);

  // BGM is a keyword; the tilde makes it the sub-command word.
  Run("HISTORY ~BGM CLEAR=1 STR=\"b02\"\nHISTORY TEXT CLEAR=0 STR=\"x\"\nHISTORY PICT CLEAR=1\n");
  EXPECT_TRUE(h.bgm.empty());
  EXPECT_TRUE(h.pictures.empty());
  EXPECT_EQ(h.scripts, Names{"start"});
  EXPECT_EQ(h.texts, (Names{"本当？", "Hello.txt", "x"}));
}

TEST_F(HistoryCommandTest, ConfigYieldsTheSwitches) {
  SetVoiceEnabled(5);
  SetBgmEnabled(0);
  SetSoundEnabled(1);
  EXPECT_EQ(Run("%@B := [CONFIG CHECK_BGM_ENABLE]\n%@V := [CONFIG CHECK_VOICE_ENABLE]\n"
                "%@S := [CONFIG CHECK_SOUND_ENABLE]\nCONFIG CHECK_BGM_ENABLE\n"),
            "%@B=0 %@S=1 %@V=1");
}

}  // namespace
}  // namespace vesqua::game
