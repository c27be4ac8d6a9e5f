// The settings document: lookups with defaults, SetInt, the exact layout
// Save writes, round trips, failed loads and saves, and outside readers.
#include "base/xml/xml_document.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>

#include "test_support.h"

namespace vesqua::base {
namespace {

// The keys start-up reads and writes back, in file order.
const char* const kKeys[] = {
    "FullScreen", "SkipFrame",   "RefreshRate", "EnableBgm",   "EnableVoice",  "EnableSe",
    "MainVolume", "SoundVolume", "VoiceVolume", "BgmVolume",   "SoundFreq",    "SoundPriority",
    "StreamSize", "MessageWait", "MessageSkip", "EnableSleep", "EnableFixFps", "FixFpsMs"};

// Feeds the document from memory, so a test can give exact bytes. The source ends with this call
// while the tests go on reading the document, so the tree must not point into it.
bool ParseText(XmlDocument& doc, const std::string& text) {
  XmlTextReader source(text);
  return doc.Parse(source);
}

// Names of the files in a folder, to show that no temporary file is left.
std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    names.push_back(e.path().filename().string());
  }
  // The directory iterator gives no particular order; sorting makes the list comparable.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(XmlDocument, SetIntOnAnEmptyDocumentWritesTheWholeStructure) {
  test::TempDir dir;
  XmlDocument doc;
  // A lookup gives the default and creates nothing; the section and key in the file below come
  // from SetInt, which also supplies the root named INI.
  EXPECT_EQ(doc.GetInt("Vesqua", "FullScreen", 7), 7);
  EXPECT_TRUE(doc.SetInt("Vesqua", "FullScreen", 1));
  ASSERT_TRUE(doc.Save(dir.Path("game.ini").c_str()));
  EXPECT_EQ(test::ReadHostFile(dir.Path("game.ini")),
            "<?xml version=\"1.0\"?>\r\n"
            "<INI>\r\n"
            "  <Vesqua>\r\n"
            "    <FullScreen value=\"1\"/>\r\n"
            "  </Vesqua>\r\n"
            "</INI>\r\n");
  // SaveText and Save must agree byte for byte, which lets the other tests check the layout
  // without a file.
  EXPECT_EQ(doc.SaveText(), test::ReadHostFile(dir.Path("game.ini")));
}

TEST(XmlDocument, Lookups) {
  XmlDocument doc;
  ASSERT_TRUE(ParseText(doc,
                        "<INI><Vesqua>"
                        "<A value=\"abc\"/><B value=\"  -5x\"/><C value=\"+7\"/>"
                        "<D value=\"99999999999\"/><E value=\"-99999999999\"/>"
                        "<F other=\"1\"/><G value=\"\"/>"
                        "<Options value=\"-W -C1\"/>"
                        "</Vesqua></INI>"));
  EXPECT_EQ(doc.GetInt("Vesqua", "A", 9), 0);  // text, not the default
  EXPECT_EQ(doc.GetInt("Vesqua", "B", 9), -5);
  EXPECT_EQ(doc.GetInt("Vesqua", "C", 9), 7);
  // Numbers beyond 32 bits stop at the nearest limit instead of wrapping.
  EXPECT_EQ(doc.GetInt("Vesqua", "D", 9), INT32_MAX);
  EXPECT_EQ(doc.GetInt("Vesqua", "E", 9), INT32_MIN);
  // The default stands in for a missing section, key or value attribute. A value that is present
  // but holds no number, such as "abc" or "", gives 0 instead.
  EXPECT_EQ(doc.GetInt("Vesqua", "F", 9), 9);  // no value attribute
  EXPECT_EQ(doc.GetInt("Vesqua", "G", 9), 0);
  EXPECT_EQ(doc.GetInt("Vesqua", "Missing", 9), 9);
  EXPECT_EQ(doc.GetInt("Other", "A", 9), 9);
  EXPECT_EQ(doc.GetInt("vesqua", "A", 9), 9);  // names compare exactly
  EXPECT_STREQ(doc.GetString("Vesqua", "Options", nullptr), "-W -C1");
  EXPECT_EQ(doc.GetString("Vesqua", "Nothing", nullptr), nullptr);
  EXPECT_STREQ(doc.GetString("Vesqua", "Nothing", "dflt"), "dflt");
}

