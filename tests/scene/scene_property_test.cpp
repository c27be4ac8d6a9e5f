// Random scenes against a reference render: after every drawn frame the
// window's picture (the shadow buffer the strips land in) equals every
// visible leaf blitted in tree order onto one cleared picture, with no
// strips and no dirty list.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "graphics/raster/cpu_flags.h"
#include "scene/layer.h"
#include "scene/node_messages.h"
#include "scene/surface_picture_node.h"
#include "scene_test_support.h"

namespace vesqua::scene {
namespace {

using base::Rect;
using graphics::Surface;

constexpr int32_t kWidth = 1000, kHeight = 48;  // two strip columns, six strip rows

// The most a colour channel of the two-pixel form may differ from the plain
// form for one blit (the raster tests' allowed differences, for the
// operations these scenes use).
int AllowedDifference(uint32_t flags) {
  const bool sa = flags & graphics::kBlitSourceAlpha;
  switch (flags & graphics::kBlitOperationMask) {
    case graphics::kBlitCopy: return sa ? 3 : 0;
    case graphics::kBlitBlend: return sa ? 3 : 1;
    default: return 255;
  }
}

// The reference: what the window should show, and how far each pixel may
// be from it (a strip cuts blits at other columns than the whole picture
// does, so the odd last column of a blit, drawn by the plain form, falls
// elsewhere; each blit covering a pixel adds its allowed difference).
struct Reference {
  base::Ref<graphics::Surface32> picture = test::MakeSurface(kWidth, kHeight, test::kCleared);
  std::vector<int> tolerance = std::vector<int>(size_t(kWidth) * kHeight, 0);
  bool two_pixel = false;

  void Render(GroupNode* node, float x, float y) {
    for (SceneNode* child = node->FirstChild(); child; child = child->NextSibling()) {
      if (!child->Visible()) continue;
      if (auto* layer = dynamic_cast<Layer*>(child)) {
        Render(layer, x + layer->X(), y + layer->Y());
      } else if (auto* p = dynamic_cast<PictureNode*>(child)) {
        Draw(*p, x, y);
      }
    }
  }
  void Draw(PictureNode& p, float x, float y) {
    if (!p.Surface()) return;
    const graphics::SourceArea& a = p.SourceArea();
    const int32_t left = int32_t(x + p.X()) - a.hot_x, top = int32_t(y + p.Y()) - a.hot_y;
    const Rect covered{left, top, left + a.width, top + a.height};
    picture->Blt(left, top, p.Surface(), &a.rect, &covered, &p.Params());
    if (!two_pixel) return;
    for (int32_t py = std::max(top, 0); py < std::min(covered.bottom, kHeight); ++py) {
      for (int32_t px = std::max(left, 0); px < std::min(covered.right, kWidth); ++px) {
        tolerance[size_t(py) * kWidth + px] += AllowedDifference(p.Params().flags);
      }
    }
  }
  static int At(int32_t x, int32_t y, const void* self) {
    return static_cast<const Reference*>(self)->tolerance[size_t(y) * kWidth + x];
  }
};

class RandomScene {
 public:
  explicit RandomScene(uint32_t seed) : random_(seed), screen_(kWidth, kHeight) {
    for (int i = 0; i < 6; ++i) pool_.push_back(RandomSurface());
    for (int i = 0; i < 4; ++i) {
      Layer* layer = new Layer;
      layer->SetPos(Point{Between(-20, 20), Between(-8, 8)});
      (i == 3 ? layers_[1] : static_cast<GroupNode*>(screen_.root()))->AddChild(layer);
      layers_.push_back(layer);  // layer 3 lies inside layer 1
    }
    for (int i = 0; i < 10; ++i) AddPicture();
  }

  // One frame: a few random changes, then the frame step's update and draw.
  // Answers whether the frame was drawn.
  bool Step() {
    const int changes = Between(1, 4);
    for (int i = 0; i < changes; ++i) Change();
    const bool drawn = screen_.root()->SkipCounter() == 0;
    screen_.Frame();
    return drawn;
  }
  void Check(const std::string& what) {
    Reference ref;
    ref.two_pixel = graphics::GetCpuFlags().use_mmx;
    ref.Render(screen_.root(), 0, 0);
    test::SamePicture(screen_.shadow(), *ref.picture, what, &Reference::At, &ref);
  }

