// The definition-file parser: grammar, lookups and their errors, unclosed
// and hostile texts, and a face-animation file read through a store.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "base/archive/store.h"
#include "base/defparse/def_parse.h"
#include "base/exception_handle.h"
#include "base/ref.h"
#include "test_support.h"

namespace vesqua::base {
namespace {

// Parses from a heap copy of exactly the text's size (no NUL after it), so
// that ASan reports any read past the end.
void ParseExact(DefParse& parser, const std::string& text) {
  // The copy is freed on return, while the tests read names and strings from the parser later. The
  // tree must therefore own its text; a pointer kept into the input would be a use after free that
  // ASan reports.
  std::unique_ptr<char[]> copy(new char[text.size() ? text.size() : 1]);
  std::memcpy(copy.get(), text.data(), text.size());
  EXPECT_EQ(parser.Parse(std::string_view(copy.get(), text.size())), 1);
}

// The same for the NUL-terminated form: the buffer ends right after the NUL.
void ParseTerminated(DefParse& parser, const std::string& text) {
  std::unique_ptr<char[]> copy(new char[text.size() + 1]);
  std::memcpy(copy.get(), text.c_str(), text.size() + 1);
  // Only a pointer is passed here, so the parser has to find the end by the NUL.
  EXPECT_EQ(parser.Parse(copy.get()), 1);
}

// Runs the body and returns the message of the error it raises, checking on the way that the error
// has type 0. A body that raises nothing gives a text that matches no expected message, so the
// comparison fails visibly.
std::string ErrorOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const ExceptionHandle& e) {
    EXPECT_EQ(e.Type, 0);
    return e.Message;
  }
  return "(nothing raised)";
}

int SectionCount(const DefParse& parser) {
  return parser.Sections().GetCount();
}

TEST(DefParse, CommentAndPercentOnlyGiveNoSections) {
  DefParse parser;
  // The '%' ends the parse, so the well-formed section after it is never seen and looking it up is
  // an error.
  ParseExact(parser, "; nothing here\n%\n[AFTER 1 ]");
  EXPECT_EQ(SectionCount(parser), 0);
  EXPECT_EQ(ErrorOf([&] { parser.GetSection("AFTER"); }),
            "DefParse::GetSection - Illegal Section AFTER -");
}

TEST(DefParse, IntegerStringAndBlockChildren) {
  DefParse parser;
  ParseExact(parser,
             "[CHARA\n"
             "  size = 12\n"
             "  title = \"first \" + \"second\"\n"
             "  pair = { 5, 7 }\n"
             "]\n");
  DEFELEM* s = parser.GetSection("CHARA");
  EXPECT_EQ(s->Flags(), DEFELEM::kSection);
  // A section keeps its title in Text and has no Name; Name is only for children written with a
  // name before their value. The bare numbers inside a block have a null Name too.
  EXPECT_EQ(s->Text(), "CHARA");
  EXPECT_EQ(s->Name(), nullptr);
  ASSERT_EQ(s->GetCount(), 3);
  DEFELEM* size = s->GetArray(0);
  EXPECT_EQ(size->Flags(), DEFELEM::kInteger);
  EXPECT_STREQ(size->Name(), "size");
  EXPECT_EQ(size->Value(), 12);
  DEFELEM* title = s->GetName("title");
  EXPECT_EQ(title->Flags(), DEFELEM::kString);
  EXPECT_EQ(title->Text(), "first second");
  DEFELEM* pair = s->GetArray(2);
  EXPECT_EQ(pair->Flags(), DEFELEM::kBlock);
  EXPECT_EQ(pair->GetCount(), 2);
  EXPECT_EQ(pair->GetArray(1)->Value(), 7);
  EXPECT_EQ(pair->GetArray(1)->Name(), nullptr);
}

TEST(DefParse, LookupErrors) {
  DefParse parser;
  ParseExact(parser, "[S a=1 b={ 1 2 } ]");
  DEFELEM* s = parser.GetSection("s");
  DEFELEM* b = s->GetName("B");
  // FindName reports a missing child with null, GetName raises an error for it. Callers with
  // optional entries need the first.
  EXPECT_EQ(s->FindName("missing"), nullptr);
  EXPECT_EQ(ErrorOf([&] { s->GetName("missing"); }), "DEFELEM::GetName - Illegal Name missing -");
  EXPECT_EQ(ErrorOf([&] { b->GetArray(2); }), "DEFELEM::GetArray - Illegal Index 2 -");
  EXPECT_EQ(ErrorOf([&] { b->GetArray(-1); }), "DEFELEM::GetArray - Illegal Index -1 -");
  DEFELEM* a = s->GetName("a");
  // An integer is an element without children, so even index 0 is out of range.
  EXPECT_EQ(a->GetCount(), 0);
  EXPECT_EQ(ErrorOf([&] { a->GetArray(0); }), "DEFELEM::GetArray - Illegal Index 0 -");
}

