// Name hashing, case folding and the reference-counted symbol tables.
#include "script/symbol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/context.h"

namespace vesqua::script {
namespace {

// Independent of the code: rotate left by one, add byte x 0x12345678.
uint32_t ReferenceHash(const std::string& s) {
  uint64_t h = 0;
  for (unsigned char c : s)
    h = ((((h << 1) | (h >> 31)) & 0xFFFFFFFFu) + c * 0x12345678ull) & 0xFFFFFFFFu;
  return static_cast<uint32_t>(h);
}

TEST(Symbol, HashName) {
  EXPECT_EQ(HashName("A"), 0x9F49F478u);
  EXPECT_EQ(HashName("AB"), 0xF01233E1u);
  EXPECT_EQ(HashName(""), 0u);
  EXPECT_EQ(HashName(static_cast<const char*>(nullptr)), 0u);
  for (const char* s :
       {"@_MOUSE_X", "\x95\x5C\x83\x41", "LONG_NAME_WITH_MANY_LETTERS_0123456789"}) {
    EXPECT_EQ(HashName(s), ReferenceHash(s)) << s;
  }
  EXPECT_EQ(HashedName("AB"), HashedName(std::string("AB")));
  EXPECT_FALSE(HashedName("AB") == HashedName("ab"));
}

TEST(Symbol, CaseFoldingStepsOverDoubleByteCharacters) {
  // 0x83 0x61 is a katakana whose trail byte is 'a'.
  EXPECT_EQ(UpperName("ab\x83\x61z_1"), "AB\x83\x61Z_1");
  EXPECT_TRUE(EqualNoCase("abc", "ABC"));
  EXPECT_FALSE(EqualNoCase("\x83\x41", "\x83\x61"));
  EXPECT_FALSE(EqualNoCase("ab", "abc"));
  std::vector<std::string> list;
  EXPECT_EQ(AddUniqueName(list, "Pic1"), 0);
  EXPECT_EQ(AddUniqueName(list, "PIC1"), 1);
  EXPECT_EQ(AddUniqueName(list, "pic2"), 0);
  EXPECT_EQ(list, (std::vector<std::string>{"Pic1", "pic2"}));
  EXPECT_EQ(FindInNameList(list, "PIC2"), 1);
}

TEST(Symbol, InterningCountsReferencesAndFreesTheLast) {
  SymbolTable table;
  SymbolRecord* a = table.Intern("mode");
  SymbolRecord* b = table.Intern("MODE");
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->name, "MODE");
  EXPECT_EQ(a->count, 2u);
  EXPECT_EQ(a->hash, HashName("MODE"));
  EXPECT_EQ(a->table, &table);
  EXPECT_EQ(table.Find("Mode"), a);
  ReleaseSymbol(a);
  EXPECT_EQ(table.Size(), 1u);
  ReleaseSymbol(b);
  EXPECT_EQ(table.Size(), 0u);
  EXPECT_EQ(table.Find("MODE"), nullptr);
}

TEST(Symbol, ReleasesInAnyOrderKeepTheOthersFound) {
  // Enough names to grow the table and to make runs of colliding slots;
  // they go in a scrambled order, each step checking every name left.
  SymbolTable table;
  std::vector<std::string> names;
  std::vector<SymbolRecord*> records;
  for (int i = 0; i < 300; ++i) {
    names.push_back("_L_" + std::to_string(i));
    records.push_back(table.Intern(names.back()));
  }
  std::vector<bool> gone(names.size(), false);
  for (size_t step = 0, i = 0; step < names.size(); ++step, i = (i + 97) % names.size()) {
    ReleaseSymbol(records[i]);
    gone[i] = true;
    for (size_t k = 0; k < names.size(); ++k) {
      ASSERT_EQ(table.Find(names[k]), gone[k] ? nullptr : records[k]) << step << " " << k;
    }
  }
  EXPECT_EQ(table.Size(), 0u);
}

TEST(Symbol, FreeSymbolTablesLeavesHoldersValid) {
  SymbolRecord* held = IdentifierTable().Intern("X");
  ParamNameTable().Intern("Y");
  SymbolRecord* y = ParamNameTable().Find("Y");
  FreeSymbolTables();
  EXPECT_EQ(held->table, nullptr);
  // Made anew on next use; the old records are no longer found there.
  EXPECT_EQ(IdentifierTable().Find("X"), nullptr);
  ReleaseSymbol(held);  // freed by its last holder (ASan checks)
  ReleaseSymbol(y);
  Context().Reset();
}

}  // namespace
}  // namespace vesqua::script