TEST(XmlDocument, SetIntReplacesAndKeepsTheRest) {
  XmlDocument doc;
  ASSERT_TRUE(
      ParseText(doc, "<Settings><Vesqua><K first=\"f\"/><L value='4'/></Vesqua></Settings>"));
  EXPECT_EQ(doc.GetInt("Vesqua", "L", 0), 4);  // the root's name is never compared
  // K exists without a value attribute, so the first call appends one after "first"; the second
  // call replaces it rather than adding another.
  doc.SetInt("Vesqua", "K", 5);
  doc.SetInt("Vesqua", "K", -6);
  doc.SetInt("Vesqua", "New", 2);
  // A missing section is created after the existing ones, under whatever root the document already
  // has.
  doc.SetInt("Second", "X", 3);
  EXPECT_EQ(doc.GetInt("Vesqua", "K", 0), -6);
  // The order of elements and attributes is kept, while layout is normalised: the single quotes
  // around 4 come back as double quotes.
  EXPECT_EQ(doc.SaveText(),
            "<?xml version=\"1.0\"?>\r\n"
            "<Settings>\r\n"
            "  <Vesqua>\r\n"
            "    <K first=\"f\" value=\"-6\"/>\r\n"
            "    <L value=\"4\"/>\r\n"
            "    <New value=\"2\"/>\r\n"
            "  </Vesqua>\r\n"
            "  <Second>\r\n"
            "    <X value=\"3\"/>\r\n"
            "  </Second>\r\n"
            "</Settings>\r\n");
}

TEST(XmlDocument, EscapedValuesReadBackUnchanged) {
  test::TempDir dir;
  std::string path = dir.Path("s.ini");
  XmlDocument doc;
  // 0x95 0x5C is one double-byte character whose second byte equals a backslash. It sits next to
  // the escapes to show that it passes through as a pair, neither escaped nor split.
  ASSERT_TRUE(ParseText(doc,
                        "<INI><V><K value='a&amp;b&lt;c&gt;d&quot;e&apos;f \x95\x5C'/>"
                        "t&lt;x&amp;\x95\x5C</V></INI>"));
  ASSERT_TRUE(doc.Save(path.c_str()));
  std::string saved = test::ReadHostFile(path);
  // In attribute values the five special characters are written as entities, including the
  // apostrophe, though the value is in double quotes.
  EXPECT_NE(saved.find("value=\"a&amp;b&lt;c&gt;d&quot;e&apos;f \x95\x5C\""), std::string::npos)
      << saved;
  EXPECT_NE(saved.find("    t&lt;x&amp;\x95\x5C\r\n"), std::string::npos) << saved;
  XmlDocument again;
  ASSERT_TRUE(again.Load(path.c_str()));
  EXPECT_STREQ(again.GetString("V", "K", ""), "a&b<c>d\"e'f \x95\x5C");
  // Index 1, because the element K is the first child and the text follows it.
  EXPECT_EQ(again.Root()->FindChild("V")->children[1]->text, "t<x&\x95\x5C");
}

// What start-up's write-back does: load the file again, set the keys, save;
// foreign elements, comments and processing instructions stay.
TEST(XmlDocument, RoundTripKeepsOtherElements) {
  test::TempDir dir;
  std::string path = dir.Path("game.ini");
  dir.Write("game.ini",
            "<?xml version=\"1.0\"?>\r\n"
            "<!-- written by hand -->\r\n"
            "<INI lang=\"ja\">\r\n"
            "  <Vesqua>\r\n"
            "    <SkipFrame value=\"3\" note=\"mine\"/>\r\n"
            "    <!-- -W: in a window\r\n         always -->\r\n"
            "    <Options value=\"-W\"/>\r\n"
            "  </Vesqua>\r\n"
            "  <Tools><Editor path=\"C:\\\x95\x5C\\ed.exe\">two\r\n lines</Editor></Tools>\r\n"
            "</INI>\r\n"
            "<?tool keep?>\r\n");
  XmlDocument doc;
  ASSERT_TRUE(doc.Load(path.c_str()));
  EXPECT_EQ(doc.GetInt("Vesqua", "SkipFrame", 1), 3);
  // The value changes in place, so the note attribute after it keeps its position; MainVolume is
  // new and goes to the end of its section.
  doc.SetInt("Vesqua", "SkipFrame", 2);
  doc.SetInt("Vesqua", "MainVolume", 80);
  ASSERT_TRUE(doc.Save(path.c_str()));
  // Comments and processing instructions are written back as read, including the indent inside the
  // two-line comment. Text is different: loading trims its lines to "two" and "lines", and saving
  // indents just the first, so "lines" starts at column 0.
  EXPECT_EQ(test::ReadHostFile(path),
            "<?xml version=\"1.0\"?>\r\n"
            "<!-- written by hand -->\r\n"
            "<INI lang=\"ja\">\r\n"
            "  <Vesqua>\r\n"
            "    <SkipFrame value=\"2\" note=\"mine\"/>\r\n"
            "    <!-- -W: in a window\r\n         always -->\r\n"
            "    <Options value=\"-W\"/>\r\n"
            "    <MainVolume value=\"80\"/>\r\n"
            "  </Vesqua>\r\n"
            "  <Tools>\r\n"
            "    <Editor path=\"C:\\\x95\x5C\\ed.exe\">\r\n"
            "      two\r\n"
            "lines\r\n"
            "    </Editor>\r\n"
            "  </Tools>\r\n"
            "</INI>\r\n"
            "<?tool keep?>\r\n");
  // Text was relaid by the first save. Loading trims that new indent away again, so a second save
  // must give the same bytes and repeated starts do not make the file drift.
  XmlDocument again;
  ASSERT_TRUE(again.Load(path.c_str()));
  EXPECT_EQ(again.SaveText(), doc.SaveText());  // stable from here on
}

