// The settings file: the keys with their defaults, the write-back that
// keeps what else the file holds, and the file's name.
#include "app/settings.h"

#include <gtest/gtest.h>

#include "base/xml/xml_document.h"
#include "test_support.h"

namespace vesqua::app {
namespace {

// An empty document must read back equal to a default-constructed GameSettings, so the struct's
// initial values and the reader's fallbacks have to change together.
TEST(Settings, KeysAndDefaults) {
  base::XmlDocument empty;
  EXPECT_EQ(ReadSettings(empty), GameSettings());
  test::TempDir dir;
  // SkipFrame stands only under Other, so a reader that searched the whole tree would answer 9
  // here instead of the default 1.
  const std::string path = dir.Write("g.ini",
                                     "<INI><Vesqua><FullScreen value='1'/><FixFpsMs value='33'/>"
                                     "<MessageWait value='x'/><Options value='-W -C1'/>"
                                     "</Vesqua><Other><SkipFrame value='9'/></Other></INI>");
  base::XmlDocument doc;
  ASSERT_TRUE(doc.Load(path.c_str()));
  GameSettings s = ReadSettings(doc);
  EXPECT_EQ(s.full_screen, 1);
  EXPECT_EQ(s.fix_fps_ms, 33);
  EXPECT_EQ(s.message_wait, 0);  // a value without digits reads as 0
  EXPECT_EQ(s.skip_frame, 1);    // only the Vesqua section counts
  EXPECT_EQ(s.options, "-W -C1");
}

TEST(Settings, WriteBackKeepsForeignContentAndWritesTheKeysInOrder) {
  test::TempDir dir;
  // BgmVolume and Options already stand in the section, out of the writer's order, and BgmVolume
  // has an extra attribute; the comment, the Tool element, the indent and the CRLF line ends must
  // all survive.
  const std::string path = dir.Write("g.ini",
                                     "<?xml version=\"1.0\"?>\r\n"
                                     "<!-- mine -->\r\n"
                                     "<INI>\r\n"
                                     "  <Vesqua>\r\n"
                                     "    <Options value=\"-W\"/>\r\n"
                                     "    <BgmVolume value=\"7\" note=\"kept\"/>\r\n"
                                     "  </Vesqua>\r\n"
                                     "  <Tool path=\"x\"/>\r\n"
                                     "</INI>\r\n");
  // Fields not set here keep their defaults and are written all the same, as MainVolume 100 and
  // StreamSize 4 below show.
  GameSettings s;
  s.full_screen = 1;
  s.bgm_volume = 80;
  s.fix_fps_ms = 20;
  s.options = "-S";  // read only: never written
  ASSERT_TRUE(WriteSettings(path.c_str(), s));
  // The keys the file lacked, in the order they are written. BgmVolume is not among them because
  // its element exists and is changed in place, from 7 to 80.
  const std::string keys =
      "    <FullScreen value=\"1\"/>\r\n    <SkipFrame value=\"1\"/>\r\n"
      "    <RefreshRate value=\"0\"/>\r\n    <EnableBgm value=\"1\"/>\r\n"
      "    <EnableVoice value=\"1\"/>\r\n    <EnableSe value=\"1\"/>\r\n"
      "    <MainVolume value=\"100\"/>\r\n    <SoundVolume value=\"50\"/>\r\n"
      "    <VoiceVolume value=\"50\"/>\r\n    <SoundFreq value=\"0\"/>\r\n"
      "    <SoundPriority value=\"0\"/>\r\n    <StreamSize value=\"4\"/>\r\n"
      "    <MessageWait value=\"2\"/>\r\n    <MessageSkip value=\"3\"/>\r\n"
      "    <EnableSleep value=\"0\"/>\r\n    <EnableFixFps value=\"0\"/>\r\n"
      "    <FixFpsMs value=\"20\"/>\r\n";
  // The whole text is compared, so new keys must follow the section's existing elements and take
  // their four-space indent. Options still reads -W although the struct held -S.
  EXPECT_EQ(test::ReadHostFile(path),
            "<?xml version=\"1.0\"?>\r\n"
            "<!-- mine -->\r\n"
            "<INI>\r\n"
            "  <Vesqua>\r\n"
            "    <Options value=\"-W\"/>\r\n"
            "    <BgmVolume value=\"80\" note=\"kept\"/>\r\n" +
                keys +
                "  </Vesqua>\r\n"
                "  <Tool path=\"x\"/>\r\n"
                "</INI>\r\n");
  // A missing file is made with every key.
  ASSERT_TRUE(WriteSettings(dir.Path("new.ini").c_str(), GameSettings()));
  // Since Options is never written, equality here relies on its absence reading as the default, as
  // with any other absent key.
  base::XmlDocument made;
  ASSERT_TRUE(made.Load(dir.Path("new.ini").c_str()));
  EXPECT_EQ(ReadSettings(made), GameSettings());
}

// Only the last dot starts an extension, so my.game.bin gives my.game.ini; a dot at the very start
// belongs to the name, and .hidden just gains .ini.
TEST(Settings, FileName) {
  EXPECT_EQ(SettingsFileName("vesqua"), "vesqua.ini");
  EXPECT_EQ(SettingsFileName("game.exe"), "game.ini");
  EXPECT_EQ(SettingsFileName("my.game.bin"), "my.game.ini");
  EXPECT_EQ(SettingsFileName(".hidden"), ".hidden.ini");
}

}  // namespace
}  // namespace vesqua::app