 private:
  int32_t Between(int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(random_);
  }
  uint32_t Pixel() {
    // Mostly opaque or clear transparency bytes, some in between.
    const uint32_t t[] = {0, 0, 255, 128, uint32_t(Between(0, 255))};
    return t[Between(0, 4)] << 24 | (uint32_t(random_()) & 0xFFFFFF);
  }
  base::Ref<graphics::Surface32> RandomSurface() {
    base::Ref<graphics::Surface32> s = test::MakeSurface(Between(1, 150), Between(1, 40), 0);
    for (int32_t y = 0; y < s->Bounds().bottom; ++y) {
      for (int32_t x = 0; x < s->Bounds().right; ++x) test::SetPixel(*s, x, y, Pixel());
    }
    s->SetDirtyRect({});
    return s;
  }
  graphics::SourceArea RandomArea(Surface* s) {
    graphics::SourceArea a;
    const Rect& b = s->Bounds();
    a.rect.left = Between(-10, b.right - 1);
    a.rect.top = Between(-10, b.bottom - 1);
    a.rect.right = a.rect.left + Between(1, b.right + 20);
    a.rect.bottom = a.rect.top + Between(1, b.bottom + 20);
    a.width = uint16_t(Between(0, 180));
    a.height = uint16_t(Between(0, 50));
    a.hot_x = int16_t(Between(-10, 10));
    a.hot_y = int16_t(Between(-10, 10));
    return a;
  }
  uint32_t RandomFlags() {
    const uint32_t flags[] = {graphics::kBlitCopy, graphics::kBlitSourceAlpha, graphics::kBlitBlend,
                              uint32_t{graphics::kBlitBlend} | graphics::kBlitSourceAlpha};
    return flags[Between(0, 3)];
  }
  Layer* RandomLayer() { return layers_[Between(0, int32_t(layers_.size()) - 1)]; }
  void AddPicture() {
    PictureNode* p;
    if (Between(0, 3) == 0) {
      auto* own = new SurfacePictureNode(Between(1, 120), Between(1, 30), RandomFlags());
      own->OwnSurface()->Fill(nullptr, uint32_t(random_()), uint32_t(Between(0, 255)));
      p = own;
    } else {
      Surface* s = pool_[Between(0, int32_t(pool_.size()) - 1)].get();
      const graphics::SourceArea a = RandomArea(s);
      p = new PictureNode(s, Between(0, 1) ? &a : nullptr, RandomFlags());
    }
    p->Params().level = Between(0, 256);
    p->SetPos(Point{Between(-40, kWidth), Between(-20, kHeight)});
    RandomLayer()->AddChild(p);
    pictures_.push_back(p);
  }
  PictureNode* AnyPicture() {
    return pictures_.empty() ? nullptr : pictures_[Between(0, int32_t(pictures_.size()) - 1)];
  }
  void DrawInto(Surface* s) {
    const Rect& b = s->Bounds();
    if (Between(0, 1)) {
      base::Ref<graphics::Surface32> patch = RandomSurface();
      s->Blt(Between(-20, b.right), Between(-10, b.bottom), patch.get(), nullptr, nullptr, nullptr);
    } else {
      s->FillRect(Between(-5, b.right), Between(-5, b.bottom), Between(1, 40), Between(1, 20),
                  uint32_t(random_()), uint32_t(Between(0, 255)));
    }
  }
  void Change();

  std::mt19937 random_;
  test::Screen screen_;
  std::vector<base::Ref<graphics::Surface32>> pool_;
  std::vector<Layer*> layers_;
  std::vector<PictureNode*> pictures_;
};

void RandomScene::Change() {
  PictureNode* p = AnyPicture();
  switch (Between(0, 12)) {
    case 0:
      if (p) p->SetPos(Point{Between(-40, kWidth), Between(-20, kHeight)});
      break;
    case 1:
      if (p) p->Visible() ? p->Hide() : p->Show();
      break;
    case 2: DrawInto(pool_[Between(0, int32_t(pool_.size()) - 1)].get()); break;
    case 3:
      if (p) DrawInto(p->Surface() ? p->Surface() : pool_[0].get());
      break;
    case 4:  // re-pointed
      if (p && Between(0, 1)) {
        p->SetSurface(pool_[Between(0, int32_t(pool_.size()) - 1)].get());
      } else if (p) {
        const graphics::SourceArea a =
            p->Surface() ? RandomArea(p->Surface()) : graphics::SourceArea();
        p->SetSourceArea(Between(0, 2) ? &a : nullptr);
      }
      break;
    case 5:  // moved between layers
      if (p) {
        p->Parent()->RemoveChild(p);
        RandomLayer()->AddChild(p);
      }
      break;
    case 6:  // destroyed
      if (p) {
        std::erase(pictures_, p);
        p->Release();
      }
      break;
    case 7: AddPicture(); break;
    case 8:  // blit parameters, reported as a change
      if (p) {
        p->Params().flags = RandomFlags();
        p->Params().level = Between(0, 256);
        p->OnMessage(kMsgInvalidate, kChangeShown, 0);
      }
      break;
    case 9: {
      Layer* layer = RandomLayer();
      layer->Visible() ? layer->Hide() : layer->Show();
      break;
    }
    case 10: RandomLayer()->SetPos(Point{Between(-30, 30), Between(-10, 10)}); break;
    case 11: screen_.root()->SetSkipReload(Between(0, 3)); break;
    case 12: {  // a paint request, at once
      const int32_t x = Between(-50, kWidth), y = Between(-10, kHeight);
      const Rect exposed{x, y, x + Between(0, 400), y + Between(0, 30)};
      screen_.root()->OnMessage(kMsgRepaint, reinterpret_cast<intptr_t>(&exposed),
                                reinterpret_cast<intptr_t>(&screen_.recorder()));
      break;
    }
  }
}

class SceneProperty : public test::SceneTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SceneProperty, RandomScenesMatchTheReferenceRender) {
  const bool two_pixel = GetParam();
  if (two_pixel && !graphics::IsMmxSupported()) GTEST_SKIP() << "no two-pixel forms here";
  graphics::EnableFastBlit(two_pixel);
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    RandomScene scene(seed);
    int drawn = 0;
    for (int frame = 0; frame < 80; ++frame) {
      if (!scene.Step()) continue;
      ++drawn;
      const std::string what = std::string(two_pixel ? "two-pixel" : "plain") + " seed " +
                               std::to_string(seed) + " frame " + std::to_string(frame);
      scene.Check(what);
      if (HasFailure()) return;
    }
    EXPECT_GT(drawn, 20) << "seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, SceneProperty, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "TwoPixel" : "Plain"; });

}  // namespace
}  // namespace vesqua::scene