TEST(DefParse, ErrorsNameTheParserSource) {
  DefParse parser;
  try {
    parser.GetSection("X");
    FAIL();
  } catch (const ExceptionHandle& e) {
    // Searching backwards from position 0 can match only at the start, so this tests that the path
    // begins with the parser's directory.
    EXPECT_EQ(std::string(e.Source).rfind("src/base/defparse/", 0), 0u) << e.Source;
  }
}

TEST(DefParse, ValueSeparators) {
  // Between a name and its value, blanks, '=', ',' and comments are all skipped, alone or mixed,
  // so each of these texts gives the same -12.
  for (const char* text :
       {"[S v=-12 ]", "[S v -12 ]", "[S v,-12 ]", "[S v = , -12 ]", "[S v ; comment\n = -12 ]"}) {
    DefParse parser;
    ParseExact(parser, text);
    EXPECT_EQ(parser.GetSection("S")->GetName("v")->Value(), -12) << text;
  }
}

TEST(DefParse, NamesMatchInAnyCase) {
  DefParse parser;
  ParseExact(parser, "[Face eye_Anim=1 ] [face second=2 ]");
  EXPECT_EQ(parser.GetSection("FACE")->GetName("EYE_anim")->Value(), 1);
  // Sections that share a name are both kept, not merged. A lookup stops at the first, so entries
  // of the second cannot be reached by section name.
  EXPECT_EQ(parser.GetSection("fAcE")->FindName("second"), nullptr);  // the first section wins
  EXPECT_EQ(SectionCount(parser), 2);
}

TEST(DefParse, StringForms) {
  DefParse parser;
  ParseExact(parser,
             "[S a='single \"in\"' b=\"two\nlines\" c='x' + 'y' + 'z' d='p' + \"q\" e='m' 'n' ]");
  DEFELEM* s = parser.GetSection("S");
  EXPECT_EQ(s->GetName("a")->Text(), "single \"in\"");
  EXPECT_EQ(s->GetName("b")->Text(), "two\nlines");
  EXPECT_EQ(s->GetName("c")->Text(), "xyz");
  // A '+' before the other kind of quote ends the string; the '+' is dropped
  // and the next piece is an unnamed string of its own.
  EXPECT_EQ(s->GetName("d")->Text(), "p");
  // Split-off pieces take up places of their own among the children: a, b, c and d are 0 to 3, "q"
  // is 4, e is 5 and 'n' is 6, which makes 7.
  EXPECT_EQ(s->GetArray(4)->Text(), "q");
  EXPECT_EQ(s->GetName("e")->Text(), "m");
  EXPECT_EQ(s->GetArray(6)->Text(), "n");
  EXPECT_EQ(s->GetCount(), 7);
}

TEST(DefParse, MalformedTextIsSkipped) {
  DefParse parser;
  // Top-level junk, an unparseable element, a named element without a value
  // (which eats the ']' as its value) and stray closers.
  ParseExact(parser, "junk } ] [A 1 ? # 2 } 3 ] more [B x ] 4 ] [C - ]");
  // In A the '?', '#' and stray '}' are passed over and leave 1, 2 and 3. In B, x takes the first
  // ']' as its value and is dropped, so the section stays open, 4 becomes its only child and the
  // next ']' closes it.
  DEFELEM* a = parser.GetSection("A");
  ASSERT_EQ(a->GetCount(), 3);
  EXPECT_EQ(a->GetArray(2)->Value(), 3);
  DEFELEM* b = parser.GetSection("B");
  ASSERT_EQ(b->GetCount(), 1);
  EXPECT_EQ(b->GetArray(0)->Value(), 4);
  EXPECT_EQ(parser.GetSection("C")->GetArray(0)->Value(), 0);  // '-' without digits
  EXPECT_EQ(SectionCount(parser), 3);
}

TEST(DefParse, IntegersWrapInsteadOfOverflowing) {
  DefParse parser;
  // Values are kept modulo 2^32 and read as signed: 2147483648 is 2^31 and turns into INT32_MIN,
  // 4294967296 is 2^32 and turns into 0.
  ParseExact(parser, "[S 2147483647 -2147483648 2147483648 4294967296 99999999999 -0 ]");
  DEFELEM* s = parser.GetSection("S");
  EXPECT_EQ(s->GetArray(0)->Value(), 2147483647);
  EXPECT_EQ(s->GetArray(1)->Value(), INT32_MIN);
  EXPECT_EQ(s->GetArray(2)->Value(), INT32_MIN);
  EXPECT_EQ(s->GetArray(3)->Value(), 0);
  EXPECT_EQ(s->GetArray(4)->Value(), 1215752191);  // 99999999999 mod 2^32
  EXPECT_EQ(s->GetArray(5)->Value(), 0);
}

