// The program's save file: a fresh slot 0 byte for byte against a writer of
// the file format in Python, and a later run loading it back; a script
// thread's error box beside the game that goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_runner.h"
#include "test_support.h"

namespace vesqua::app {
namespace {

using ::vesqua::test::HaveProgram;
using ::vesqua::test::ReadHostFile;
using ::vesqua::test::RunCommand;

// Builds the file the save below must give and compares it with argv[1];
// row 0's time must be the local time now within 5 s.
constexpr char kWriter[] = R"(
import struct, sys, datetime
def name_hash(n):
    h = 0
    for b in n:
        h = ((((h << 1) | (h >> 31)) & 0xFFFFFFFF) + b * 0x12345678) & 0xFFFFFFFF
    return h
def hx(b):
    return b.hex().upper().encode()
records = [
    (b'@I', b'%@I=12\r\n'),
    (b'@S', b'$@S=' + hx(b'\x83\x5c') + b'\r\n'),
    (b'@A', b'%@A=[3\r\n0\r\n7\r\n0\r\n'),
    (b'@T', b'$@T=[2\r\n' + hx(b'x') + b'\r\n*\r\n'),
]
records.sort(key=lambda r: name_hash(r[0]))
flags = bytearray(256)
flags[0] = 0x04  # flag 5
dat1 = b''.join(r[1] for r in records) + b'&FLAGS=' + hx(bytes(flags)) + b'\r\n'
def chunk(tag, data):
    return tag + struct.pack('<I', len(data)) + data
now = datetime.datetime.now()
row0 = bytes([1]) + bytes(21) + bytes(32) + bytes(16)
table = row0 + bytes(70 * 15)
glbl = b'PICHIST=\r\nBGMHIST=\r\nSCRHIST=' + hx(b'_start') + b'3F\r\nTEXTHIST=\r\n'
tags = [b'DAT%d' % (i + 1) if i < 9 else b'D%03d' % (i + 1) for i in range(16)]
want = chunk(b'HEAD', struct.pack('<I', 0)) + chunk(b'TABL', table) + chunk(b'GLBL', glbl)
want += b''.join(chunk(t, dat1 if i == 0 else b'') for i, t in enumerate(tags))
got = bytearray(open(sys.argv[1], 'rb').read())
at = 8 + 4 + 8 + 54
y, mo, wd, d, hh, mi, ss, ms = struct.unpack('<8H', bytes(got[at:at + 16]))
saved = datetime.datetime(y, mo, d, hh, mi, ss, ms * 1000)
if (wd - (saved.isoweekday() % 7)) != 0:
    sys.exit('weekday %d for %s' % (wd, saved))
if abs((now - saved).total_seconds()) > 5:
    sys.exit('saved at %s, now %s' % (saved, now))
got[at:at + 16] = bytes(16)
if bytes(got) != want:
    sys.exit('differs:\n%r\n%r' % (bytes(got), want))
print('ok')
)";

// The dump's lines but those whose name has '_' second.
std::string UserLines(const std::string& dump) {
  std::string out;
  // Only lines ended by CR LF are taken; a tail without one is dropped. The result has bare '\n'
  // ends, which the searches below rely on.
  for (size_t at = 0, end; (end = dump.find("\r\n", at)) != std::string::npos; at = end + 2) {
    const std::string line = dump.substr(at, end - at);
    // "%@_X=3" has its '_' at index 2 and is skipped. The size check keeps short lines, such as an
    // array's bare values, from being read past their end.
    if (line.size() > 2 && line[2] == '_') continue;
    out += line + "\n";
  }
  return out;
}

TEST(ProgramSaves, AFreshSlotZeroAndItsLoad) {
  if (!HaveProgram("python3")) GTEST_SKIP() << "no python3";
  test::ProgramRunner runner;
  // Each line matches a part of the writer's file: ソ is 83 5C in Shift_JIS, its second byte a
  // backslash; %@A is saved as 0, 7, 0 and the unset $@T[1] as '*'; flag 5 is 0x80 >> 5 = 0x04 in
  // the first flag byte. %@_X has no record there, so it must stay out of the save.
  runner.Start(
      "%@I := 12\n$@S := \"ソ\"\nARRAY %@A[3]\n%@A[1] := 7\nARRAY $@T[2]\n$@T[0] := \"x\"\n"
      "%@_X := 3\nFLAG ON=5\nSYSTEM SAVE NUMBER=0\n");
  const std::string saved_dump = runner.dir().Path("saved.txt");
  ASSERT_EQ(runner.Run({}, {"VESQUA_CLOCK=virtual", "VESQUA_DUMP=" + saved_dump}).exit_code, 0);
  const std::string file = runner.dir().Path("bin/savedata.dat");
  const auto check = RunCommand({"python3", "-c", kWriter, file});
  // On a mismatch the writer leaves through sys.exit with a text, which goes to stderr and leaves
  // out without its "ok".
  EXPECT_EQ(check.out, "ok\n") << check.err;

  runner.Start("%@I := 99\nSYSTEM LOAD NUMBER=0\n%@F := FLAG(5)\n");
  const std::string loaded_dump = runner.dir().Path("loaded.txt");
  ASSERT_EQ(runner.Run({}, {"VESQUA_CLOCK=virtual", "VESQUA_DUMP=" + loaded_dump}).exit_code, 0);
  std::string loaded = UserLines(ReadHostFile(loaded_dump));
  // %@F exists only in the second run, so its 6 characters are cut out before the dumps are
  // compared. The assert comes first because erase throws on npos.
  const size_t flag = loaded.find("%@F=1\n");
  ASSERT_NE(flag, std::string::npos) << loaded;
  loaded.erase(flag, 6);
  EXPECT_EQ(loaded, UserLines(ReadHostFile(saved_dump)));
  // Two dumps that were equally empty would pass the comparison above; this one needs the saved
  // value itself.
  EXPECT_NE(loaded.find("%@I=12"), std::string::npos);
}

TEST(ProgramThreads, AThreadsErrorIsABoxAndTheGameGoesOn) {
  test::ProgramRunner runner;
  runner.dir().Write("game/script/data/th.txt", test::Script("%X := 1\n%X := %MISSING\n"));
  runner.Start("FORK SRC=\"th.txt\"\nREFRESH\nREFRESH\n%@DONE := 1\n");
  const std::string dump = runner.dir().Path("dump.txt");
  ASSERT_EQ(runner.Run({}, {"VESQUA_CLOCK=virtual", "VESQUA_DUMP=" + dump}).exit_code, 0);
  const std::string boxes = runner.Boxes();
  // rfind with position 0 matches only at the very start, so this is a "starts with" test.
  EXPECT_EQ(boxes.rfind("Exception Error\tType: ", 0), 0u) << boxes;
  // The doubled backslashes look for a backslash and an 'n': the log writes a box's line breaks as
  // these two characters.
  EXPECT_NE(boxes.find("Source: th.txt\\nLine: 2\\n"), std::string::npos) << boxes;
  // %@DONE is set on the main script's last line, after both REFRESH commands, so finding it shows
  // that script ran to its end.
  EXPECT_NE(ReadHostFile(dump).find("%@DONE=1"), std::string::npos);
}

}  // namespace
}  // namespace vesqua::app
