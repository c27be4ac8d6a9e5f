// Statements the host carries out: WAIT, CURSOR, MOUSE and HYPERJUMP.
#include "base/utility.h"
#include "platform/shell_open.h"
#include "script/base_commands.h"
#include "script/command_table.h"
#include "script/context.h"

namespace vesqua::script {
namespace {

constexpr int kCursorCount = 32;

ScriptCommand* Wait(ScriptCommand& c, ExprNode*) {
  int32_t ms = c.GetParamIntDefault("SECOND", 0);
  int32_t cancel = c.GetParamIntDefault("CANCEL", 1);
  // 0 means a second; so does a negative time, which has no meaning.
  if (ms <= 0) ms = 1000;
  Host().WaitInputTime(static_cast<uint32_t>(ms), cancel != 0 ? 3 : 0);
  return c.NextCommand();
}

ScriptCommand* Cursor(ScriptCommand& c, ExprNode* argument) {
  ScriptHost& host = Host();
  int previous = host.GetCursorIndex();
  int32_t number = c.GetParamIntDefault("NUMBER", 0);
  if (number >= 0 && number < kCursorCount) {
    host.SelectCursor(number);
    if (argument) argument->SetInt(previous);
  } else if (argument) {
    argument->SetInt(-1);
  }
  return c.NextCommand();
}

ScriptCommand* Mouse(ScriptCommand& c, ExprNode*) {
  int32_t pos[2] = {};
  if (c.GetParamInts("POS", pos, 2) == 2) Host().MovePointer(pos[0], pos[1]);
  return c.NextCommand();
}

ScriptCommand* HyperJump(ScriptCommand& c, ExprNode*) {
  std::string url;
  if (!c.GetParamString("URL", &url)) c.Fail("URLを指定して下さい。");
  if (!platform::IsShellOpenAddress(url)) {
    // Only web and mail addresses open; anything else could start programs.
    base::DebugPrintf("HYPERJUMP: refused '%s'\n", url.c_str());
  } else if (!Host().OpenUrl(url)) {
    base::DebugPrintf("HYPERJUMP: could not open '%s'\n", url.c_str());
  }
  return c.NextCommand();
}

const CommandRow kRows[] = {
    {kCmdWait, "WAIT", Wait},
    {kCmdCursor, "CURSOR", Cursor},
    {kCmdMouse, "MOUSE", Mouse},
    {kCmdHyperJump, "HYPERJUMP", HyperJump},
};

}  // namespace

std::span<const CommandRow> HostCommands() {
  return kRows;
}

}  // namespace vesqua::script
