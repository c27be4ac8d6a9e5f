// PollInput: the key map's rows and overlaps, the pointer and the area
// rules, the wheel, the typed character, and what scripts read of it.
#include <gtest/gtest.h>

#include "app/input.h"
#include "app_test_support.h"

namespace vesqua::app::test {
namespace {

using PollInputTest = AppTest;

TEST_F(PollInputTest, EveryKeyMapRowGivesItsBit) {
  FakeInputDevice* device = OpenInput();
  InputState& state = Context().input;
  for (const KeyMapRow& row : kKeyMap) {
    SCOPED_TRACE(row.key);
    device->held = {row.key};
    clock_.Advance(17);  // a repeat step every poll
    PollInput(&state);
    EXPECT_EQ(state.held, row.bit);
    EXPECT_EQ(state.pressed, row.bit);
    EXPECT_EQ(state.repeat, row.bit);
    device->held.clear();
    PollInput(&state);
    EXPECT_EQ(state.held, 0u);
  }
}

TEST_F(PollInputTest, KeysSharingABitKeepItWhileEitherIsHeld) {
  FakeInputDevice* device = OpenInput();
  InputState& state = Context().input;
  struct Step {
    std::set<int> held;
    uint32_t held_bits;
    uint32_t pressed_bits;
  };
  const Step steps[] = {
      {{0x47}, kBitLeftSkip, kBitLeftSkip},        // keypad 7
      {{0x47, 0x2A}, kBitLeftSkip, kBitLeftSkip},  // + left Shift: pressed again by the row
      {{0x2A}, kBitLeftSkip, 0},                   // keypad 7 up, Shift holds the bit
      {{0x1C, 0x9C}, kBitOk, kBitOk},              // both Enter keys
      {{0xC8, 0x48, 0xCD}, kBitUp | kBitRight, kBitUp | kBitRight},
      {{0x1D, 0x9D}, kControlMask, kControlMask},
  };
  for (const Step& s : steps) {
    device->held = s.held;
    PollInput(&state);
    EXPECT_EQ(state.held, s.held_bits);
    EXPECT_EQ(state.pressed, s.pressed_bits);
  }
}

TEST_F(PollInputTest, OutsideTheGameAreaButtonsGiveNothingAndThePositionStays) {
  FakeInputDevice* device = OpenInput();
  InputState& state = Context().input;
  Context().screen_width = 640;
  Context().screen_height = 480;
  device->held = {kKeyMouseLeft, kKeyMouseRight, kKeyMouseMiddle, 0x1C};
  struct Case {
    int32_t x, y;
    bool inside;
  };
  const Case cases[] = {
      {0, 0, true},     {639, 479, true}, {-1, 10, false},  // left margin
      {640, 10, false}, {10, -1, false},                    // the menu bar lies above row 0
      {10, 480, false}, {320, 240, true},
  };
  PollInput(&state);  // the press
  int32_t last_x = 10, last_y = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    device->pointer_x = c.x;
    device->pointer_y = c.y;
    PollInput(&state);
    if (c.inside) {
      last_x = c.x;
      last_y = c.y;
    }
    EXPECT_EQ(state.mouse_x, last_x);
    EXPECT_EQ(state.mouse_y, last_y);
    uint32_t buttons = c.inside ? uint32_t{kMouseButtonBits} : 0u;
    EXPECT_EQ(state.held, buttons | kBitOk);
    EXPECT_EQ(state.pressed & kMouseButtonBits, 0u);  // held since the first poll
  }
  // Clear in every word: a press outside is no press.
  device->held.clear();
  PollInput(&state);
  device->held = {kKeyMouseLeft};
  device->pointer_x = -5;
  clock_.Advance(17);
  PollInput(&state);
  EXPECT_EQ(state.held | state.pressed | state.repeat, 0u);
  EXPECT_TRUE(IsKeyPressed(kKeyMouseLeft));  // the lower layer saw it
}

TEST_F(PollInputTest, OneWheelNotchAndATypedCharacterLastOneFrame) {
  FakeInputDevice* device = OpenInput();
  InputState& state = Context().input;
  device->wheel = 120;
  NoteTypedCharacter('a', 0x1E0001);
  PollInput(&state);
  EXPECT_EQ(state.wheel, 120);
  EXPECT_EQ(GetMouseDelta().wheel, 120);
  EXPECT_EQ(state.held, kBitTyped);
  EXPECT_EQ(state.typed_character, 'a');
  EXPECT_EQ(state.typed_key_data, 0x1E0001u);
  PollInput(&state);
  EXPECT_EQ(state.wheel, 0);
  EXPECT_EQ(state.held, 0u);
  EXPECT_EQ(state.typed_character, 'a');  // kept until the next character
}

TEST_F(PollInputTest, ScriptsReadTheMouseValues) {
  FakeInputDevice* device = OpenInput();
  device->held = {kKeyMouseLeft, kKeyMouseMiddle};
  device->pointer_x = 123;
  device->pointer_y = 45;
  device->wheel = -240;
  clock_.Advance(17);
  PollInput(&Context().input);
  std::string globals = RunScript(
      "%@X := %@_MOUSE_X : %@Y := %@_MOUSE_Y : %@Z := %@_MOUSE_Z\n"
      "%@L := %@_MOUSE_L : %@R := %@_MOUSE_R : %@M := %@_MOUSE_M\n"
      "%@LE := %@_MOUSE_L_EDGE : %@RE := %@_MOUSE_R_EDGE : %@MR := %@_MOUSE_M_REP\n");
  for (const char* line :
       {"%@X=123", "%@Y=45", "%@Z=-240", "%@L=1", "%@R=0", "%@M=1", "%@LE=1", "%@RE=0", "%@MR=1"}) {
    EXPECT_NE(globals.find(std::string(line) + "\r\n"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace vesqua::app::test
