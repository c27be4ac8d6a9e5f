// The XML reader's events and results, its character sources, and the tree
// builder.
#include <gtest/gtest.h>

#include <string>

#include "base/xml/xml_char_source.h"
#include "base/xml/xml_reader.h"
#include "base/xml/xml_tree_builder.h"
#include "platform/host_file.h"
#include "test_support.h"

namespace vesqua::base {
namespace {

// Logs every event as one bracketed word; stops at the event named in `stop`.
struct Recorder {
  std::string log;
  // Compared as a prefix, so "start[b" matches "start[b]" whatever attributes follow. Empty means
  // never stop.
  std::string stop;

  static Recorder& Of(void* user) { return *static_cast<Recorder*>(user); }
  // Logs first and decides afterwards, so the event that stops the parse is still the last one in
  // the log. Returning false is what makes the reader stop.
  bool Add(const std::string& event) {
    log += event;
    return stop.empty() || event.rfind(stop, 0) != 0;
  }
  static const XmlCallbacks& Callbacks() {
    // The entries are positional: document, text, start, end, other. The lambdas capture nothing
    // and reach their recorder through the user pointer; the table is static, so the returned
    // reference stays valid.
    static constexpr XmlCallbacks kCallbacks = {
        [](XmlReader&, void* u) { return Of(u).Add("doc;"); },
        [](XmlReader&, void* u, const std::string& t) { return Of(u).Add("text[" + t + "]"); },
        [](XmlReader&, void* u, const std::string& n, const XmlAttributes& as) {
          std::string e = "start[" + n;
          for (const XmlAttribute& a : as) e += " " + a.name + "=" + a.value;
          return Of(u).Add(e + "]");
        },
        [](XmlReader&, void* u, const std::string& n) { return Of(u).Add("end[" + n + "]"); },
        [](XmlReader&, void* u, const std::string& r) { return Of(u).Add("other[" + r + "]"); },
    };
    return kCallbacks;
  }
};

struct Result {
  int code;
  std::string log;
};

// Runs one parse over text in memory and returns the code together with the log. After a failure
// the log still holds the events reported before the error, which the table below relies on.
Result ParseText(const std::string& text, int options = kXmlTrimText,
                 const std::string& stop = "") {
  XmlTextReader source(text);
  XmlReader reader(source);
  Recorder recorder;
  recorder.stop = stop;
  int code = XmlParse(reader, Recorder::Callbacks(), &recorder, options);
  return {code, recorder.log};
}

struct Case {
  const char* name;
  // A std::string rather than a char pointer, because one case carries a NUL in its middle and
  // needs an explicit length.
  std::string text;
  int code;
  std::string log;  // after "doc;"
};

// Fixes what the reader accepts, where it is looser or stricter than standard XML, and how far it
// gets before an error. End tags are counted, not matched by name, so "<a></b>" passes. A stray
// end tag must not push the count below zero: in "</x><a>" the open element would otherwise cancel
// it out and the result would be 0 instead of 2.
TEST(XmlParse, Events) {
  // An element is reported once its whole tag has been read, so a broken attribute leaves an empty
  // log. Text is reported when the next markup begins, which is why a tail after the last tag
  // gives no event. For an entity declared twice the first declaration holds.
  const Case cases[] = {
      {"empty element", "<a/>", 0, "start[a]end[a]"},
      {"three lines, middle blank", "<a>  one \n\t\n two\t</a>", 0, "start[a]text[one\ntwo]end[a]"},
      {"undefined entity gives ?", "<a x=\"1&nope;2\" y='&lt;&amp;&gt;&quot;&apos;'/>", 0,
       "start[a x=1?2 y=<&>\"']end[a]"},
      {"internal entity",
       "<!DOCTYPE d [ <!-- note --> <!ENTITY who \"world\"> <!ENTITY who 'again'> ]>"
       "<d v='&who;'>hello &who;</d>",
       0, "start[d v=world]text[hello world]end[d]"},
      {"comment ends at first >", "<a><!-- x > y -->z</a>", 0,
       "start[a]other[<!-- x >]text[y -->z]end[a]"},
      {"processing instruction", "<?xml version=\"1.0\"?>\n<a/>", 0,
       "other[<?xml version=\"1.0\"?>]start[a]end[a]"},
      {"missing end tag", "<a><b></b>", 2, "start[a]start[b]end[b]"},
      {"other end name accepted", "<a></b>", 0, "start[a]end[b]"},
      {"unquoted attribute", "<a x=1/>", 2, ""},
      {"attribute without =", "<a x/>", 2, ""},
      {"/ without >", "<a /b>", 2, ""},
      {"empty start name", "< >", 2, ""},
      {"blank before end >", "<a></a >", 2, "start[a]"},
      {"blanks inside tags", "< a  x = 'v' ></ a>", 0, "start[a x=v]end[a]"},
      {"text before root dropped", "lead<a>in</a>tail<!--c-->", 0,
       "start[a]text[in]end[a]text[tail]other[<!--c-->]"},
      {"text after last > dropped", "<a/>tail", 0, "start[a]end[a]"},
      {"CDATA untrimmed", "<a> x <![CDATA[ <b> &amp; ]]] ]]> y</a>", 0,
       "start[a]text[x]text[ <b> & ]]] ]text[y]end[a]"},
      {"CDATA without name", "<a><![X[ ]]></a>", 2, "start[a]"},
      {"CDATA unterminated", "<a><![CDATA[ ]]", 2, "start[a]"},
      {"CR LF and lone CR", "<a>one\r\ntwo\rthree</a>", 0, "start[a]text[one\ntwo\rthree]end[a]"},
      {"tab ends a value", "<a x='1\t2'/>", 2, ""},
      {"line end ends a value", "<a x='1\n2' y='3'/>", 2, ""},
      {"DOCTYPE without subset", "<!DOCTYPE d><d/>", 2, ""},
      {"other declaration", "<!ELEMENT d><d/>", 2, ""},
      {"bad subset", "<!DOCTYPE d [ junk ]><d/>", 2, ""},
      {"PI unterminated", "<?xml", 2, ""},
      {"reference unterminated", "<a>&amp", 2, "start[a]"},
      {"stray end tag then open element", "</x><a>", 2, "end[x]start[a]"},
      {"stray end tag after the root", "<a/></b>", 0, "start[a]end[a]end[b]"},
      {"double-byte names and text",
       "<\x90\xDD\x92\xE8 \x92\x6C='\x95\x5C'>\x95\x5C\x8E\xA6</\x90\xDD\x92\xE8>", 0,
       "start[\x90\xDD\x92\xE8 \x92\x6C=\x95\x5C]text[\x95\x5C\x8E\xA6]end[\x90\xDD\x92\xE8]"},
      {"names with digits, _ and :", "<x:a_1 2b='v'/>", 0, "start[x:a_1 2b=v]end[x:a_1]"},
      {"name char '-' not allowed", "<a-b/>", 2, ""},
      {"embedded NUL ends the input", std::string("<a/>\0<b>", 8), 0, "start[a]end[a]"},
  };
  for (const Case& c : cases) {
    Result r = ParseText(c.text);
    EXPECT_EQ(r.code, c.code) << c.name;
    // The document event comes before any input is judged, so it leads the log in the failing
    // cases too.
    EXPECT_EQ(r.log, "doc;" + c.log) << c.name;
  }
}

TEST(XmlParse, UntrimmedTextKeepsLines) {
  // Option 0 turns trimming off: blanks and empty lines arrive as written, where the default would
  // give just "one".
  Result r = ParseText("<a>\n  one \n\n</a>", 0);
  EXPECT_EQ(r.log, "doc;start[a]text[\n  one \n\n]end[a]");
}

TEST(XmlParse, CallbackStopsAtOnce) {
  for (const char* stop : {"doc", "start[b", "text", "end[b", "other"}) {
    Result r = ParseText("<a><b>t</b><?p?><c/></a>", kXmlTrimText, stop);
    EXPECT_EQ(r.code, kXmlStopped) << stop;
    // The log must end with a complete event: ";" closes the document event and "]" the others.
    EXPECT_EQ(r.log.substr(r.log.size() - 1), stop[0] == 'd' ? ";" : "]") << r.log;
    // The element c comes after all five stopping points, so its start would betray a reader that
    // went on.
    EXPECT_EQ(r.log.find("start[c]"), std::string::npos) << stop;
  }
}

TEST(XmlParse, NullCallbacksAreSkipped) {
  XmlTextReader source("<a>t<!--c--></a>");
  XmlReader reader(source);
  // Every entry is null. A missing callback has to count as "go on", or the parse would end as
  // stopped instead of well formed.
  XmlCallbacks none = {};
  EXPECT_EQ(XmlParse(reader, none, nullptr, kXmlTrimText), kXmlWellFormed);
}

TEST(XmlParse, EntityExpansionIsCapped) {
  // Each entity repeats the previous one ten times: e3 is 10^4 bytes, and
  // defining e1 to e3 expands 11100 bytes.
  std::string subset = "<!ENTITY e0 \"xxxxxxxxxx\">";
  // Each round defines the next entity as ten references to the one before: e1 has 100 bytes, e2
  // 1000 and e3 10000.
  for (int i = 1; i <= 3; ++i) {
    std::string ref = "&e" + std::to_string(i - 1) + ";";
    std::string value;
    for (int j = 0; j < 10; ++j) value += ref;
    subset += "<!ENTITY e" + std::to_string(i) + " \"" + value + "\">";
  }
  std::string doc = "<!DOCTYPE d [" + subset + "]>";
  // Defining costs 11100 bytes and the five uses of e3 another 50000. Uses in attribute values and
  // in text draw on the same budget.
  Result fits = ParseText(doc + "<d v='&e3;&e3;'>&e3;&e3;&e3;</d>");  // 61100 bytes
  EXPECT_EQ(fits.code, kXmlWellFormed);
  EXPECT_EQ(fits.log.size(), std::string("doc;start[d v=]text[]end[d]").size() + 50000);
  // One more use of e3 than before, which places the cap between 61100 and 71100 bytes.
  Result over = ParseText(doc + "<d v='&e3;&e3;'>&e3;&e3;&e3;&e3;</d>");  // 71100 bytes
  EXPECT_EQ(over.code, kXmlSyntaxError);
  // e4 is never used. Its six references are expanded when it is declared, 11100 + 60000 = 71100
  // bytes, so the declaration alone goes over the cap.
  Result nested =
      ParseText("<!DOCTYPE d [" + subset + "<!ENTITY e4 '&e3;&e3;&e3;&e3;&e3;&e3;'>]><d/>");
  EXPECT_EQ(nested.code, kXmlSyntaxError);  // already while defining
  // Many references to the predefined entities are not expansion.
  std::string many = "<d>";
  for (int i = 0; i < 40000; ++i) many += "&amp;";
  Result amps = ParseText(many + "</d>");
  EXPECT_EQ(amps.code, kXmlWellFormed);
  // Each five-byte reference leaves one byte of text, so the log grows by exactly 40000.
  EXPECT_EQ(amps.log.size(), std::string("doc;start[d]text[]end[d]").size() + 40000);
}

TEST(XmlParse, EntitiesOfTheReader) {
  XmlTextReader source("<!DOCTYPE d [<!ENTITY a 'x&lt;'>]><d/>");
  XmlReader reader(source);
  XmlCallbacks none = {};
  ASSERT_EQ(XmlParse(reader, none, nullptr, kXmlTrimText), kXmlWellFormed);
  // Five predefined entities come first, and the declared one follows at index 5.
  ASSERT_EQ(reader.Entities().size(), 6u);
  EXPECT_EQ(reader.Entities()[0].first, "lt");
  EXPECT_EQ(reader.Entities()[5].first, "a");
  // Values are stored already expanded, so "&lt;" is held as "<".
  EXPECT_EQ(reader.Entities()[5].second, "x<");
}

TEST(XmlCharSource, DoubleByteCharactersAndTheEnd) {
  XmlTextReader text("a\x95\x5C\x81");  // a lead byte at the very end
  EXPECT_EQ(text.GetChar(), 'a');
  // A pair comes back as one value with the lead byte on top: 0x95 and 0x5C give 0x955C. A lead
  // byte without a partner is returned alone, and 0 marks the end however often it is asked for.
  EXPECT_EQ(text.GetChar(), 0x955Cu);
  EXPECT_EQ(text.GetChar(), 0x81u);
  EXPECT_EQ(text.GetChar(), 0u);
  EXPECT_EQ(text.GetChar(), 0u);
  // The explicit length 3 keeps the NUL and the b in the view. The lead byte must not take the NUL
  // as its partner, or the end would be missed and the b read.
  XmlTextReader nul(std::string_view("\x81\0b", 3));  // a lead byte before a NUL
  EXPECT_EQ(nul.GetChar(), 0x81u);
  EXPECT_EQ(nul.GetChar(), 0u);
  EXPECT_EQ(nul.GetChar(), 0u);  // nothing after the NUL is read
}

TEST(XmlCharSource, FileReaderReadsInBlocks) {
  test::TempDir dir;
  std::string body;
  for (int i = 0; i < 3000; ++i) body += "\x95\x5C";  // pairs across block edges
  // The single x shifts the pairs to odd offsets, so a block of even size ends between the two
  // bytes of a pair. The file has 1 + 3000 * 2 = 6001 bytes.
  dir.Write("big.xml", "x" + body);
  platform::File file = platform::File::Open(dir.Path("big.xml"), platform::FileMode::kRead);
  ASSERT_TRUE(file.IsOpen());
  XmlFileReader reader(file);
  EXPECT_EQ(reader.GetChar(), 'x');
  int pairs = 0;
  while (reader.GetChar() == 0x955Cu) ++pairs;
  // A pair split wrongly at a block edge would end the loop early and lower this count.
  EXPECT_EQ(pairs, 3000);
  EXPECT_EQ(reader.GetChar(), 0u);
}

// Parses into a tree and hands the root's ownership to the caller. The code is checked without
// aborting, so a tree left by a failed parse can be examined too.
std::unique_ptr<XmlNode> Build(const std::string& text, int expect = kXmlWellFormed) {
  XmlTextReader source(text);
  XmlReader reader(source);
  XmlTreeBuilder builder;
  EXPECT_EQ(XmlParse(reader, XmlTreeBuilder::Callbacks(), &builder, kXmlTrimText), expect);
  return builder.TakeRoot();
}

TEST(XmlTreeBuilder, BuildsTheTree) {
  auto root = Build(
      "<?xml version='1.0'?>\n<r a='1' b='2'>\n  head\n  <k v='x'/>\n  <k v='y'>"
      "<![CDATA[ raw ]]></k>\n</r>");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->kind, XmlNode::kElement);
  EXPECT_EQ(root->name, "r");
  ASSERT_EQ(root->attributes.size(), 2u);
  EXPECT_EQ(root->FindAttribute("b")->value, "2");
  EXPECT_EQ(root->FindAttribute("c"), nullptr);
  // Blanks between the tags trim to nothing and make no nodes, so the children are the text and
  // the two k elements.
  ASSERT_EQ(root->children.size(), 3u);
  EXPECT_EQ(root->children[0]->kind, XmlNode::kText);
  EXPECT_EQ(root->children[0]->text, "head");
  XmlNode* k = root->FindChild("k");
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->FindAttribute("v")->value, "x");  // the first of two
  // CDATA keeps its blanks even though trimming is on.
  EXPECT_EQ(root->children[2]->children[0]->text, " raw ");
  EXPECT_EQ(root->FindChild("K"), nullptr);  // exact names
}

