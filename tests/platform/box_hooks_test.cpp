// The box hooks: the answer list, how boxes take its answers, and the log.
#include "platform/box_hooks.h"

#include <gtest/gtest.h>

#include "platform/context.h"
#include "test_support.h"

namespace vesqua::platform {
namespace {

TEST(BoxHooks, ParsesTheAnswerList) {
  const std::vector<ScriptedAnswer> answers =
      ParseScriptedAnswers(test::U8(u8"ok,cancel,yes,no,retry,abort,ignore,text:名前 1,slot:3,"
                                    u8"slot:x,,maybe,"));
  // Nine well-formed answers, then a slot without a number, an empty entry and an unknown word,
  // which stay in the list as kUnknown. The count must hold before kinds is indexed.
  ASSERT_EQ(answers.size(), 12u);
  const AnswerKind kinds[] = {AnswerKind::kOk,      AnswerKind::kCancel,  AnswerKind::kYes,
                              AnswerKind::kNo,      AnswerKind::kRetry,   AnswerKind::kAbort,
                              AnswerKind::kIgnore,  AnswerKind::kText,    AnswerKind::kSlot,
                              AnswerKind::kUnknown, AnswerKind::kUnknown, AnswerKind::kUnknown};
  for (size_t i = 0; i < answers.size(); ++i) EXPECT_EQ(answers[i].kind, kinds[i]) << i;
  EXPECT_EQ(answers[7].text, "名前 1");  // CP932
  EXPECT_EQ(answers[8].slot, 3);
  EXPECT_EQ(answers[10].token, "");  // an empty answer; a trailing comma adds none
  EXPECT_TRUE(ParseScriptedAnswers("").empty());
}

TEST(BoxHooks, BoxesTakeOfferedAnswersElseTheirDefault) {
  BoxHooks hooks;
  // Every box uses up one answer, fitting or not. The second box spends "ok" and falls back to its
  // default button, counted from 0, so 1 is No; "ignore" is then left for the third box.
  hooks.Configure("no,ok,ignore", nullptr);
  EXPECT_TRUE(hooks.Scripted());
  MessageBoxRequest yes_no;
  yes_no.buttons = MessageBoxButtons::kYesNo;
  yes_no.default_button = 1;
  MessageBoxRequest abort_retry;
  abort_retry.buttons = MessageBoxButtons::kAbortRetryIgnore;
  EXPECT_EQ(hooks.AnswerBox(yes_no), kAnswerNo);
  EXPECT_EQ(hooks.AnswerBox(yes_no), kAnswerNo);  // "ok" is not offered: the default
  EXPECT_EQ(hooks.AnswerBox(abort_retry), kAnswerIgnore);
  EXPECT_EQ(hooks.AnswerBox(abort_retry), kAnswerAbort);  // used up
  BoxHooks unset;
  unset.Configure(nullptr, nullptr);
  EXPECT_FALSE(unset.Scripted());
}

TEST(BoxHooks, LogsOneLinePerBoxWithLineEndsWritten) {
  test::TempDir dir;
  BoxHooks hooks;
  hooks.Configure(nullptr, dir.Path("log").c_str());
  // A line end in any of the three spellings becomes one written backslash and n, so a box keeps
  // to one log line with tabs between caption, text and answer.
  hooks.Log("警告", "ウィンドウのサイズが\n\rはみ出します。\r\n二行目\n三行目", "yes");
  hooks.Log("エラー", "", "ok");
  EXPECT_EQ(test::ReadHostFile(dir.Path("log")),
            test::U8(u8"警告\tウィンドウのサイズが\\nはみ出します。\\n二行目\\n三行目\tyes\n"
                     u8"エラー\t\tok\n"));
  BoxHooks no_log;
  no_log.Configure(nullptr, nullptr);
  no_log.Log("a", "b", "ok");  // nowhere to write: nothing happens
}

TEST(BoxHooks, ReadFromTheEnvironmentAfterAReset) {
  test::TempDir dir;
  setenv("VESQUA_ANSWERS", "cancel", 1);
  setenv("VESQUA_BOX_LOG", dir.Path("env.log").c_str(), 1);
  // The variables must be set before the reset, after which Hooks() works from them.
  Context().Reset();
  MessageBoxRequest box;
  box.buttons = MessageBoxButtons::kOkCancel;
  EXPECT_EQ(Hooks().AnswerBox(box), kAnswerCancel);
  Hooks().Log("c", "t", "cancel");
  EXPECT_EQ(test::ReadHostFile(dir.Path("env.log")), "c\tt\tcancel\n");
  unsetenv("VESQUA_ANSWERS");
  unsetenv("VESQUA_BOX_LOG");
  // A second reset after unsetting drops the scripted answers, which would otherwise reach later
  // tests in the same process.
  Context().Reset();
  EXPECT_FALSE(Hooks().Scripted());
}

}  // namespace
}  // namespace vesqua::platform