// The end of the text inside every construct closes what is open and stops.
TEST(DefParse, UnclosedInputEndsCleanly) {
  struct Case {
    const char* text;
    // A name still without a value at the end adds no child, while an open string, number or block
    // counts as one. The texts ending in 0x82 stop on a lead byte whose trail byte is absent,
    // where taking two bytes at once would read past the end.
    int count;  // children of section S
  } cases[] = {
      {"[S", 0},        {"[S ", 0},          {"[S a", 0},          {"[S a=", 0},
      {"[S a='abc", 1}, {"[S a='abc' +", 1}, {"[S a='abc' + ", 1}, {"[S 12", 1},
      {"[S -", 1},      {"[S { 1 { 2", 1},   {"[S ; comment", 0},  {"[S x={", 1},
      {"[S 'a' 'b", 2}, {"[S \x82", 0},      {"[S 'x\x82", 1},
  };
  for (const Case& c : cases) {
    DefParse exact, terminated;
    ParseExact(exact, c.text);
    ParseTerminated(terminated, c.text);
    for (DefParse* p : {&exact, &terminated}) {
      ASSERT_EQ(SectionCount(*p), 1) << c.text;
      EXPECT_EQ(p->GetSection("S")->GetCount(), c.count) << c.text;
    }
  }
  // Nested open blocks are all closed at the end: the outer one holds 1 and the inner block, and
  // the inner one holds 2.
  DefParse parser;
  ParseExact(parser, "[S { 1 { 2");
  DEFELEM* outer = parser.GetSection("S")->GetArray(0);
  EXPECT_EQ(outer->GetCount(), 2);
  EXPECT_EQ(outer->GetArray(1)->GetArray(0)->Value(), 2);
  DefParse cut;
  ParseExact(cut, "[S a='abc");
  EXPECT_EQ(cut.GetSection("S")->GetName("a")->Text(), "abc");
  DefParse empty;
  ParseExact(empty, "");
  ParseExact(empty, "[");
  // The empty text adds nothing, so the one section comes from the lone '['.
  EXPECT_EQ(SectionCount(empty), 1);  // a section with an empty name
  EXPECT_EQ(empty.GetSection("")->GetCount(), 0);
}

TEST(DefParse, ParsingStopsAtAnEmbeddedNul) {
  DefParse parser;
  // The explicit length of 6 + 1 + 6 = 13 keeps the NUL and the second section in the string;
  // without it the constructor would stop at the NUL and the test would prove nothing.
  std::string text("[S 1 ]\0[T 2 ]", 13);
  ParseExact(parser, text);
  EXPECT_EQ(SectionCount(parser), 1);
}

TEST(DefParse, DoubleByteCharactersStayWhole) {
  DefParse parser;
  // "ー" is 0x81 0x5B (its trail byte is '['), "±" 0x81 0x7D ('}'), "‐" 0x81
  // 0x5D (']'), "表" 0x95 0x5C ('\').
  ParseExact(parser,
             "\x83\x66\x81\x5B\x83\x5E [\x95\x5C\x8E\xA6 name='\x95\x5C\x81\x5D' "
             "blk={ 1 \x81\x7D 2 } \x81\x5D 3 ]");
  ASSERT_EQ(SectionCount(parser), 1);
  DEFELEM* s = parser.GetSection("\x95\x5C\x8E\xA6");
  EXPECT_EQ(s->GetName("NAME")->Text(), "\x95\x5C\x81\x5D");
  // Read byte by byte, 0x81 0x7D would close the block after the 1 and leave a count of 1. In the
  // same way 0x81 0x5D would close the section before the 3.
  EXPECT_EQ(s->GetName("blk")->GetCount(), 2);
  EXPECT_EQ(s->GetCount(), 3);
  EXPECT_EQ(s->GetArray(2)->Value(), 3);
  // Case folding leaves double-byte characters alone: 0x82 0x61 is not
  // 0x82 0x41.
  DefParse fold;
  ParseExact(fold, "[\x82\x61 1 ]");
  EXPECT_EQ(fold.Sections().FirstChild()->Text(), "\x82\x61");
  EXPECT_EQ(ErrorOf([&] { fold.GetSection("\x82\x41"); }),
            "DefParse::GetSection - Illegal Section \x82\x41 -");
}

