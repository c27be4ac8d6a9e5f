// The sub-command words of the command table.
#include "script/command_table.h"

#include <iterator>

#include "script/symbol.h"

namespace vesqua::script {
namespace {

// A word's position is the number FindSubCommand answers, here RESET 0, LOAD 1, SNAP 2. Inserting
// or reordering words renumbers those after them, so new ones belong at the end.
constexpr const char* kSystem[] = {
    "RESET",       "LOAD",  "SNAP", "RECOVER", "STATUS", "RANDOMINIT", "SUBSNAP",   "SUBRECOVER",
    "RANDOMORDER", "LAYER", "SAVE", "REPORT",  "HELP",   "SCREEN",     "WALLPAPER", "FLASHKEY"};
constexpr const char* kBg[] = {"LOAD", "DELETE", "CAPTURE"};
constexpr const char* kChara[] = {"LOAD", "DELETE"};
constexpr const char* kPic[] = {"LOAD", "CREATE", "FILL", "COPY", "DELETE", "SAVE"};
constexpr const char* kSprite[] = {"MAKE",   "DRAW",    "ON",        "OFF",
                                   "DELETE", "ADDANIM", "STARTANIM", "STOPANIM"};
constexpr const char* kWindow[] = {"MAKE",  "OPEN",   "PAUSE",   "CLOSE",
                                   "CLEAR", "DELETE", "DEFAULT", "MODE"};
constexpr const char* kSound[] = {"PLAY", "STOP", "STATUS", "CHANGE", "PAUSE"};
// Numbered apart from kSound: the first three words agree, but 3 is LOAD here and CHANGE there.
constexpr const char* kSe[] = {"PLAY", "STOP", "STATUS", "LOAD"};
constexpr const char* kFade[] = {"BLACKOUT", "BLACKIN", "WHITEOUT", "WHITEIN"};
constexpr const char* kHistory[] = {"PICT", "BGM", "SCRIPT", "TEXT"};
constexpr const char* kFileCopy[] = {"COPY", "UPDATE"};
constexpr const char* kChatText[] = {"LOAD", "DELETE", "OPEN"};
constexpr const char* kConfig[] = {"CHECK_BGM_ENABLE", "CHECK_VOICE_ENABLE", "CHECK_SOUND_ENABLE"};

// N is deduced from the array itself, so the count follows when a word is added to a list.
template <size_t N>
const char* const* Words(const char* const (&words)[N], int* count) {
  *count = static_cast<int>(N);
  return words;
}

}  // namespace

// The lists are static, so the answer stays valid and is not the caller's to free. The count is
// written on every path, so the pointer to it must not be null.
const char* const* SubCommandWords(uint8_t code, int* count) {
  switch (code) {
    case kCmdSystem: return Words(kSystem, count);
    case kCmdBg: return Words(kBg, count);
    case kCmdChara: return Words(kChara, count);
    case kCmdPic: return Words(kPic, count);
    case kCmdSprite: return Words(kSprite, count);
    case kCmdWindow: return Words(kWindow, count);
    // These three codes share one list, so a word has the same number under each of them.
    case kCmdSound:
    case kCmdVoice:
    case kCmdBgm: return Words(kSound, count);
    case kCmdSe: return Words(kSe, count);
    case kCmdFade: return Words(kFade, count);
    case kCmdHistory: return Words(kHistory, count);
    case kCmdFileCopy: return Words(kFileCopy, count);
    case kCmdChatText: return Words(kChatText, count);
    case kCmdConfig: return Words(kConfig, count);
    // The zero count keeps FindSubCommand's loop from touching the null list.
    default: *count = 0; return nullptr;
  }
}

// A linear search through the code's list: "capture" under kCmdBg gives 2, while "PLAY" there
// matches nothing and gives -1. As 0 is a valid number, test for a negative result.
int FindSubCommand(uint8_t code, std::string_view word) {
  int count = 0;
  const char* const* words = SubCommandWords(code, &count);
  for (int i = 0; i < count; ++i) {
    if (EqualNoCase(word, words[i])) return i;
  }
  return -1;
}

}  // namespace vesqua::script