// A lead byte pairs with whatever byte follows it, also with one that looks
// like a blank or a line end; writing and trimming must pair the same way.
TEST(XmlDocument, OddBytePairsSurviveARoundTrip) {
  XmlDocument doc;
  // Three pairs with odd second bytes: 0x90 with a line feed inside the name, 0x81 with a tab
  // inside the value, and 0x81 with a space at the end of the text. Read bytewise, the tab would
  // end the value with a syntax error.
  ASSERT_TRUE(ParseText(doc, "<a\x90\nb><k v='\x81\t'/>x\x81 \n</a\x90\nb>"));
  EXPECT_EQ(doc.Root()->name, "a\x90\nb");
  // Just the line feed is trimmed. The space is the second half of the last character, and cutting
  // it would leave a lone lead byte that pairs with whatever is written next.
  EXPECT_EQ(doc.Root()->children[1]->text, "x\x81 ");
  std::string saved = doc.SaveText();
  EXPECT_NE(saved.find("<a\x90\nb>\r\n"), std::string::npos);
  XmlDocument again;
  ASSERT_TRUE(ParseText(again, saved));
  EXPECT_EQ(again.SaveText(), saved);

  // In markup too: the CR after a lead byte is its trail, not a line end.
  XmlDocument pi;
  ASSERT_TRUE(ParseText(pi, "<a/><?p \xe7\r>"));
  saved = pi.SaveText();
  EXPECT_NE(saved.find("<?p \xe7\r>"), std::string::npos);
  // Parsing into a document that already holds a tree replaces that tree.
  ASSERT_TRUE(ParseText(again, saved));
  EXPECT_EQ(again.SaveText(), saved);
}

TEST(XmlDocument, FailedLoadKeepsTheOldRoot) {
  test::TempDir dir;
  dir.Write("bad.ini", "<INI><Vesqua><K value='1'/></Vesqua>");  // unclosed
  dir.Write("comment.ini", "<!-- nothing -->");
  XmlDocument doc;
  EXPECT_FALSE(doc.Load(dir.Path("none.ini").c_str()));
  EXPECT_FALSE(doc.Load(dir.Path("bad.ini").c_str()));
  // The file bad.ini had opened three elements before its error, yet nothing of that partial tree
  // may reach the document.
  EXPECT_EQ(doc.Root(), nullptr);
  EXPECT_EQ(doc.GetInt("Vesqua", "K", 4), 4);
  EXPECT_FALSE(doc.Save(dir.Path("empty.ini").c_str()));  // nothing to write
  EXPECT_FALSE(test::HostFileExists(dir.Path("empty.ini")));

  // From here the document has a root, so the same failures must now leave the value 2 readable,
  // not the 1 from bad.ini.
  ASSERT_TRUE(ParseText(doc, "<INI><Vesqua><K value='2'/></Vesqua></INI>"));
  EXPECT_FALSE(doc.Load(dir.Path("bad.ini").c_str()));
  EXPECT_FALSE(doc.Load(dir.Path("none.ini").c_str()));
  EXPECT_FALSE(doc.Load(dir.Path("").c_str()));  // a folder never opens
  EXPECT_EQ(doc.GetInt("Vesqua", "K", 4), 2);
  // Success with no root differs from failure: the old tree is replaced by nothing.
  EXPECT_TRUE(doc.Load(dir.Path("comment.ini").c_str()));  // well formed, no elements
  EXPECT_EQ(doc.Root(), nullptr);
}

