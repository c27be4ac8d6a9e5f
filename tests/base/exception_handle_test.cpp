// The error record: formatting, cuts on character boundaries, report text.
#include "base/exception_handle.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vesqua::base {
namespace {

// Fills error records, throws and catches them, and checks the fields, the cut of long texts and
// the report built from them. A record takes its source and line when constructed, and Format then
// adds type, pointer and message and hands the record back, so one expression can build and throw
// it.
TEST(ExceptionHandle, FormatFillsRecordAndThrowsByValue) {
  try {
    throw ExceptionHandle("src/base/x.cpp", 42).Format(0, nullptr, "File not found '%s'.", "a.png");
  } catch (const ExceptionHandle& e) {
    EXPECT_STREQ(e.Source, "src/base/x.cpp");
    EXPECT_EQ(e.Line, 42);
    EXPECT_EQ(e.Type, 0);
    EXPECT_EQ(e.Ptr, nullptr);
    EXPECT_STREQ(e.Message, "File not found 'a.png'.");
  }
  ExceptionHandle e("f", 1);
  e.Format(1, nullptr, "Quit");
  e.Clear();
  EXPECT_STREQ(e.Source, "");
  EXPECT_STREQ(e.Message, "");
}

TEST(ExceptionHandle, LongTextsAreCutOnACharacterBoundary) {
  // 127 two-byte characters = 254 bytes; one more would be 256.
  std::string wide;
  for (int i = 0; i < 128; ++i) wide += "表";
  ExceptionHandle e(("a" + wide).c_str(), 0);
  // A text holds at most 255 bytes before its NUL: 1 + 127 x 2 = 255 fills it exactly.
  EXPECT_EQ(std::strlen(e.Source), 255u);  // "a" + 127 characters
  e.Format(0, nullptr, "%s", wide.c_str());
  EXPECT_EQ(std::strlen(e.Message), 254u);  // the 128th pair does not fit
  EXPECT_EQ(std::string(e.Message), wide.substr(0, 254));
  // Single-byte text has no pairs to keep whole, so the cut uses all 255 bytes.
  e.Format(0, nullptr, "%s%s", std::string(300, 'x').c_str(), "");
  EXPECT_EQ(std::strlen(e.Message), 255u);
}

TEST(ExceptionHandle, ErrorBoxText) {
  ExceptionHandle e =
      ExceptionHandle("_start.txt", 12).Format(0, nullptr, "0015: ゼロで割り算をしました");
  // Lines are parted by CR LF with none after the last, and the null pointer is printed as 16
  // digits.
  EXPECT_EQ(ErrorBoxText(e),
            "Type: 0\r\nSource: _start.txt\r\nLine: 12\r\nPtr: 0000000000000000\r\n"
            "Message: 0015: ゼロで割り算をしました");
}

TEST(ExceptionHandle, ThrowErrorMacroCarriesThisFile) {
  try {
    VESQUA_THROW("n=%d", 7);
  } catch (const ExceptionHandle& e) {
    EXPECT_STREQ(e.Message, "n=7");
    EXPECT_NE(std::strstr(e.Source, "exception_handle_test.cpp"), nullptr);
    EXPECT_GT(e.Line, 0);
  }
}

}  // namespace
}  // namespace vesqua::base
