// The menu model: items found by command at any depth, removed, inserted
// and appended, their states, and the labels as drawn.
#include "platform/menu.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace vesqua::platform {
namespace {

Menu GameMenu() {
  return Menu({
      MenuItem::Popup("システム", {MenuItem::Command("設定(&C)", 40031),
                                   MenuItem::Command("画面モード切り替え(&S)", 40001),
                                   MenuItem::Separator(), MenuItem::Command("終了(&X)", 40000)}),
      MenuItem::Popup("シナリオ", {MenuItem::Command("最初から始める(&X)", 40003)}),
      MenuItem::Popup("デバッグ", {MenuItem::Command("変数表示", 40013)}),
      MenuItem::Popup("ヘルプ", {MenuItem::Command("ヘルプ", 40029),
                                 MenuItem::Popup("more", {MenuItem::Command("deep", 40099)})}),
  });
}

// Flattens one level of a menu for comparing order, with -1 standing for a separator. Submenus
// aren't entered.
std::vector<int32_t> Commands(const std::vector<MenuItem>& items) {
  std::vector<int32_t> out;
  for (const MenuItem& i : items) out.push_back(i.separator ? -1 : i.command);
  return out;
}

TEST(Menu, ItemsAreFoundChangedRemovedAndInsertedByCommand) {
  Menu menu = GameMenu();
  EXPECT_TRUE(menu.SetEnabled(40099, false));  // inside a submenu of a submenu
  EXPECT_FALSE(menu.IsEnabled(40099));
  EXPECT_TRUE(menu.SetChecked(40001, true));
  EXPECT_TRUE(menu.Find(40001)->checked);
  EXPECT_FALSE(menu.SetEnabled(12345, false));
  EXPECT_EQ(menu.Find(0), nullptr);  // separators and popups have no command

  EXPECT_TRUE(menu.Remove(40001));
  EXPECT_FALSE(menu.Remove(40001));
  // Only the item goes; the separator after it stays.
  EXPECT_EQ(Commands(menu.Top()[0].submenu), (std::vector<int32_t>{40031, -1, 40000}));
  // The new item goes directly before 40000 and so behind the separator, not to the place where
  // the earlier 40001 stood.
  EXPECT_TRUE(menu.InsertBefore(40000, MenuItem::Command("戻る", 40001)));
  EXPECT_EQ(Commands(menu.Top()[0].submenu), (std::vector<int32_t>{40031, -1, 40001, 40000}));
  EXPECT_FALSE(menu.InsertBefore(777, MenuItem::Command("x", 1)));

  // Top-level menus are addressed by position, not by command. Removing one shifts those after it,
  // so position 2 now means the help menu.
  EXPECT_TRUE(menu.RemoveTop(2));  // the debug menu
  EXPECT_EQ(menu.Top().size(), 3u);
  EXPECT_EQ(menu.Find(40013), nullptr);
  // Three menus are left, at positions 0 to 2, so 3 is the first one out of range.
  EXPECT_FALSE(menu.RemoveTop(3));
  // Position 1 lies before the removed menu and is still the scenario menu.
  EXPECT_TRUE(menu.AppendTo(1, MenuItem::Command("セーブする(&S)", 40010)));
  EXPECT_EQ(Commands(menu.Top()[1].submenu), (std::vector<int32_t>{40003, 40010}));
  EXPECT_FALSE(menu.AppendTo(9, MenuItem::Separator()));
}

// A single mark is dropped and a doubled one leaves one "&", so "A&&B" shows as "A&B". Labels go
// in as CP932 and come out as UTF-8, hence the two literal types in each pair.
TEST(Menu, LabelsLoseTheirMnemonicMarks) {
  const std::pair<const char*, const char8_t*> cases[] = {
      {"設定(&C)", u8"設定(C)"},
      {"A&&B", u8"A&B"},
      {"&", u8""},
      {"表&示", u8"表示"},  // 表 has 0x5C as its second byte
  };
  for (const auto& [label, shown] : cases) {
    EXPECT_EQ(MenuItem::Command(label, 1).DisplayLabel(), test::U8(shown)) << label;
  }
}

}  // namespace
}  // namespace vesqua::platform
