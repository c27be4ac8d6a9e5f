// Matrices, the matrix stack, transform nodes and group nodes: positions
// through the composed transform, the group rectangle, and the current
// matrix restored after drawing.
#include <gtest/gtest.h>

#include "scene/group_node.h"
#include "scene/layer.h"
#include "scene/matrix.h"
#include "scene/node_messages.h"
#include "scene/picture_node.h"
#include "scene_test_support.h"

namespace vesqua::scene {
namespace {

using TransformTest = test::SceneTest;

// Checks matrix and node geometry against whole-number results that can be worked out by hand.
// Some tests use bare matrices or ask nodes directly; others draw through a test screen, where
// Frame has to run before NewRect or the shadow is read. The matrix stack and the current matrix
// are shared state, so drawing must leave the one empty and the other at identity.
TEST_F(TransformTest, PointsTruncateTowardZeroTo16Bits) {
  // The result keeps the low 16 bits, read as signed: 40000 - 65536 is -25536. The last row
  // matches a clamp to the 32-bit range first: the largest value ends in 0xFFFF, which reads as
  // -1, and the smallest ends in 0x0000.
  const struct {
    float x, y;
    Point want;
  } cases[] = {
      {-0.5f, 1.9f, {0, 1}},    {-1.9f, 2.5f, {-1, 2}},
      {10, 20, {10, 20}},       {40000, -40000, {-25536, 25536}},
      {3e12f, -3e12f, {-1, 0}},  // cut to 32 bits first
  };
  for (const auto& c : cases) {
    const float p[3] = {c.x, c.y, 0};
    EXPECT_EQ(Matrix4::Identity().TransformPoint(p), c.want) << c.x << ", " << c.y;
  }
}

TEST_F(TransformTest, RotationsScaleAndTranslation) {
  struct Case {
    const char* what;
    void (*apply)(Matrix4&);
    float p[3];
    Point want;
  };
  // Angles count 65536 to the turn. The operation called last acts on the point first, so in the
  // translate and scale case 10 becomes 30 and then 35; the other way round it would be 45. The
  // xyz case follows the same rule: the turn about x takes (0, 0, 10) to (0, -10, 0), and the turn
  // about y leaves that alone.
  const Case cases[] = {
      {"quarter turn about z", [](Matrix4& m) { m.RotateZ(16384); }, {10, 0, 0}, {0, 10}},
      {"a full turn is none", [](Matrix4& m) { m.RotateZ(65536); }, {10, 0, 0}, {10, 0}},
      {"only the low 16 bits count",
       [](Matrix4& m) { m.RotateZ(65536 + 32768); },
       {10, 0, 0},
       {-10, 0}},
      {"quarter turn about x takes y to z",
       [](Matrix4& m) { m.RotateX(16384); },
       {0, 10, 0},
       {0, 0}},
      {"scale, then translate",
       [](Matrix4& m) {
         m.Translate(5, 6, 0);
         m.Scale(3, 1, 1);
       },
       {10, 0, 0},
       {35, 6}},
      // About y first, then about x: the other order would give (10, 0).
      {"rotate xyz turns about y before x",
       [](Matrix4& m) { m.RotateXYZ(16384, 16384, 0); },
       {0, 0, 10},
       {0, -10}},
  };
  for (const Case& c : cases) {
    Matrix4 m = Matrix4::Identity();
    c.apply(m);
    EXPECT_EQ(m.TransformPoint(c.p), c.want) << c.what;
  }
}

TEST_F(TransformTest, ScreenPositionsAndRectangles) {
  GroupNode root;
  Layer* layer = new Layer;
  TransformNode* node = new TransformNode;
  root.AddChild(layer);
  layer->AddChild(node);
  node->SetPos(Point{10, 20});
  EXPECT_EQ(node->ScreenPosition(), (Point{10, 20}));
  base::Rect r{0, 0, 5, 5};
  node->ScreenRect(&r);
  EXPECT_EQ(r, (base::Rect{10, 20, 15, 25}));
  node->RectToLocal(&r);
  EXPECT_EQ(r, (base::Rect{0, 0, 5, 5}));

  layer->SetPos(30.0f, 40.0f);
  node->SetScale(4, 4, 1);  // the node's own scale does not move it
  Point pts[2] = {{0, 0}, {1, 2}};
  // The points are changed in place: (1, 2) plus 10 + 30 and 20 + 40 gives (41, 62). Had the
  // node's own scale counted, it would be (44, 68).
  node->OffsetPoints(pts, 2);
  EXPECT_EQ(pts[0], (Point{40, 60}));
  EXPECT_EQ(pts[1], (Point{41, 62}));
  node->PointsToLocal(pts, 2);
  EXPECT_EQ(pts[1], (Point{1, 2}));
}

TEST_F(TransformTest, GroupRectangleScalesByTheAncestors) {
  GroupNode root;
  GroupNode* parent = new GroupNode;
  GroupNode* group = new GroupNode;
  root.AddChild(parent);
  parent->AddChild(group);
  parent->SetScale(0.5f, 0.5f, 1);
  group->SetSize(100, 50);
  group->SetScale(2, 2, 1);
  group->SetPos(Point{6, 8});
  base::Rect r;
  // The width is 100 * 2 * 0.5 = 100 and the height 50 * 2 * 0.5 = 50, measured from the scaled
  // position (3, 4).
  group->GetRect(&r);
  // The position goes through the parent's scale too.
  EXPECT_EQ(r, (base::Rect{3, 4, 103, 54}));
}

TEST_F(TransformTest, OriginIsSubtractedBeforeTheScale) {
  // With flags 3 and origin (8, 8), a group at (0, 0) draws its local point
  // (8, 8) at (0, 0); scaled by 2, (9, 8) lands at (2, 0).
  test::Screen screen(64, 64);
  Layer* layer = new Layer;
  screen.root()->AddChild(layer);
  layer->SetOrigin(8, 8, 0);
  base::Ref<graphics::Surface32> s = test::MakeSurface(1, 1, 0x00FFFFFF);
  PictureNode* at88 = new PictureNode(s.get(), nullptr, 0);
  PictureNode* at98 = new PictureNode(s.get(), nullptr, 0);
  at88->SetPos(Point{8, 8});
  at98->SetPos(Point{9, 8});
  layer->AddChild(at88);
  layer->AddChild(at98);
  screen.Frame();
  EXPECT_EQ(at88->NewRect(), (base::Rect{0, 0, 1, 1}));
  EXPECT_EQ(at98->NewRect(), (base::Rect{1, 0, 2, 1}));
  layer->SetScale(2, 2, 1);
  layer->OnMessage(kMsgInvalidate, 1, 0);
  screen.Frame();
  // (9 - 8) * 2 puts the left edge at 2. The picture stays one pixel wide: the scale moves its
  // position and not its size.
  EXPECT_EQ(at98->NewRect(), (base::Rect{2, 0, 3, 1}));
  EXPECT_EQ(test::PixelOf(screen.shadow(), 2, 0), 0x00FFFFFFu);
}

TEST_F(TransformTest, DrawingRestoresTheMatrixAndTheStack) {
  test::Screen screen(32, 32);
  Layer* outer = new Layer;
  Layer* inner = new Layer;
  screen.root()->AddChild(outer);
  outer->AddChild(inner);
  outer->SetPos(3.0f, 4.0f);
  outer->SetRotationA(0, 0, 1000);
  outer->SetTransformFlags(kApplyOrigin | kApplyScale | kApplyRotationA);
  inner->SetScale(2, 3, 1);
  base::Ref<graphics::Surface32> s = test::MakeSurface(4, 4, 0);
  inner->AddChild(new PictureNode(s.get(), nullptr, 0));
  screen.Frame();
  EXPECT_EQ(MatrixStackDepth(), 0);
  // This is an exact comparison, so undoing the rotation by arithmetic could fail on rounding; the
  // saved matrix itself has to come back.
  EXPECT_EQ(Context().current, Matrix4::Identity());
}

TEST_F(TransformTest, StackDeeperThanItsRoomStaysBalanced) {
  Matrix4 m = Matrix4::Identity();
  // Push number i carries an x translation of i. The two pushes beyond the room are counted but
  // not stored, so they need two pops of their own before the stored matrices come back.
  for (int i = 0; i < kMatrixStackSize + 2; ++i) {
    m.Translate(1, 0, 0);
    MatrixStackPush(m);
  }
  Matrix4 out = Matrix4::Identity();
  MatrixStackPop(out);  // past the room: unchanged
  MatrixStackPop(out);
  EXPECT_EQ(out, Matrix4::Identity());
  MatrixStackPop(out);  // the last one kept
  EXPECT_EQ(out.m[12], float(kMatrixStackSize));
  while (MatrixStackDepth() > 0) MatrixStackPop(out);
  MatrixStackPop(out);  // empty: nothing
  EXPECT_EQ(out.m[12], 1.0f);
}

TEST_F(TransformTest, HitTestThroughGroups) {
  GroupNode root;
  Layer* layer = new Layer;
  root.AddChild(layer);
  layer->SetPos(Point{100, 50});
  base::Ref<graphics::Surface32> s = test::MakeSurface(20, 10, 0);
  PictureNode* p = new PictureNode(s.get(), nullptr, 0);
  p->SetPos(Point{5, 5});
  layer->AddChild(p);
  // The picture covers x 105 to 124 and y 55 to 64 on the screen, with the right and bottom edges
  // left out, so 124 hits and 125 misses.
  const struct {
    Point at;
    uint32_t hit;
    Point after;  // a miss gives the point back; a hit leaves it in the hit group's frame
  } cases[] = {{{105, 55}, 1, {5, 5}},
               {{124, 64}, 1, {24, 14}},
               {{125, 55}, 0, {125, 55}},
               {{104, 55}, 0, {104, 55}}};
  for (const auto& c : cases) {
    Point pt = c.at;
    // Starting from 7 shows that a miss writes the flag too.
    uint32_t flag = 7;
    EXPECT_EQ(root.OnMessage(kMsgHitTest, reinterpret_cast<intptr_t>(&pt),
                             reinterpret_cast<intptr_t>(&flag)),
              c.hit);
    EXPECT_EQ(flag, c.hit);
    EXPECT_EQ(pt, c.after) << c.at.x << ", " << c.at.y;
  }
  layer->Hide();
  Point pt{110, 55};
  uint32_t flag = 0;
  EXPECT_EQ(root.OnMessage(kMsgHitTest, reinterpret_cast<intptr_t>(&pt),
                           reinterpret_cast<intptr_t>(&flag)),
            0u);
}

}  // namespace
}  // namespace vesqua::scene
