// Script files from the script store, and includes answered from it.
#include "script/script_text.h"

#include <gtest/gtest.h>

#include "base/archive/store.h"
#include "base/exception_handle.h"
#include "script/context.h"
#include "script/detail/lexer.h"
#include "script/text_script.h"
#include "test_support.h"

namespace vesqua::script {
namespace {

// An interpreter whose includes come from the script store, as the game's.
class StoreScript : public TextScript {
 public:
  // The string is handed over on the heap, and 0 means the event was not handled. A missing file
  // does not return 0 here: LoadScriptText throws instead.
  intptr_t OnEvent(int code, intptr_t arg1, intptr_t /*arg2*/) override {
    if (code != kEventIncludeText) return 0;
    return reinterpret_cast<intptr_t>(
        new std::string(LoadScriptText(reinterpret_cast<const char*>(arg1))));
  }
};

class ScriptStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("main.txt", "a\r\nINCLUDE \"sub.txt\"\r\nc");
    // The zero bytes need the counted constructor, as a literal would stop at the first. They
    // check that neither loading nor lexing takes a zero byte for the end of the text.
    dir_.Write("scr/sub.txt", std::string(128, '\0') + "b");
    dir_.Write("empty.txt", "");
    store_ = base::OpenArchiveFolder(dir_.path().c_str());
    Context().script_store = store_;
  }
  // The search path and the context are global, so both are reset or the next test would inherit
  // them. The store is released last, once the context no longer refers to it.
  void TearDown() override {
    base::ClearSearchPath();
    Context().Reset();
    base::ArchiveRelease(store_);
  }

  vesqua::test::TempDir dir_;
  base::Archive* store_ = nullptr;
};

void ExpectNotFound(const char* name) {
  try {
    LoadScriptText(name);
    ADD_FAILURE() << name << " was found";
  } catch (const base::ExceptionHandle& e) {
    EXPECT_STREQ(e.Source, "script/scr_gui");
    EXPECT_EQ(std::string(e.Message), std::string("Script: file not found '") + name + "'");
  }
}

TEST_F(ScriptStoreTest, LoadsWholeFilesThroughTheSearchPath) {
  EXPECT_EQ(LoadScriptText("main.txt"), "a\r\nINCLUDE \"sub.txt\"\r\nc");
  // The file lies in scr/, so it cannot be found until that folder is on the search path.
  ExpectNotFound("sub.txt");
  base::ParseSearchPath("scr");
  std::string sub = LoadScriptText("sub.txt");
  EXPECT_EQ(sub.size(), 129u);
  EXPECT_EQ(sub.back(), 'b');
  ExpectNotFound("none.txt");
  // An empty file counts as missing and raises the same error.
  ExpectNotFound("empty.txt");
  // Having no store also ends in the not-found error. TearDown still releases the store through
  // `store_`.
  Context().script_store = nullptr;
  ExpectNotFound("main.txt");
}

TEST_F(ScriptStoreTest, IncludesComeFromTheStore) {
  base::ParseSearchPath("scr");
  StoreScript script;
  std::string main = LoadScriptText("main.txt");
  Lexer& lexer = script.GetLexer();
  lexer.Start(main, "main.txt");
  std::vector<std::string> words;
  YYSTYPE value;
  YYLTYPE location{};
  for (int token; (token = lexer.NextToken(&value, &location)) != 0;) {
    if (token != TOK_IDENTIFIER) continue;
    words.push_back(std::string(value.text) + "@" + lexer.FileName() + ":" +
                    std::to_string(location.first_line));
    std::free(value.text);
  }
  EXPECT_EQ(words, (std::vector<std::string>{"A@main.txt:1", "B@sub.txt:1", "C@main.txt:3"}));
}

}  // namespace
}  // namespace vesqua::script
