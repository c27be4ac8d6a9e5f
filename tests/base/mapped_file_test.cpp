// Mapped windows: alignment, failure instead of SIGBUS, growth of
// read-write files.
#include "base/mapped_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/text_codec.h"
#include "test_support.h"

namespace vesqua::base {
namespace {

using test::TempDir;

// Joins the name to the temporary directory and converts the path to code page 932, the encoding
// these tests hand to Open. Write and ReadHostFile work on the unconverted names.
std::string EnginePath(const TempDir& dir, const std::string& name) {
  return platform::Utf8ToCp932(dir.Path(name));
}

TEST(MappedFile, ViewAlignsDownToTheGranularity) {
  TempDir dir;
  std::string bytes(80000, '\0');
  // The pattern repeats every 256 bytes and 70000 lies 112 past a multiple of 256, so a pointer
  // left at the start of the view would show other bytes.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  dir.Write("data.bin", bytes);
  MappedFile m;
  // The name differs in case from the file written above; Open has to find it all the same.
  ASSERT_EQ(m.Open(EnginePath(dir, "DATA.bin").c_str(), MappedFile::kReadOnly), 1);
  m.SetGranularity(65536);
  auto* p = static_cast<const char*>(m.Map(70000, 10));
  ASSERT_NE(p, nullptr);
  // 70000 rounds down to 65536, and the view spans the 4464 bytes before the window plus its 10.
  EXPECT_EQ(m.ViewOffset(), 65536u);
  EXPECT_EQ(m.ViewLength(), 4474u);
  EXPECT_EQ(std::string(p, 10), bytes.substr(70000, 10));
  EXPECT_EQ(m.Length(), 10u);
}

TEST(MappedFile, RefusesEmptyAndPastTheEndWindows) {
  TempDir dir;
  dir.Write("small.bin", "0123456789");
  MappedFile m;
  ASSERT_EQ(m.Open(EnginePath(dir, "small.bin").c_str(), MappedFile::kReadOnly), 1);
  EXPECT_EQ(m.Map(0, 0), nullptr);
  EXPECT_EQ(m.Map(5, 6), nullptr);  // one byte past the end
  // Offset plus length wraps round to 1 here, so a check on the bare sum would accept the window.
  EXPECT_EQ(m.Map(UINT64_MAX, 2), nullptr);
  EXPECT_NE(m.Map(5, 5), nullptr);
  MappedFile none;
  EXPECT_EQ(none.Map(0, 1), nullptr);
  EXPECT_EQ(none.Open(EnginePath(dir, "missing").c_str(), MappedFile::kReadOnly), 0);
  EXPECT_EQ(none.Open(EnginePath(dir, "small.bin").c_str(), 2), 0);
}

TEST(MappedFile, ReadWriteGrowsTheFileWithZeros) {
  TempDir dir;
  dir.Write("out.bin", "abc");
  {
    MappedFile m;
    ASSERT_EQ(m.Open(EnginePath(dir, "out.bin").c_str(), MappedFile::kReadWrite), 1);
    auto* p = static_cast<char*>(m.Map(100000, 4));
    ASSERT_NE(p, nullptr);
    std::memcpy(p, "WXYZ", 4);
    EXPECT_EQ(m.FileSize(), 100004u);
  }
  // m is gone by now, so its view and file are closed before the contents are read back.
  std::string data = test::ReadHostFile(dir.Path("out.bin"));
  ASSERT_EQ(data.size(), 100004u);
  EXPECT_EQ(data.substr(0, 3), "abc");
  EXPECT_EQ(data.substr(3, 99997), std::string(99997, '\0'));
  EXPECT_EQ(data.substr(100000), "WXYZ");
  // A missing file is created in read-write mode.
  MappedFile fresh;
  ASSERT_EQ(fresh.Open(EnginePath(dir, "new.bin").c_str(), MappedFile::kReadWrite), 1);
  EXPECT_NE(fresh.Map(0, 3), nullptr);
  fresh.Close();
  EXPECT_EQ(test::ReadHostFile(dir.Path("new.bin")).size(), 3u);
}

TEST(MappedFile, FailedGrowthAnswersNull) {
  TempDir dir;
  std::string path = EnginePath(dir, "full.bin");
  // The window would need 1048592 bytes against a limit of 4096. The result tells the failures
  // apart: 10 if the open failed, 1 if Map gave a pointer.
  int result = test::RunWithFileSizeLimit(4096, [&] {
    MappedFile m;
    if (!m.Open(path.c_str(), MappedFile::kReadWrite)) return 10;
    return m.Map(1 << 20, 16) == nullptr ? 0 : 1;
  });
  EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace vesqua::base
