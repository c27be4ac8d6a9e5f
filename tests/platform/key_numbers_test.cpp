// The scancode table: every key the key map and INKEY read, the Japanese
// keys, and scancodes that have no key number.
#include "platform/key_numbers.h"

#include <gtest/gtest.h>

#include <set>

namespace vesqua::platform {
namespace {

struct Row {
  int scancode;  // SDL's (USB HID usage)
  int key;
  const char* name;
};

// clang-format off
const Row kRows[] = {
    {82, 0xC8, "Up"},          {81, 0xD0, "Down"},          {80, 0xCB, "Left"},
    {79, 0xCD, "Right"},       {96, 0x48, "keypad 8"},      {90, 0x50, "keypad 2"},
    {92, 0x4B, "keypad 4"},    {94, 0x4D, "keypad 6"},      {88, 0x9C, "keypad Enter"},
    {40, 0x1C, "Enter"},       {41, 0x01, "Escape"},        {98, 0x52, "keypad 0"},
    {89, 0x4F, "keypad 1"},    {91, 0x51, "keypad 3"},      {95, 0x47, "keypad 7"},
    {225, 0x2A, "left Shift"}, {97, 0x49, "keypad 9"},      {229, 0x36, "right Shift"},
    {69, 0x58, "F12"},         {224, 0x1D, "left Control"}, {228, 0x9D, "right Control"},
    {44, 0x39, "Space"},       {4, 0x1E, "A"},              {29, 0x2C, "Z"},
    {20, 0x10, "Q"},           {39, 0x0B, "0"},             {30, 0x02, "1"},
    {58, 0x3B, "F1"},          {68, 0x57, "F11"},           {226, 0x38, "left Alt"},
    {230, 0xB8, "right Alt"},  {76, 0xD3, "Delete"},        {74, 0xC7, "Home"},
    {84, 0xB5, "keypad /"},    {85, 0x37, "keypad *"},      {136, 0x70, "kana"},
    {138, 0x79, "henkan"},     {139, 0x7B, "muhenkan"},     {137, 0x7D, "yen"},
    {135, 0x73, "ro"},         {53, 0x29, "half/full width"},
};
// clang-format on

TEST(KeyNumbers, KeysOfTheGameTables) {
  for (const Row& row : kRows) EXPECT_EQ(KeyNumberOfScancode(row.scancode), row.key) << row.name;
}

TEST(KeyNumbers, EveryNumberIsAKeyAndUnknownScancodesHaveNone) {
  for (int sc : {-1, 0, 1, 2, 3, 107, 200, 511, 512, 100000}) {
    EXPECT_EQ(KeyNumberOfScancode(sc), -1) << sc;
  }
  std::set<int> seen;
  for (int sc = 0; sc < 512; ++sc) {
    int key = KeyNumberOfScancode(sc);
    if (key < 0) continue;
    EXPECT_GT(key, 0) << sc;
    EXPECT_LT(key, 256) << sc;
    seen.insert(key);
  }
  // All letters, digits, F1-F12 and the keypad at least.
  EXPECT_GE(seen.size(), 100u);
}

}  // namespace
}  // namespace vesqua::platform