// Sets an old file holding 10 against a document in memory holding 100, so the value in the file
// tells which of them survived a save. Saving must be all or nothing: after a failure the old
// bytes are intact and the folder holds no other file.
class XmlDocumentSave : public testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.Write("game.ini", kOld);
    doc_.SetInt("Vesqua", "MainVolume", 100);
  }
  void ExpectOldFileAlone() {
    EXPECT_EQ(test::ReadHostFile(path_), kOld);
    EXPECT_EQ(FolderNames(dir_.path()), std::vector<std::string>{"game.ini"});
  }
  static constexpr const char* kOld = "<INI><Vesqua><MainVolume value=\"10\"/></Vesqua></INI>";
  test::TempDir dir_;
  std::string path_;
  XmlDocument doc_;
};

TEST_F(XmlDocumentSave, WriteFailureKeepsTheOldFile) {
  // Writes past 16 bytes fail as on a full disk (also for root).
  int result = test::RunWithFileSizeLimit(16, [&] { return doc_.Save(path_.c_str()) ? 1 : 0; });
  // The XML declaration with its line end already takes 23 bytes, so the limit of 16 strikes in
  // the middle of writing.
  EXPECT_EQ(result, 0);
  ExpectOldFileAlone();
  // The same document and path succeed with a roomier limit, so the earlier failure came from the
  // limit and left nothing behind that blocks a later save.
  EXPECT_EQ(test::RunWithFileSizeLimit(4096, [&] { return doc_.Save(path_.c_str()) ? 1 : 0; }), 1);
  XmlDocument saved;
  ASSERT_TRUE(saved.Load(path_.c_str()));
  EXPECT_EQ(saved.GetInt("Vesqua", "MainVolume", 0), 100);
}

TEST_F(XmlDocumentSave, MissingFolderFails) {
  // Save does not create folders on the way to its file.
  EXPECT_FALSE(doc_.Save(dir_.Path("missing/game.ini").c_str()));
  ExpectOldFileAlone();
}

TEST_F(XmlDocumentSave, ReadOnlyFolderFails) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  // Without write permission on the folder no new file can be made in it, although an existing
  // writable file could still be overwritten.
  ASSERT_EQ(chmod(dir_.path().c_str(), 0555), 0);
  bool saved = doc_.Save(path_.c_str());
  // Restored straight after the save and before the checks, because removing the folder's contents
  // later needs write permission again.
  chmod(dir_.path().c_str(), 0755);
  EXPECT_FALSE(saved);
  ExpectOldFileAlone();
}

// The settings as start-up writes them, checked by outside XML readers.
class XmlDocumentReaders : public testing::Test {
 protected:
  void SetUp() override {
    int n = 0;
    // Gives every key its own value, from -20 for the first to 17 * 7 - 20 = 99 for the last, so
    // swapped keys would be noticed and negative numbers are covered.
    for (const char* key : kKeys) doc_.SetInt("Vesqua", key, n++ * 7 - 20);
    path_ = dir_.Path("game.ini");
    ASSERT_TRUE(doc_.Save(path_.c_str()));
  }
  // Builds the text the Python script prints: the root's tag, then section, key and value per
  // line, such as "Vesqua FullScreen -20". The formula must match the one in SetUp.
  std::string Expected() const {
    std::string lines = "INI\n";
    int n = 0;
    for (const char* key : kKeys) {
      lines += std::string("Vesqua ") + key + " " + std::to_string(n++ * 7 - 20) + "\n";
    }
    return lines;
  }
  test::TempDir dir_;
  std::string path_;
  XmlDocument doc_;
};

TEST_F(XmlDocumentReaders, Xmllint) {
  if (!test::HaveProgram("xmllint")) GTEST_SKIP() << "xmllint missing";
  auto r = test::RunCommand({"xmllint", "--noout", path_});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // With --noout a clean document prints nothing, so an empty error stream rules out warnings as
  // well.
  EXPECT_EQ(r.err, "");
}

TEST_F(XmlDocumentReaders, PythonElementTree) {
  if (!test::HaveProgram("python3")) GTEST_SKIP() << "python3 missing";
  auto r = test::RunCommand({"python3", "-c",
                             "import sys, xml.etree.ElementTree as ET\n"
                             "root = ET.parse(sys.argv[1]).getroot()\n"
                             "print(root.tag)\n"
                             "for s in root:\n"
                             "    for k in s: print(s.tag, k.tag, k.get('value'))\n",
                             path_});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, Expected());
  XmlDocument again;
  ASSERT_TRUE(again.Load(path_.c_str()));
  int n = 0;
  // 999 is none of the stored values, so a key that was lost cannot pass by its default.
  for (const char* key : kKeys) EXPECT_EQ(again.GetInt("Vesqua", key, 999), n++ * 7 - 20) << key;
}

}  // namespace
}  // namespace vesqua::base
