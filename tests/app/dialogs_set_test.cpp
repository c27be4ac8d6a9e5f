// The dialogs behind the game window's menu commands and the script host:
// each command opens its dialog over the window, the settings reach the
// game, the volumes of an open settings dialog reach it kind by kind.
#include <gtest/gtest.h>

#include "app/context.h"
#include "app/dialogs/dialog_set.h"
#include "app/frame.h"
#include "app/game_menu.h"
#include "game/context.h"
#include "game/save_file.h"
#include "platform/box_hooks.h"
#include "platform/context.h"
#include "script/script_host.h"
#include "shell_test_support.h"
#include "test_support.h"

namespace vesqua::app::test {
namespace {

class DialogSetTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Context().shell.dialogs = &dialogs_;
  }
  void TearDown() override {
    ShellTest::TearDown();
    platform::Context().Reset();
  }
  void Answer(const char* answers) { platform::Hooks().Configure(answers, log_file_.c_str()); }
  // The captions and answers of the box log, "caption answer" each.
  std::vector<std::string> Logged() const {
    std::vector<std::string> out;
    const std::string log = ::vesqua::test::ReadHostFile(log_file_);
    for (size_t at = 0; at < log.size();) {
      const size_t end = log.find('\n', at);
      const std::string line = log.substr(at, end - at);
      out.push_back(line.substr(0, line.find('\t')) + " " + line.substr(line.rfind('\t') + 1));
      at = end + 1;
    }
    return out;
  }

  DialogSet dialogs_;
  ::vesqua::test::TempDir dir_;
  std::string log_file_ = dir_.Path("box.log");
};

TEST_F(DialogSetTest, MenuCommandsOpenTheirDialogs) {
  Answer("ok,cancel,ok,ok");
  window_->OnCommand(kCmdVariables);
  window_->OnCommand(kCmdVersion);
  game_.options.master_volume = 70;
  window_->OnCommand(kCmdSettings);  // OK: the dialog's values go to the game
  EXPECT_EQ(game_.options.master_volume, 70);
  std::string text;
  EXPECT_EQ(GameScriptHost().InputStr("文字列の入力", "既定", &text), script::kDialogOk);
  EXPECT_EQ(text, "既定");
  EXPECT_EQ(Logged(), (std::vector<std::string>{
                          ::vesqua::test::U8(u8"デバッグ ok"),
                          ::vesqua::test::U8(u8"バージョン情報 cancel"),
                          ::vesqua::test::U8(u8"設定 ok"),
                          ::vesqua::test::U8(u8"文字列の入力 ok"),
                      }));
  EXPECT_TRUE(Boxes().empty());  // no box says a dialog is missing
  EXPECT_EQ(log_, (Log{"options 1 70 3"}));
}

TEST_F(DialogSetTest, WithoutTheWindowTheInputDialogsAreUnavailable) {
  window_.reset();
  int32_t value = 9;
  EXPECT_EQ(GameInputNum("数値の入力", 1, &value), script::kDialogUnavailable);
  EXPECT_EQ(value, 9);
}

// A save file that exists but cannot be read (a folder, no access), and one
// that cannot be replaced (a full disk).
struct UnreadableSave : game::DefaultSaveData {
  game::SaveFileBytes ReadFile() override { return {EISDIR, {}}; }
};
struct UnwritableSave : game::DefaultSaveData {
  bool ReplaceFile(const std::string&) override { return false; }
};

// The menu's save and load items through the dialog on the game's file.
TEST_F(DialogSetTest, SaveAndLoadItemsGoThroughTheSaveFile) {
  game::DefaultSaveData file;
  game::GameContext& game = game::Context();
  game.save = &file;
  game.chooser = dialogs_.SlotChooser();
  game.system_state.scene_title = "場面";
  Answer("slot:2,slot:2,cancel");
  window_->OnCommand(kCmdSave);
  ASSERT_NE(file.Bytes(), nullptr);
  game::LoadedSaveData saved = game::LoadSaveData(file);
  EXPECT_EQ(game::HeadSlot(saved.list), 2);
  const game::SlotRow row = game::ReadTable(saved.list).rows[2];
  EXPECT_TRUE(row.used);
  EXPECT_EQ(row.caption, "場面");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"セーブ: セーブしました"}));
  window_->OnCommand(kCmdLoad);
  EXPECT_EQ(log_, (Log{"load slot 2"}));
  EXPECT_EQ(PendingRequestValue(), kLoadRequest);
  SetPendingRequest(kNoRequest);
  window_->OnCommand(kCmdLoad);  // cancelled: nothing
  EXPECT_EQ(PendingRequestValue(), kNoRequest);
  EXPECT_EQ(Logged(), (std::vector<std::string>{::vesqua::test::U8(u8"セーブ slot:2"),
                                                ::vesqua::test::U8(u8"ロード slot:2"),
                                                ::vesqua::test::U8(u8"ロード cancel")}));

  // A file that cannot be read opens no dialog and is never replaced.
  UnreadableSave unreadable;
  game.save = &unreadable;
  window_->OnCommand(kCmdSave);
  window_->OnCommand(kCmdLoad);
  EXPECT_EQ(unreadable.Bytes(), nullptr);
  EXPECT_EQ(Boxes().size(), 3u);
  EXPECT_EQ(Boxes()[2], "ロード: セーブデータを読み込めませんでした");
  EXPECT_EQ(Logged().size(), 3u);
  EXPECT_EQ(PendingRequestValue(), kNoRequest);

  // The answers are used up: the dialog's default saves into its HEAD row.
  UnwritableSave full;
  game.save = &full;
  window_->OnCommand(kCmdSave);
  EXPECT_EQ(Boxes().back(), "セーブ: セーブできませんでした");
  game::Context().Reset();
}

TEST(GameVolumes, EachSetterChangesItsKindOnly) {
  RecordingGame game;
  game.options = {1, 1, 1, 100, 50, 50, 50, 2, 3};
  GameVolumes volumes(&game);
  volumes.SetBgmVolume(0);
  volumes.SetMasterVolume(30);
  volumes.SetVoiceVolume(7);
  volumes.SetSoundVolume(8);
  EXPECT_EQ(game.options, (GameOptionValues{1, 1, 1, 30, 8, 7, 0, 2, 3}));
  GameVolumes none(nullptr);
  none.SetBgmVolume(1);  // no game: nothing
}

}  // namespace
}  // namespace vesqua::app::test
