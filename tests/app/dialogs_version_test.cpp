// The version dialog's text.
#include <gtest/gtest.h>

#include "app/dialogs/version_dialog.h"

namespace vesqua::app {
namespace {

TEST(VersionDialog, TheTextHasTheGameAndTheEngineVersions) {
  const GameVersionTexts game{"ゲーム", "1.02", "(C) 作者"};
  EXPECT_EQ(VersionText(game, ExecutableVersion{"vesqua", "0.1.0", "(C) us"}),
            "ゲーム\r\n1.02\r\n(C) 作者\r\n\r\nvesqua Version 0.1.0\r\n(C) us\r\n");
  EXPECT_EQ(VersionText(game, std::nullopt), "バージョン情報");
  // The engine always carries its version information.
  ASSERT_TRUE(EngineVersion());
  EXPECT_FALSE(EngineVersion()->product_version.empty());
}

}  // namespace
}  // namespace vesqua::app
