// The markup compiler against the shared case table, its limits and error
// path, random texts, and the two measuring operations.
#include "scene/text_ops.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "markup_cases.h"
#include "platform/debug_out.h"
#include "script/context.h"
#include "script/script_command.h"
#include "script/script_error.h"
#include "script/text_script.h"

namespace vesqua::scene {
namespace {

std::string Describe(const TextOp* ops) {
  std::string out;
  for (const TextOp* op = ops;; ++op) {
    char item[64];
    if (op->tag == kTextOpChar) {
      std::snprintf(item, sizeof item, "1 0x%x", static_cast<unsigned>(op->value));
    } else if (op->tag == kTextOpVoice) {
      std::snprintf(item, sizeof item, "7 %s", op->VoiceName());
    } else {
      std::snprintf(item, sizeof item, "%u %lld", op->tag, static_cast<long long>(op->value));
    }
    out += out.empty() ? item : std::string(", ") + item;
    if (op->tag == kTextOpEnd) return out;
  }
}

class MarkupTest : public ::testing::Test {
 protected:
  void SetUp() override { script::Context().Reset(); }
  void TearDown() override { script::Context().Reset(); }

  void SetVariables(const std::string& vars) {
    for (const test::CaseVariable& v : test::SplitCaseVariables(vars)) {
      if (v.numeric) {
        record_.SetIntVariable(v.name, std::stoi(v.value));
      } else {
        record_.SetStringVariable(v.name, v.value.c_str());
      }
    }
  }
  // The operations as the case table writes them, or "!" and the error.
  std::string Compile(const std::string& text) {
    try {
      const TextOp* end = CompileMessageText(&record_, &ops_, text);
      EXPECT_EQ(end[-1].tag, kTextOpEnd);
      return Describe(ops_.Ops());
    } catch (const script::ScriptError2& e) {
      return "!" + e.message;
    }
  }
  // The compiled length, end operation included, for texts that must stay
  // inside the array.
  int CompiledLength(const std::string& text) {
    const TextOp* end = CompileMessageText(&record_, &ops_, text);
    const int n = static_cast<int>(end - ops_.Ops());
    EXPECT_GE(n, 1);
    EXPECT_LE(n, kTextOpCapacity);
    if (n >= 1 && n <= kTextOpCapacity) {
      EXPECT_EQ(ops_[n - 1].tag, kTextOpEnd);
    }
    return n;
  }

