// The readable input list against the records it must give.
#include "input_list.h"

#include <gtest/gtest.h>

#include "app/input_state.h"

namespace vesqua::e2e {
namespace {

using app::MousePathRecord;

// The right click in frame 6 falls inside the hold of frames 5 to 7. Shift must therefore stay in
// `held` through frame 7 without being pressed anew, while the mouse position changes in the
// records the hold had already made.
TEST(InputList, EventsBecomeTheRecordsOfTheirFrames) {
  std::vector<MousePathRecord> r;
  std::string error;
  ASSERT_TRUE(
      ParseInputList("# a comment\n"
                     "frame 2: click at 400,300\n"
                     "\n"
                     "frame 4: move to 10,20   # the mouse only\n"
                     "frame 5: hold shift for 3\n"
                     "frame 6: right click at 30,40\n"
                     "frame 9: wheel down at 30,40\n",
                     &r, &error))
      << error;
  // The last event is in frame 9 and its release in frame 10, which makes records 0 to 10. A wrong
  // count has to stop the test here, since the loop indexes the 11 rows of `want` by record.
  ASSERT_EQ(r.size(), 11u);  // the last event's release is the last record
  const uint32_t left = app::kBitMouseLeft, right = app::kBitMouseRight;
  const uint32_t shift = app::kBitLeftSkip;
  // frame: x, y, wheel, held, pressed
  const int64_t want[][5] = {{0, 0, 0, 0, 0},
                             {0, 0, 0, 0, 0},
                             {400, 300, 0, left, left},
                             {400, 300, 0, 0, 0},
                             {10, 20, 0, 0, 0},
                             {10, 20, 0, shift, shift},
                             {30, 40, 0, shift | right, right},
                             {30, 40, 0, shift, 0},
                             {30, 40, 0, 0, 0},
                             {30, 40, -120, 0, 0},
                             {30, 40, 0, 0, 0}};
  for (size_t k = 0; k < r.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(r[k].x, want[k][0]);
    EXPECT_EQ(r[k].y, want[k][1]);
    EXPECT_EQ(r[k].wheel, want[k][2]);
    EXPECT_EQ(r[k].held, want[k][3]);
    EXPECT_EQ(r[k].pressed, want[k][4]);
    EXPECT_EQ(r[k].repeat, want[k][4]) << "a press starts its repeat";
  }
}

// In order: "at" is missing, the frame is negative, the frames go backwards, text follows a
// complete event, and the wheel's direction is unknown. In the third the first line is valid, so
// the refusal comes from the second.
TEST(InputList, RefusesWhatItDoesNotUnderstand) {
  for (const char* text : {"frame 3: click 400,300\n", "frame -1: click at 1,1\n",
                           "frame 9: click at 1,1\nframe 4: click at 1,1\n",
                           "frame 1: click at 1,1 twice\n", "frame 1: wheel left at 1,1\n"}) {
    std::vector<MousePathRecord> r;
    std::string error;
    EXPECT_FALSE(ParseInputList(text, &r, &error)) << text;
    EXPECT_NE(error.find("line "), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace vesqua::e2e
