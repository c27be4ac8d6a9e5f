// Mapped views of host files: what they show, writes reaching the file, and
// the ranges they refuse.
#include "platform/mapped_view.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "test_support.h"

namespace vesqua::platform {
namespace {

TEST(MappedView, ShowsAndWritesTheFileAtAnyOffset) {
  test::TempDir dir;
  std::string bytes(70010, 'a');
  bytes.replace(70000, 10, "0123456789");
  const std::string path = dir.Write("data.bin", bytes);
  File file = File::OpenHost(path, FileMode::kReadWrite);
  ASSERT_TRUE(file.IsOpen());
  MappedView view;
  // The last argument is the granularity the view's start is rounded down to: 70000 becomes 65536.
  // The view then covers the 4464 bytes skipped plus the 10 asked for, 4474 in all, while Data()
  // still points at offset 70000.
  ASSERT_TRUE(view.Map(file, 70000, 10, true, 65536));
  EXPECT_EQ(view.ViewOffset(), 65536u);
  EXPECT_EQ(view.ViewLength(), 4474u);
  EXPECT_EQ(std::string(static_cast<const char*>(view.Data()), view.Length()), "0123456789");
  std::memcpy(view.Data(), "ABC", 3);
  MappedView moved = std::move(view);
  // The source must be left empty, or both objects would unmap the same view.
  EXPECT_EQ(view.Data(), nullptr);
  moved.Unmap();
  EXPECT_EQ(test::ReadHostFile(path).substr(70000), "ABC3456789");
}

TEST(MappedView, RefusesEmptyClosedAndPastTheEndRanges) {
  test::TempDir dir;
  File file = File::OpenHost(dir.Write("small.bin", "12345"), FileMode::kRead);
  MappedView view;
  EXPECT_FALSE(view.Map(file, 0, 0, false));
  EXPECT_FALSE(view.Map(file, 3, 3, false));
  // Offset plus length wraps around to 1 here, which a plain comparison with the file size of 5
  // would accept.
  EXPECT_FALSE(view.Map(file, UINT64_MAX, 2, false));
  EXPECT_FALSE(view.Map(File(), 0, 1, false));
  // The last byte is still in range: 4 + 1 equals the size.
  ASSERT_TRUE(view.Map(file, 4, 1, false));
  EXPECT_EQ(*static_cast<const char*>(view.Data()), '5');
  EXPECT_FALSE(view.Map(file, 5, 1, false));  // a failed map leaves no view
  EXPECT_EQ(view.Data(), nullptr);
}

}  // namespace
}  // namespace vesqua::platform
