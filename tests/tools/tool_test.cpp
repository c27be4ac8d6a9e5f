// vesqua-tool's plumbing: dispatch, usage errors and the error-box report.
#include "tool.h"

#include <gtest/gtest.h>

#include "base/exception_handle.h"
#include "test_support.h"

namespace vesqua::tool {
namespace {

// Throws with a fixed source, line, type and null pointer, so the whole report can be compared as
// text.
int Raise(const std::vector<std::string>&) {
  throw base::ExceptionHandle("src/base/x.cpp", 9).Format(0, nullptr, "データがありません。");
}
// The count becomes the exit code, which shows that the command's own words are not among its
// arguments.
int Echo(const std::vector<std::string>& args) {
  return static_cast<int>(args.size());
}

// The two numbers bound the argument count: echo takes one or two, and the usage test tries none
// and three.
const Command kCommands[] = {
    {"test", "raise", "", "throws", 0, 0, Raise},
    {"test", "echo", "A [B]", "counts", 1, 2, Echo},
};

// `words` is a copy owned here, so the pointers in argv are writable and stay valid for the whole
// call.
int RunTool(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  return ToolMain(static_cast<int>(argv.size()), argv.data(), kCommands);
}

TEST(ToolMain, DispatchAndUsage) {
  EXPECT_EQ(RunTool({"vesqua-tool", "test", "echo", "a"}), 1);
  EXPECT_EQ(RunTool({"vesqua-tool", "test", "echo", "a", "b"}), 2);
  // Keeps the usage texts out of the test log; only the exit codes are checked.
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunTool({"vesqua-tool", "test", "echo"}), 2);
  EXPECT_EQ(RunTool({"vesqua-tool", "test", "echo", "a", "b", "c"}), 2);
  EXPECT_EQ(RunTool({"vesqua-tool", "nope"}), 2);
  EXPECT_EQ(RunTool({"vesqua-tool"}), 2);
  testing::internal::GetCapturedStderr();
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunTool({"vesqua-tool", "--help"}), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("test echo A [B]"), std::string::npos);
}

TEST(ToolMain, ExceptionHandlePrintsTheErrorBoxText) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunTool({"vesqua-tool", "test", "raise"}), 1);
  // The report's lines end in \r\n but the last in a single \n, and the CP932 message comes out as
  // UTF-8.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            test::U8(u8"Type: 0\r\nSource: src/base/x.cpp\r\nLine: 9\r\nPtr: 0000000000000000\r\n"
                     u8"Message: データがありません。\n"));
}

TEST(ToolBinary, HelpRuns) {
  // Runs the built program with its own command table; the tests above call ToolMain in process
  // with kCommands.
  auto r = test::RunCommand({VESQUA_TOOL, "--help"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("usage: vesqua-tool"), std::string::npos);
}

}  // namespace
}  // namespace vesqua::tool
