// The rectangle fills over pixel rows.
#include <gtest/gtest.h>

#include "graphics/raster/fill_rect.h"
#include "raster_reference.h"

namespace vesqua::graphics {
namespace {

using test::TestImage;

// Fills columns [x0, x0 + width) of rows [1, 1 + height) and checks that
// exactly the expected columns changed.
void CheckFill(bool wide, int32_t x0, int32_t width, int32_t height, bool bottom_up) {
  TestImage image(12, 6, bottom_up, 2);
  const uint32_t value = 0x80C0FFEE;
  if (wide) {
    FillRect32Mmx(image.At(x0, 1), width, image.pitch(), value, height);
  } else {
    FillRect32(image.At(x0, 1), width, image.pitch(), value, height);
  }
  const int32_t filled = wide ? (width & ~1) : width;
  for (int32_t y = 0; y < 6; ++y) {
    for (int32_t x = 0; x < 12; ++x) {
      const bool inside = y >= 1 && y < 1 + height && x >= x0 && x < x0 + filled;
      ASSERT_EQ(image.Get(x, y), inside ? value : 0xA5A5A5A5u)
          << (wide ? "wide" : "plain") << " width " << width << " at (" << x << ", " << y << ")";
    }
    ASSERT_EQ(image.Pad(y, 0), 0xA5A5A5A5u);
  }
}

TEST(RasterFill, FillsExactlyTheRectangle) {
  for (bool bottom_up : {false, true}) {
    for (int32_t width = 0; width <= 11; ++width) {
      CheckFill(false, 1, width, 4, bottom_up);
      CheckFill(true, 1, width, 4, bottom_up);  // odd widths leave the last column
    }
    CheckFill(false, 3, 5, 0, bottom_up);  // no rows
    CheckFill(true, 3, 5, -1, bottom_up);
  }
}

}  // namespace
}  // namespace vesqua::graphics
