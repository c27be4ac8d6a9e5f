// The vesqua program's sound headless: a voice timed on the virtual clock
// with the null device mixing what passed, and a game run with -S that
// plays a sound effect and goes on silent.
#include <gtest/gtest.h>

#include <string>

#include "program_runner.h"
#include "test_support.h"

namespace vesqua::app::test {
namespace {

using ::vesqua::test::CommandResult;
using ::vesqua::test::ReadHostFile;

class ProgramSound : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!::vesqua::test::HaveProgram("sox")) GTEST_SKIP() << "sox is not installed";
    CommandResult r = ::vesqua::test::RunCommand({"sox", "-n", "-r", "22050", "-c", "1", "-b", "16",
                                                  dir_.Path("game/script/sound/v1.wav"), "synth",
                                                  "1", "sine", "440"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // Slot 0 holds the system sound SUBMIT.WAV.
    runner_.Start(
        "%@T := MTIME()\nVOICE PLAY FILE=\"v1\"\nVOICE STATUS\n%@D := MTIME() - %@T\n"
        "%@S := [SE PLAY NUMBER=0]\n%@END := 1\n");
  }

  // The dump of one run with `args`; its exit code must be 0.
  std::string Dump(const std::vector<std::string>& args) const {
    const std::string dump = dir_.Path("dump.txt");
    CommandResult r = runner_.Run(args, {"VESQUA_CLOCK=virtual", "VESQUA_DUMP=" + dump});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(runner_.Boxes().empty()) << runner_.Boxes();
    return ReadHostFile(dump);
  }

  static int Value(const std::string& dump, const std::string& name) {
    const std::string key = name + "=";
    const size_t at = dump.find(key);
    if (at == std::string::npos) return INT32_MIN;
    return std::stoi(dump.substr(at + key.size()));
  }

  ProgramRunner runner_;
  const ::vesqua::test::TempDir& dir_ = runner_.dir();
};

TEST_F(ProgramSound, AVoiceLastsItsLengthOnTheVirtualClockInEveryRun) {
  const std::string first = Dump({"-W"});
  const int waited = Value(first, "%@D");
  // The channel frees once the cursor leaves the half-second block that
  // holds the sound's end.
  EXPECT_GE(waited, 1000) << first;
  EXPECT_LE(waited, 1600) << first;
  EXPECT_EQ(Value(first, "%@S"), 0) << first;
  EXPECT_EQ(Value(first, "%@_SE_BANK_"), 0) << first;
  EXPECT_EQ(Value(Dump({"-W"}), "%@D"), waited);
}

TEST_F(ProgramSound, WithoutSoundTheEffectAnswersMinusOneAndTheGameGoesOn) {
  const std::string dump = Dump({"-W", "-S"});
  EXPECT_EQ(Value(dump, "%@S"), -1) << dump;
  EXPECT_EQ(Value(dump, "%@_SE_BANK_"), -1) << dump;
  EXPECT_EQ(Value(dump, "%@END"), 1) << dump;
  // No channel plays: the wait is VOICE's one frame.
  EXPECT_EQ(Value(dump, "%@D"), 16) << dump;
}

}  // namespace
}  // namespace vesqua::app::test
