// The message tests' game run, spies and files.
#include "message_test_support.h"

#include "game/context.h"
#include "game/game_command.h"
#include "game_test_support.h"
#include "script/command_table.h"
#include "script/context.h"
#include "script/snapshot.h"
#include "script/text_script.h"

namespace vesqua::game::test {
namespace {

// Runs a game script in a test harness and turns what it leaves behind into short strings a test
// can compare. GameRun joins the caller's statement rows with three spy statements, builds a
// dispatch from them and hands the context a plain pointer to it. Run then stores the start
// script, empties the shared log and starts the game, while the spies write to that log or the
// live options.
void Put16(std::string& s, uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
// The low half goes first, so 0x01020304 is stored as 04 03 02 01, as RIFF fields need.
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

constexpr int kReportSub = 11;  // SYSTEM REPORT
constexpr int kHelpSub = 12;    // SYSTEM HELP
constexpr int kSubSnapSub = 6;  // SYSTEM SUBSNAP
constexpr int kLastFrame = 3000;

script::ScriptCommand* Report(GameCommand& c, GameScene&, script::ExprNode*) {
  std::string tag;
  c.GetParamString("TAG", &tag);
  GameRun::Log().push_back(tag + "@" + std::to_string(CurrentFrame()));
  return c.NextCommand();
}

script::ScriptCommand* SetOptions(GameCommand& c, GameScene&, script::ExprNode*) {
  GameOptions& o = Options().Values();
  c.GetParamInt("MESSWAIT", &o.messwait_mode);
  c.GetParamInt("SKIP", &o.skip_pause);
  c.GetParamInt("SPEED", &o.text_speed);
  c.GetParamInt("SOUND", &o.sound_enabled);
  return c.NextCommand();
}

script::ScriptCommand* SubSnap(GameCommand& c, GameScene&, script::ExprNode*) {
  c.Script()->Locals().SetInt("SUBSNAPMODE", 0);
  script::TakeSubSnap(c.Script());
  c.Script()->SetResumeCommand(c.NextCommand());
  return c.NextCommand();
}

}  // namespace

std::string Globals(vesqua::test::GameHarness& harness, const std::string& name) {
  const std::string& dump = harness.Globals();
  for (const char* kind : {"%", "$"}) {
    // The line break in front and the equals sign behind match the whole name: A is not found in
    // %BA=1 or %AB=1.
    const std::string key = "\r\n" + std::string(kind) + name + "=";
    const size_t at = ("\r\n" + dump).find(key);
    if (at == std::string::npos) continue;
    // The search ran on a copy with two bytes put in front, hence the 2: for %A=1 the key is 5
    // long and found at 0, so the value starts at 3.
    const size_t from = at + key.size() - 2;
    return dump.substr(from, dump.find('\r', from) - from);
  }
  return "-";
}

std::string InkColumns(const graphics::Surface& page) {
  const base::Rect& b = page.Bounds();
  int32_t first = -1, last = -1;
  for (int32_t x = b.left; x < b.right; ++x) {
    for (int32_t y = b.top; y < b.bottom; ++y) {
      if (page.PixelAt(x, y)[3] == 255) continue;
      if (first < 0) first = x;
      last = x;
      break;
    }
  }
  if (first < 0) return "none";
  return std::to_string(first) + "-" + std::to_string(last);
}

std::string SilentWave(uint32_t ms) {
  const uint32_t rate = 22050;
  // Whole samples are counted before doubling, which keeps the size even: 100 ms gives 2205
  // samples, 4410 bytes.
  const uint32_t bytes = rate * ms / 1000 * 2;
  std::string s = "RIFF";
  // 36 bytes lie between this field and the samples: 4 for WAVE, 24 for the format chunk, 8 for
  // the data chunk's header.
  Put32(s, 36 + bytes);
  s += "WAVEfmt ";
  Put32(s, 16);
  Put16(s, 1);  // PCM
  Put16(s, 1);  // mono
  Put32(s, rate);
  Put32(s, rate * 2);
  Put16(s, 2);
  Put16(s, 16);
  s += "data";
  Put32(s, bytes);
  s.append(bytes, '\0');
  return s;
}

std::vector<vesqua::test::HarnessInput> PressRecords(const std::vector<Press>& presses,
                                                     int frames) {
  std::vector<vesqua::test::HarnessInput> records(static_cast<size_t>(frames));
  int32_t x = 0, y = 0;
  size_t next = 0;
  for (int k = 0; k < frames; ++k) {
    vesqua::test::HarnessInput& r = records[k];
    // Presses may share a frame, but one out of frame order would hold back those after it.
    while (next < presses.size() && presses[next].frame == k) {
      const Press& p = presses[next++];
      if (p.x >= 0) x = p.x;
      if (p.y >= 0) y = p.y;
      r.pressed |= p.bits;
      r.repeat |= p.bits;  // a key's first press repeats too
      // A press at frame 10 held for 3 marks 10, 11 and 12; the end of the records cuts it short.
      for (int h = k; h < k + p.held && h < frames; ++h) records[h].held |= p.bits;
    }
    r.x = x;
    r.y = y;
  }
  return records;
}

int CurrentFrame() {
  return static_cast<int>(script::Host().MilliClock() / 16);
}

std::vector<std::string>& GameRun::Log() {
  return SpyLog();
}

GameRun::GameRun(const std::vector<GameCommandRow>& extra, int32_t width, int32_t height)
    : harness_(std::make_unique<vesqua::test::GameHarness>(width, height)), rows_(extra) {
  rows_.push_back({"SYSTEM REPORT", script::kCmdSystem, kReportSub, Report});
  rows_.push_back({"SYSTEM HELP", script::kCmdSystem, kHelpSub, SetOptions});
  rows_.push_back({"SYSTEM SUBSNAP", script::kCmdSystem, kSubSnapSub, SubSnap});
  dispatch_ = SpyDispatch({{"SPIES", rows_, {}}});
  // A wait that never ends stops the run as an orderly quit.
  harness_->SetLastFrame(kLastFrame);
  Context().dispatch = dispatch_.get();
}

GameRun::~GameRun() {
  // Ends the harness while the dispatch that the context points to still exists; left to
  // declaration order, dispatch_ would be destroyed first.
  harness_.reset();
}

int GameRun::Run(const std::string& script) {
  harness_->Write("script/_start.txt", script);
  Log().clear();
  return harness_->Run();
}

void GameRun::Replay(const std::vector<Press>& presses, int frames) {
  harness_->Replay(PressRecords(presses, frames));
}

}  // namespace vesqua::game::test