  script::TextScript script_;
  script::ScriptCommand record_{&script_, 77};
  TextOpArray ops_;
};

TEST_F(MarkupTest, CaseTable) {
  for (const test::MarkupCase& c : test::MarkupCases()) {
    script_.Locals().Clear();
    script::Context().globals.Clear();
    SetVariables(c.vars);
    EXPECT_EQ(Compile(c.text), c.want) << "text: " << c.text << " vars: " << c.vars;
  }
}

TEST_F(MarkupTest, MissingVariableFailsAtTheRecordsLineAndDropsTheText) {
  try {
    CompileMessageText(&record_, &ops_, "/v\"a\"/v\"b\"x%LATE");
    FAIL() << "no error";
  } catch (const script::ScriptError2& e) {
    EXPECT_EQ(e.line, 77);
    EXPECT_EQ(e.message, "0004: 変数 (LATE) が存在しません");
  }
  // The voice names compiled before the error went with it.
  EXPECT_EQ(ops_.NameCount(), 0u);
  EXPECT_EQ(ops_[0].tag, kTextOpEnd);
}

TEST_F(MarkupTest, WithoutARecordOnlyGlobalsAreFound) {
  script::Context().globals.SetString("@G", "g");
  record_.SetStringVariable("L", "l");
  EXPECT_EQ(Describe(CompileMessageText(nullptr, &ops_, "$@G") - 2), "1 0x67, 0 0");
  try {
    CompileMessageText(nullptr, &ops_, "$L");
    FAIL() << "no error";
  } catch (const script::ScriptError2& e) {
    EXPECT_EQ(e.line, 0);
  }
}

TEST_F(MarkupTest, VoiceNamesAreOwnedCopies) {
  std::string text = "/v\"voice01\"";
  CompileMessageText(&record_, &ops_, text);
  text.assign(text.size(), 'x');
  EXPECT_STREQ(ops_[0].VoiceName(), "voice01");
  // Making an operation the end for a while does not lose its name.
  ops_[0].tag = kTextOpEnd;
  ops_[0].tag = kTextOpVoice;
  EXPECT_STREQ(ops_[0].VoiceName(), "voice01");
}

TEST_F(MarkupTest, LimitsKeepTheEndInsideTheArray) {
  const std::string long_name(200, 'N');
  record_.SetStringVariable(std::string(127, 'N'), "v");
  record_.SetStringVariable("A", "$A");
  record_.SetStringVariable("W", "$W$W$W$W");
  platform::ScopedDebugCapture debug;
  EXPECT_EQ(CompiledLength(std::string(2000, 'x')), kTextOpCapacity);
  EXPECT_NE(debug.Text().find("1023"), std::string::npos);
  EXPECT_EQ(CompiledLength("$A"), 1);
  EXPECT_EQ(CompiledLength("$W"), 1);  // four references a level, 16 levels deep
  // A name ends after 127 bytes; the rest is text.
  EXPECT_EQ(CompiledLength("$" + long_name), 1 + 1 + 73);
  // A voice name ends after 127 bytes; the rest up to its quote goes with it.
  EXPECT_EQ(CompiledLength("/v\"" + long_name + "\"x"), 3);
  EXPECT_EQ(std::string(ops_[0].VoiceName()), std::string(127, 'N'));
  EXPECT_EQ(CompiledLength("/v\"" + long_name), 2);
  EXPECT_EQ(CompiledLength("/v\"" + std::string(126, 'N') + "あ\""), 2);
  EXPECT_EQ(std::string(ops_[0].VoiceName()).size(), 126u);  // never half a character
  // Voices past the limit keep no names.
  std::string voices;
  for (int i = 0; i < 1100; ++i) voices += "/v\"v\"";
  EXPECT_EQ(CompiledLength(voices), kTextOpCapacity);
  EXPECT_EQ(ops_.NameCount(), 1023u);
  for (const char* text : {"\x82", "/k", "/h", "/b", "/w", "/c1:2", "\\", "x\xE0"}) {
    CompiledLength(text);
  }
}

// Random texts over the markup's own bytes, with variables that refer to
// one another and themselves: every text ends inside the array or fails
// with 0004.
TEST_F(MarkupTest, RandomTextsStayInside) {
  const std::string alphabet = "/\\$%|:+-\"nNsSpPcCbBwWkKhHvV0123456789ABx@_\x82\xA0\x81\x5C";
  std::mt19937 rng(20240601);
  auto random_text = [&](size_t max) {
    std::string t(rng() % max, ' ');
    for (char& c : t) c = rng() % 4 ? alphabet[rng() % alphabet.size()] : static_cast<char>(rng());
    return t;
  };
  for (int i = 0; i < 3000; ++i) {
    script_.Locals().Clear();
    for (const char* name : {"A", "B", "AB"})
      record_.SetStringVariable(name, random_text(40).c_str());
    record_.SetIntVariable("A", static_cast<int32_t>(rng()));
    const std::string text = random_text(i % 10 == 0 ? 3000 : 80);
    try {
      CompiledLength(text);
    } catch (const script::ScriptError2& e) {
      ASSERT_EQ(e.message.compare(0, 5, "0004:"), 0) << e.message;
      ASSERT_EQ(ops_[0].tag, kTextOpEnd);
    }
  }
}

TEST(TextOpsMeasure, WidthAndCut) {
  const TextOp line[] = {{1, 'a'}, {2, 30}, {1, 'b'}, {1, 0x82A0}, {1, 10}, {1, 'c'}, {0, 0}};
  int32_t width = 0;
  EXPECT_EQ(TextOpsWidth(line, &width), line + 5);
  EXPECT_EQ(width, 4);
  width = 0;
  EXPECT_EQ(TextOpsWidth(line + 5, &width), line + 6);  // no break: the end
  EXPECT_EQ(width, 1);
  struct Cut {
    int32_t width;
    int at;
  };
  // clang-format off
  const Cut cuts[] = {{0, 0}, {1, 2}, {2, 3}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {100, 6}};
  // clang-format on
  for (const Cut& c : cuts) EXPECT_EQ(TextOpsCutAt(line, c.width), line + c.at) << c.width;
}

}  // namespace
}  // namespace vesqua::scene
