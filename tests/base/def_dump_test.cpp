// vesqua-tool def dump: the element tree of a definition file, one a line.
#include <gtest/gtest.h>

#include "test_support.h"

namespace vesqua {
namespace {

// Runs the tool as a separate process on small definition files and checks its exit code, its
// printed tree and its error text.
TEST(DefDump, PrintsTheTreeIndentedByDepth) {
  test::TempDir dir;
  std::string file =
      dir.Write(test::U8(u8"顔.def"),
                "; face\n[ANIM size=12 title='a\"b\\' + '\n' pair={ 5 -7 } '\x95\x5C' ] "
                "[EMPTY ]");
  auto r = test::RunCommand({VESQUA_TOOL, "def", "dump", file});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, test::U8(u8"section ANIM\n"
                            u8"  int size 12\n"
                            u8"  string title \"a\\\"b\\\\\\n\"\n"
                            u8"  block pair\n"
                            u8"    int 5\n"
                            u8"    int -7\n"
                            u8"  string \"表\"\n"
                            u8"section EMPTY\n"));
}

TEST(DefDump, MissingFileFails) {
  test::TempDir dir;
  auto r = test::RunCommand({VESQUA_TOOL, "def", "dump", dir.Path("none.def")});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace vesqua
