// Helpers of the interpreter tests.
#include "interp_test_util.h"

#include <algorithm>
#include <cstdio>

#include "base/exception_handle.h"
#include "script/text_script.h"

namespace vesqua::script::test {

bool FakeHost::KeyHeld(int code) {
  for (const KeyPress& k : keys) {
    if (k.code == code && frames >= k.from_frame &&
        (k.until_frame == 0 || frames < k.until_frame)) {
      return true;
    }
  }
  return false;
}

int FakeHost::WaitFrame() {
  ++frames;
  if (on_frame) on_frame(frames);
  return HeadlessHost::WaitFrame();
}

int FakeHost::InputNum(const std::string& title, int32_t, int32_t* value) {
  dialog_titles.push_back(title);
  if (num_answer == kDialogOk) *value = num_value;
  return num_answer;
}

int FakeHost::InputStr(const std::string& title, const std::string&, std::string* text) {
  dialog_titles.push_back(title);
  if (str_answer == kDialogOk) *text = str_value;
  return str_answer;
}

bool FakeHost::OpenUrl(const std::string& url) {
  opened_urls.push_back(url);
  return true;
}

void FakeHost::ReportThreadError(const base::ExceptionHandle& error) {
  thread_errors.push_back(std::string(error.Source) + "(" + std::to_string(error.Line) +
                          "): " + error.Message);
}

void ScriptTest::SetUp() {
  Context().Reset();
  Context().host = &host_;
}

void ScriptTest::TearDown() {
  Context().Reset();
}

std::string ScriptTest::Execute(MemoryScript& script, const std::string& text) {
  try {
    // Records of an earlier text stay in the list; only the new ones run.
    ScriptCommand* last = script.LastCommand();
    script.Compile(text, "test.txt");
    script.ExecuteChain(last ? last->NextCommand() : script.FirstCommand(), nullptr);
  } catch (const ScriptError2& e) {
    return "error(" + std::to_string(e.line) + "): " + e.message;
  } catch (const base::ExceptionHandle& e) {
    return std::string("error: ") + e.Source + "(" + std::to_string(e.Line) + "): " + e.Message;
  }
  return "";
}

std::string DumpMap(const VariableMap& map) {
  std::vector<std::string> items;
  auto add = [&items](const std::string& item) { items.push_back(item); };
  for (const auto& [hash, r] : map) {
    switch (r->kind) {
      case kVarInt: add("%" + r->name + "=" + std::to_string(r->value.integer)); break;
      case kVarString: add("$" + r->name + "=\"" + r->Text() + "\""); break;
      case kVarIntArray:
        if (r->count == 0) add("%" + r->name + "[]");
        for (int i = 0; i < r->count; ++i) {
          add("%" + r->name + "[" + std::to_string(i) + "]=" + std::to_string(r->value.ints[i]));
        }
        break;
      case kVarStringArray:
        if (r->count == 0) add("$" + r->name + "[]");
        for (int i = 0; i < r->count; ++i) {
          add("$" + r->name + "[" + std::to_string(i) +
              "]=" + (r->value.texts[i] ? "\"" + std::string(r->value.texts[i]) + "\"" : "-"));
        }
        break;
      case kVarAssoc:
        for (const auto& [h, e] : *r->value.map) {
          add("&" + r->name + "{" +
              (e->kind == kVarInt ? "%" + e->name + "}=" + std::to_string(e->value.integer)
                                  : "$" + e->name + "}=\"" + e->Text() + "\""));
        }
        if (r->value.map->Count() == 0) add("&" + r->name + "{}");
        break;
    }
  }
  std::sort(items.begin(), items.end());
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : " ") + item;
  return out;
}

std::vector<std::string> MapOrder(const VariableMap& map) {
  static const char* const kForms[] = {"%%%s", "$%s", "%%%s[]", "$%s[]", "&%s{}"};
  std::vector<std::string> out;
  for (const auto& [hash, r] : map) {
    char text[256];
    std::snprintf(text, sizeof text, kForms[r->kind], r->name.c_str());
    out.push_back(text);
  }
  return out;
}

}  // namespace vesqua::script::test