TEST(XmlTreeBuilder, StrayEndTagsAndReplacedRoots) {
  // A second top-level element replaces (and frees) the first root; ASan's
  // leak check sees the first one go.
  auto root = Build("</none><first><x/></first><second/>");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name, "second");
  // Driven directly: an end with nothing open is ignored, text outside any
  // element dropped.
  XmlTextReader unused("");
  // No parse is run here; the reader merely fills the first argument of the callbacks.
  XmlReader reader(unused);
  XmlTreeBuilder builder;
  const XmlCallbacks& cb = XmlTreeBuilder::Callbacks();
  EXPECT_TRUE(cb.end_element(reader, &builder, "a"));
  EXPECT_TRUE(cb.text(reader, &builder, "outside"));
  EXPECT_EQ(builder.Root(), nullptr);
  EXPECT_TRUE(cb.start_element(reader, &builder, "a", {}));
  EXPECT_TRUE(cb.end_element(reader, &builder, "a"));
  // One end more than there were starts. The finished root must survive it, and the text after it
  // must not be attached to that root.
  EXPECT_TRUE(cb.end_element(reader, &builder, "a"));
  EXPECT_TRUE(cb.text(reader, &builder, "after"));
  ASSERT_NE(builder.Root(), nullptr);
  EXPECT_TRUE(builder.Root()->children.empty());
}

TEST(XmlTreeBuilder, DeepTreesAreFreedWithoutRecursion) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "<a>";
  auto root = Build(text, kXmlSyntaxError);  // unclosed, but the builder holds them
  ASSERT_NE(root, nullptr);
  int depth = 1;
  // Follows the first child in a loop, since a recursive walk could exhaust the stack at this
  // depth. The tree itself is freed when root goes out of scope, which is the step this test is
  // about.
  for (XmlNode* n = root.get(); !n->children.empty(); n = n->children[0].get()) ++depth;
  EXPECT_EQ(depth, 100000);
}

}  // namespace
}  // namespace vesqua::base