TEST(DefParse, LongNamesAndStringsAreKeptWhole) {
  std::string name(400, 'n');
  std::string value(1000, 'v');
  DefParse parser;
  // One long name serves for both the section and its child, and the value comes in two pieces of
  // 500 bytes, so joining is tested at length as well.
  ParseExact(parser, "[" + name + " " + name + "='" + value.substr(0, 500) + "' + '" +
                         value.substr(500) + "' ]");
  EXPECT_EQ(parser.GetSection(name.c_str())->GetName(name.c_str())->Text(), value);
}

TEST(DefParse, DeepNestingNeedsNoStack) {
  DefParse parser;
  std::string text = "[S " + std::string(200000, '{') + " 7";
  ParseExact(parser, text);
  DEFELEM* e = parser.GetSection("S");
  int depth = 0;
  // The count is checked first because GetArray(0) raises an error on an element without children.
  // The walk ends at the innermost block, whose first child is the integer 7.
  while (e->GetCount() && e->GetArray(0)->Flags() == DEFELEM::kBlock) {
    e = e->GetArray(0);
    ++depth;
  }
  EXPECT_EQ(depth, 200000);
  EXPECT_EQ(e->GetArray(0)->Value(), 7);
}  // the destructor frees the chain without recursing

TEST(DefParse, ClearAndParseAgain) {
  DefParse parser;
  ParseExact(parser, "[A 1 ]");
  // Parse adds to the tree and does not replace it; only Clear empties it, after which the parser
  // can be used again.
  ParseExact(parser, "[B 2 ]");  // added after the first parse's sections
  EXPECT_EQ(SectionCount(parser), 2);
  EXPECT_EQ(parser.Sections().FirstChild()->Text(), "A");
  parser.Clear();
  EXPECT_EQ(SectionCount(parser), 0);
  ParseExact(parser, "[C 3 ]");
  EXPECT_EQ(parser.GetSection("C")->GetArray(0)->Value(), 3);
}

// A face-animation file as the character command loads it from a store.
const char kFaceDef[] =
    "; eyes and mouth of the heroine\r\n"
    "[ANIM\r\n"
    "  anim_tex = {\r\n"
    "    { 0, 0, 64, 32 }    ; eyes open\r\n"
    "    { 0, 32, 64, 32 }   ; half closed\r\n"
    "    { 0, 64, 64, 32 }   ; closed\r\n"
    "    { 64, 0, 48, 24 }   ; mouth\r\n"
    "  }\r\n"
    "  eye_anim = {\r\n"
    "    { 0, 120, 80, 0 }\r\n"
    "    { 1, 120, 80, 2 }\r\n"
    "    { 2, 120, 80, 0 }\r\n"
    "  }\r\n"
    "  mouth_anim = { { 3, 128, 140, 0 } }\r\n"
    "]\r\n"
    "%\r\n";

TEST(DefParse, FaceAnimationFileFromAStore) {
  test::TempDir dir;
  dir.Write("chara/hero.def", kFaceDef);
  // Declared after the directory, so the store is let go before the directory object is destroyed.
  const Ref<Archive> store = AdoptRef(OpenArchiveFolder(dir.path().c_str()));
  DefParse parser;
  // The loaded text is a temporary that ends with this statement, so the lookups below rely on the
  // parser's own copies. The upper-case name with a backslash must find chara/hero.def.
  parser.Parse(LoadArchiveText(store.get(), "CHARA\\HERO.DEF").chars());

  DEFELEM* anim = parser.GetSection("ANIM");
  DEFELEM* tex = anim->GetName("anim_tex");
  DEFELEM* eye = anim->GetName("eye_anim");
  DEFELEM* mouth = anim->GetName("mouth_anim");
  ASSERT_EQ(tex->GetCount(), 4);
  ASSERT_EQ(eye->GetCount(), 3);
  ASSERT_EQ(mouth->GetCount(), 1);
  const int expect_tex[4][4] = {{0, 0, 64, 32}, {0, 32, 64, 32}, {0, 64, 64, 32}, {64, 0, 48, 24}};
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(tex->GetArray(i)->GetCount(), 4);
    // Commas and line comments between the inner blocks add no children, so each row holds exactly
    // its four numbers.
    for (int j = 0; j < 4; ++j) EXPECT_EQ(tex->GetArray(i)->GetArray(j)->Value(), expect_tex[i][j]);
  }
  EXPECT_EQ(eye->GetArray(1)->GetArray(0)->Value(), 1);  // texture
  EXPECT_EQ(eye->GetArray(1)->GetArray(3)->Value(), 2);  // hold
  EXPECT_EQ(mouth->GetArray(0)->GetArray(1)->Value(), 128);
}

}  // namespace
}  // namespace vesqua::base
