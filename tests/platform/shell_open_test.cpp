// ShellOpen: which addresses open, and that they reach the opener intact.
#include "platform/shell_open.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesqua::platform {
namespace {

// Runs one table of addresses through both the check and the opening call, with a recording sink
// installed for the duration. Both calls must give the table's verdict, and the sink must end up
// holding exactly the accepted addresses, byte for byte and in table order.
class RecordingSink : public ShellOpenSink {
 public:
  bool Open(std::string_view cp932) override {
    opened.emplace_back(cp932);
    return true;
  }
  std::vector<std::string> opened;
};

TEST(ShellOpen, OnlyWebAndMailAddresses) {
  struct Case {
    const char* address;
    bool opens;
  } const kCases[] = {
      {"http://example.com/", true},
      {"HTTPS://example.com/a?b=c", true},
      {"mailto:a@example.com", true},
      {"https://\x83\x41", true},
      {"http:", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"-http://x", false},
      {"C:\\\\windows\\\\x.exe", false},
      {"http://a b", false},
      {"http://a\nb", false},
      {"", false},
      {"ftp://example.com", false},
      {"httpx://example.com", false},
  };
  RecordingSink sink;
  ShellOpenSink* previous = SetShellOpenSink(&sink);
  std::vector<std::string> expected;
  for (const Case& c : kCases) {
    EXPECT_EQ(IsShellOpenAddress(c.address), c.opens) << c.address;
    EXPECT_EQ(ShellOpen(c.address), c.opens) << c.address;
    if (c.opens) expected.push_back(c.address);
  }
  // The EXPECTs in the loop do not return early, so the earlier sink is back in place before this
  // one is destroyed.
  SetShellOpenSink(previous);
  EXPECT_EQ(sink.opened, expected);
}

}  // namespace
}  // namespace vesqua::platform
