// Command codes of compiled statements and their sub-command words.
#pragma once

#include <cstdint>
#include <string_view>

namespace vesqua::script {

enum CommandCode : uint8_t {
  kCmdWhile = 0,
  kCmdIf = 1,  // IF and ELIF tests
  kCmdUndef = 2,
  kCmdAssign = 3,  // := and every label line
  kCmdAddAssign = 4,
  kCmdSubAssign = 5,
  kCmdMulAssign = 6,
  kCmdDivAssign = 7,
  kCmdModAssign = 8,
  kCmdExit = 9,
  kCmdJump = 11,  // also BREAK, CASE, DEFAULT, ELSE, ELIF and a loop's }
  kCmdWait = 12,
  kCmdWaitKey = 13,
  kCmdFlag = 14,
  kCmdInit = 15,
  kCmdInitEnd = 16,
  kCmdCall = 17,
  kCmdReturn = 18,  // also the last record of every script
  kCmdSystem = 19,
  kCmdSwitch = 20,
  kCmdCase = 21,
  kCmdMessWait = 23,
  kCmdFunction = 24,
  kCmdMessage = 25,
  kCmdMessage2 = 26,
  kCmdBg = 27,
  kCmdChara = 28,
  kCmdPic = 29,
  kCmdSprite = 30,
  kCmdRefresh = 31,
  kCmdWindow = 32,
  kCmdPrint = 33,
  kCmdMenuEnd = 34,
  kCmdMakeMenu = 35,
  kCmdTextMenu = 36,
  kCmdPicMenu = 37,
  kCmdSound = 40,
  kCmdVoice = 41,
  kCmdBgm = 42,
  kCmdSe = 43,
  kCmdFade = 44,
  kCmdHistory = 45,
  kCmdFileCopy = 46,
  kCmdFork = 47,
  kCmdKill = 48,
  kCmdCursor = 49,
  kCmdMouse = 50,
  kCmdHyperJump = 51,
  kCmdArray = 52,
  kCmdChatText = 53,
  kCmdConfig = 54,
};

// The number of `word` (compared ignoring ASCII case) among the code's
// sub-command words; -1 when it is not one of them or the code has none.
int FindSubCommand(uint8_t code, std::string_view word);
// The code's sub-command words, in order; count 0 for a code without any.
const char* const* SubCommandWords(uint8_t code, int* count);

}  // namespace vesqua::script
