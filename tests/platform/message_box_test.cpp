// Message boxes: the default sink's debug line and default button, and the
// scripted sink tests use.
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include "platform/debug_out.h"

namespace vesqua::platform {
namespace {

TEST(MessageBox, DefaultSinkWritesCaptionAndTextAndTakesTheDefaultButton) {
  ScopedDebugCapture capture;
  EXPECT_EQ(MessageBox("セーブしました", "セーブ"), kAnswerOk);
  EXPECT_EQ(capture.Text(), "[message box] セーブ: セーブしました\n");
  capture.Clear();
  EXPECT_EQ(MessageBox("a\n", "b", MessageBoxButtons::kRetryCancel, MessageBoxIcon::kError, 1),
            kAnswerCancel);
  EXPECT_EQ(capture.Text(), "[message box] b: a\n");  // no second line feed
  // A default index past the buttons falls back to the first.
  EXPECT_EQ(MessageBox("", "", MessageBoxButtons::kYesNo, MessageBoxIcon::kNone, 5), kAnswerYes);
}

TEST(MessageBox, ScriptedSinkRecordsBoxesAndAnswersFromItsScript) {
  ScopedDebugCapture capture;
  {
    ScopedMessageBoxScript script;
    script.sink().Answer({kAnswerRetry, kAnswerYes, kAnswerNo});
    EXPECT_EQ(MessageBox("x", "エラー", MessageBoxButtons::kRetryCancel, MessageBoxIcon::kError),
              kAnswerRetry);
    // Yes is not offered by an OK box: its default button answers.
    EXPECT_EQ(MessageBox("y", "c"), kAnswerOk);
    EXPECT_EQ(MessageBox("z", "c", MessageBoxButtons::kYesNoCancel), kAnswerNo);
    // The script is used up: default buttons from here on.
    EXPECT_EQ(MessageBox("w", "c", MessageBoxButtons::kYesNoCancel, MessageBoxIcon::kQuestion, 2),
              kAnswerCancel);
    std::vector<MessageBoxRequest> shown = script.Shown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].text, "x");
    EXPECT_EQ(shown[0].caption, "エラー");
    EXPECT_EQ(shown[0].buttons, MessageBoxButtons::kRetryCancel);
    EXPECT_EQ(shown[0].icon, MessageBoxIcon::kError);
    EXPECT_EQ(shown[3].default_button, 2u);
  }
  EXPECT_EQ(capture.Text(), "");  // nothing reached the default sink
  MessageBox("after", "c");       // the default sink is back
  EXPECT_EQ(capture.Text(), "[message box] c: after\n");
}

}  // namespace
}  // namespace vesqua::platform
