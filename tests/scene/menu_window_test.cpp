// The menu window: its parts and sizes, the frame's corners, the focus bar
// over the items, and item text.
#include "scene/menu_window.h"

#include <gtest/gtest.h>

#include "scene/message_window.h"
#include "window_test_support.h"

namespace vesqua::scene {
namespace {

using MenuWindowTest = test::WindowTest;

// The 8 pixel border on each side gives the sizes below: 120 - 16 = 104 wide and 80 - 16 = 64 high
// for the text page.
TEST_F(MenuWindowTest, Parts) {
  const MenuFont font{20, 4, 0x102030};
  auto* menu = new MenuWindow(120, 80, 0x405060, 3, 0, font, true);
  layer->AddChild(menu);
  EXPECT_EQ(menu->FirstChild(), menu->Frame());
  EXPECT_EQ(menu->Frame()->NextSibling(), menu->FocusBar());
  EXPECT_EQ(menu->FocusBar()->NextSibling(), menu->Renderer()->Page());
  EXPECT_EQ(menu->Frame()->Params().flags, 0x10002u);
  EXPECT_EQ(menu->Frame()->Params().level, 128);
  EXPECT_EQ(test::PixelOf(*menu->Frame()->OwnSurface(), 60, 40), 0x00405060u);

  SurfacePictureNode* bar = menu->FocusBar();
  // The bar is as wide as the page and as high as one text line: font size 20 plus spacing 4.
  EXPECT_EQ(bar->OwnSurface()->Bounds(), (base::Rect{0, 0, 104, 24}));
  EXPECT_EQ(test::PixelOf(*bar->OwnSurface(), 0, 0), 0x00102030u);
  EXPECT_EQ(bar->Params().flags, 2u);
  EXPECT_EQ(bar->Params().level, 128);
  EXPECT_FALSE(bar->Visible());
  EXPECT_EQ(bar->X(), 8.0f);

  SurfaceTextRenderer* r = menu->Renderer();
  EXPECT_EQ(r->Width(), 104);
  EXPECT_EQ(r->Height(), 64);
  EXPECT_EQ(r->Page()->X(), 8.0f);
  EXPECT_EQ(r->Page()->Y(), 8.0f);
  EXPECT_EQ(r->GetFontMetrics().cell_width, 20);
  EXPECT_EQ(r->GetFontMetrics().line_height, 24);
  EXPECT_EQ(r->GetFlags() & 0x8000u, 0x8000u);
  EXPECT_STREQ(r->Font()->Description().face_name, "ＭＳ 明朝");
  EXPECT_EQ(menu->ItemCount(), 3);

  menu->PrintItem(&record, 4, 6, 0xFF0000, "ab");
  // A single-byte character takes half of the 20 pixel cell, so x goes from 4 to 24. The colour is
  // read back with red and blue swapped.
  EXPECT_EQ(r->GetCursor(), (Point{24, 6})) << "two single-byte cells from (4, 6)";
  EXPECT_EQ(r->GetColour(), 0x0000FFu);
}

// The top byte differs from pixel to pixel, by 3 along x and 11 along y modulo 256, so a corner
// taken from the wrong place or mirrored would show up in the comparison.
TEST_F(MenuWindowTest, FrameCornersAreTheMessageWindowsOnes) {
  base::Ref<graphics::Surface32> skin = test::MakeSurface(256, 32, 0x00FFFFFF);
  for (int32_t x = 128; x < 256; ++x) {
    for (int32_t y = 0; y < 16; ++y)
      test::SetPixel(*skin, x, y, uint32_t((x * 3 + y * 11) & 0xFF) << 24);
  }
  // The skin must be set before the windows are made, because the menu paints its frame without a
  // further call.
  Context().skin = base::Ref<graphics::Surface>(skin);
  for (int32_t style : {1, 2, 3}) {
    auto* menu = new MenuWindow(64, 40, 0x405060, 0, style, MenuFont{}, false);
    auto* window = new MessageWindow(64, 40, 8, 8, 8, 8, false);
    window->PaintFrame(style, 0x405060);
    EXPECT_TRUE(test::SamePicture(*menu->Frame()->OwnSurface(), *window->Frame()->OwnSurface(),
                                  "menu style " + std::to_string(style)));
    // These two windows were not added to the layer, so the test gives them up itself.
    menu->Release();
    window->Release();
  }
}

TEST_F(MenuWindowTest, FocusBarFollowsTheItems) {
  auto* menu = new MenuWindow(120, 80, 0, 3, 0, MenuFont{16, 2, 0xFFFFFF}, false);
  layer->AddChild(menu);
  for (int32_t i = 0; i < 3; ++i) menu->SetItemRect(i, 8, 8 + 18 * i, 104, 18);
  // Indexes outside the three items are ignored, so item 3 still has no rectangle afterwards.
  menu->SetItemRect(3, 0, 0, 1, 1);
  menu->SetItemRect(-1, 0, 0, 1, 1);
  // Item 2 starts at 8 + 18 * 2 = 44 and ends at 62; its right edge is 8 + 104 = 112.
  EXPECT_EQ(*menu->ItemRect(2), (base::Rect{8, 44, 112, 62}));
  EXPECT_EQ(menu->ItemRect(3), nullptr);

  menu->SetFocusItem(2);
  EXPECT_TRUE(menu->FocusBar()->Visible());
  EXPECT_EQ(menu->FocusBar()->X(), 8.0f);
  EXPECT_EQ(menu->FocusBar()->Y(), 44.0f);
  // An index that names no item leaves the bar where it was, still shown on item 2. The value -1
  // is different: it hides the bar.
  for (int32_t outside : {3, -2, 1000}) {
    menu->SetFocusItem(outside);
    EXPECT_TRUE(menu->FocusBar()->Visible()) << outside;
    EXPECT_EQ(menu->FocusBar()->Y(), 44.0f) << outside;
  }
  menu->SetFocusItem(-1);
  EXPECT_FALSE(menu->FocusBar()->Visible());
}

// The border of 16 exceeds the width of 10, so the page width is held at 0, and 16 - 20 gives no
// bar height. Focusing an item and printing text must still work and add nothing to the painted
// area.
TEST_F(MenuWindowTest, SizesThatLeaveNothingDrawNothing) {
  auto* menu = new MenuWindow(10, 10, 0xFFFFFF, 1, 1, MenuFont{16, -20, 0xFF0000}, false);
  layer->AddChild(menu);
  menu->SetItemRect(0, 8, 8, 4, 4);
  menu->SetFocusItem(0);
  EXPECT_EQ(menu->FocusBar()->OwnSurface()->Bounds(), (base::Rect{}));
  EXPECT_EQ(menu->Renderer()->Width(), 0);
  menu->PrintItem(&record, 0, 0, 0xFFFFFF, "abc");
  screen->Frame();
  EXPECT_EQ(screen->recorder().Union(), (base::Rect{0, 0, 10, 10})) << "the frame alone";
}

}  // namespace
}  // namespace vesqua::scene
