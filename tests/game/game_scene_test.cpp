// The game's scene: what a build makes and where, what a teardown leaves
// (nothing: every picture's count back), banks and sprite slots emptied
// together, and the effects in progress finished however they are left.
#include "game/game_scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/ref.h"
#include "game/command_dispatch.h"
#include "game/context.h"
#include "game/game_command.h"
#include "game/game_script.h"
#include "game/scene_effect.h"
#include "game_harness.h"
#include "game_test_support.h"
#include "graphics/blit_params.h"
#include "graphics/surface32.h"
#include "scene/anim_picture_node.h"
#include "scene/layer.h"
#include "scene/message_window.h"
#include "scene/node_messages.h"
#include "scene/picture_node.h"
#include "scene/screen_root.h"
#include "scene/surface_picture_node.h"
#include "script/command_table.h"
#include "script/context.h"
#include "script/script_text.h"
#include "script/script_thread.h"

namespace vesqua::game {
namespace {

base::Ref<graphics::Surface> Picture(int32_t w, int32_t h) {
  // AdoptRef takes over the reference that creation gives, so a new picture stands at 1. The later
  // checks for a count of 1 mean that nobody but the test still holds it.
  base::Ref<graphics::Surface> s = base::AdoptRef(graphics::CreateSurface(32));
  s->Create(w, h);
  return s;
}

uint32_t Count(scene::SceneNode* node) {
  uint32_t count = 0;
  // The message carries the counter's address and each node reached adds itself, the starting node
  // included. An empty layer therefore counts 1, and the counter must start at 0.
  node->OnMessage(scene::kMsgCount, reinterpret_cast<intptr_t>(&count), 0);
  return count;
}

// Gives the node's place among the direct children, counted from 0. Deeper nodes are not searched
// and give -1, as a stranger does.
int IndexIn(scene::GroupNode* parent, scene::SceneNode* node) {
  int i = 0;
  for (scene::SceneNode* n = parent->FirstChild(); n; n = n->NextSibling(), ++i) {
    if (n == node) return i;
  }
  return -1;
}

class GameSceneTest : public ::testing::Test {
 protected:
  void SetUp() override { screen_.Init(640, 480); }
  // Declared before scene_, so it is destroyed after it: the tree's root is still there while the
  // scene goes.
  scene::ScreenRoot screen_;
  GameScene scene_;
};

TEST_F(GameSceneTest, ABuildMakesTheLayersThePicturesAndTheirPlaces) {
  GameOptions options;
  options.bg_layer = 3;
  options.chara_layer = 5;
  scene_.Build(&screen_, 640, 480, options);
  // The screen, the game root, 24 layers, the overlay layer, two overlays, the background and four
  // character pictures come to 34 nodes.
  EXPECT_EQ(Count(&screen_), 1u + 1 + 24 + 1 + 2 + 1 + 4);
  EXPECT_EQ(IndexIn(&screen_, scene_.GameRoot()), 0);
  EXPECT_EQ(IndexIn(&screen_, scene_.OverlayLayer()), 1);
  for (int n = 0; n < kLayerCount; ++n) EXPECT_EQ(IndexIn(scene_.GameRoot(), scene_.LayerAt(n)), n);
  // Layers run from 0 to 23. The first number past the end gives null, and nothing is raised.
  EXPECT_EQ(scene_.LayerAt(24), nullptr);
  EXPECT_EQ(scene_.Background()->Parent(), scene_.LayerAt(3));
  EXPECT_EQ(scene_.Background()->Params().flags, graphics::kBlitCopy);
  for (const CharaSlot& slot : scene_.chara) {
    EXPECT_EQ(slot.picture->Parent(), scene_.LayerAt(5));
    EXPECT_EQ(slot.picture->Params().flags, graphics::kBlitSourceAlpha);
    EXPECT_EQ(slot.layer, 5);
    EXPECT_EQ(slot.face, nullptr);
  }
  // Black first, then white: full-screen, opaque, hidden, blended at 0.
  EXPECT_EQ(IndexIn(scene_.OverlayLayer(), scene_.BlackOverlay()), 0);
  EXPECT_EQ(IndexIn(scene_.OverlayLayer(), scene_.WhiteOverlay()), 1);
  const std::pair<scene::SurfacePictureNode*, uint32_t> overlays[] = {
      {scene_.BlackOverlay(), 0x00000000u}, {scene_.WhiteOverlay(), 0x00FFFFFFu}};
  for (const auto& [overlay, pixel] : overlays) {
    EXPECT_FALSE(overlay->Visible());
    EXPECT_EQ(overlay->Params().flags, graphics::kBlitBlend);
    EXPECT_EQ(overlay->Params().level, 0);
    graphics::Surface32* own = overlay->OwnSurface();
    EXPECT_EQ(own->Width(), 640);
    EXPECT_EQ(own->Height(), 480);
    // Two opposite corners stand for the whole picture. A fill that stopped short of the full 640
    // x 480 would miss the second one.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{639, 479}}) {
      EXPECT_EQ(*reinterpret_cast<const uint32_t*>(own->PixelAt(x, y)), pixel);
    }
  }
  // Layers out of range take the defaults.
  options.bg_layer = -1;
  options.chara_layer = 24;
  // This builds again with no teardown in between. The unchanged count shows that the earlier
  // nodes were cleared away and not added to. Out of range, -1 falls back to layer 0 and 24 to
  // layer 22.
  scene_.Build(&screen_, 640, 480, options);
  EXPECT_EQ(Count(&screen_), 1u + 1 + 24 + 1 + 2 + 1 + 4);
  EXPECT_EQ(scene_.Background()->Parent(), scene_.LayerAt(0));
  EXPECT_EQ(scene_.chara[0].picture->Parent(), scene_.LayerAt(22));
}

TEST_F(GameSceneTest, ATeardownLeavesNothing) {
  scene_.Build(&screen_, 640, 480, GameOptions());
  base::Ref<graphics::Surface> bg = Picture(8, 8), chara = Picture(8, 8), rule = Picture(8, 8);
  base::Ref<graphics::Surface> image = Picture(8, 8), mask = Picture(8, 8);
  // BG and CHARA pictures get the loader's reference with them.
  bg->AddRef();
  scene_.Background()->SetSurface(bg.get());
  chara->AddRef();
  rule->AddRef();
  scene_.chara[1].picture->SetSurface(chara.get());
  scene_.chara[1].picture->Params().flags = graphics::kBlitRule;
  // The rule picture sits in the blit parameters as a bare pointer, with a reference of its own
  // taken above. The teardown has to give that up along with the character's picture.
  scene_.chara[1].picture->Params().rule = rule.get();
  scene_.banks[4] = PicBank{image, mask};
  auto* sprite = new scene::AnimPictureNode(image.get(), nullptr, 0);
  scene_.LayerAt(10)->AddChild(sprite);
  scene_.sprites[7].node = sprite;
  // Gives the slot some memory, so that the capacity check after the teardown has something to
  // prove.
  scene_.sprites[7].frames.resize(16);
  auto* window = new scene::MessageWindow(64, 32, 4, 4, 4, 4, false);
  scene_.LayerAt(23)->AddChild(window);
  scene_.windows[2] = window;
  scene_.current_window = 2;
  scene_.sound_banks[0].kind = script::kCmdBgm;

  scene_.Teardown();
  EXPECT_EQ(screen_.FirstChild(), nullptr);
  // A count above 1 would be a reference that the teardown forgot, and one below 1 a reference
  // given up twice.
  for (const auto* s : {&bg, &chara, &rule, &image, &mask}) EXPECT_EQ((*s)->RefCount(), 1);
  EXPECT_FALSE(scene_.Built());
  EXPECT_EQ(scene_.sprites[7].node, nullptr);
  // Capacity, not size: the teardown must give the memory back, and clear() alone would not
  // promise that.
  EXPECT_EQ(scene_.sprites[7].frames.capacity(), 0u);
  EXPECT_FALSE(scene_.banks[4].image);
  EXPECT_EQ(scene_.windows[2], nullptr);
  EXPECT_EQ(scene_.current_window, 0);
  // An empty sound bank is marked by -1, not by 0.
  EXPECT_EQ(scene_.sound_banks[0].kind, -1);
  EXPECT_EQ(scene_.chat_store, nullptr);
}

TEST_F(GameSceneTest, ABankTakesTheSpritesThatShowItAlong) {
  scene_.Build(&screen_, 640, 480, GameOptions());
  base::Ref<graphics::Surface> a = Picture(4, 4), b = Picture(4, 4);
  scene_.banks[1] = PicBank{a, Picture(4, 4)};
  scene_.banks[2] = PicBank{b, nullptr};
  // Slots 3 and 9 show the picture of bank 1 and slot 5 that of bank 2, so releasing bank 1 must
  // pick out two of the three.
  for (auto [slot, picture] : {std::pair{3, a.get()}, {9, a.get()}, {5, b.get()}}) {
    scene_.sprites[slot].node = new scene::PictureNode(picture, nullptr, 0);
    scene_.LayerAt(1)->AddChild(scene_.sprites[slot].node);
    scene_.sprites[slot].frames.resize(2);
    scene_.sprites[slot].frame_count = 2;
  }
  // The answer 1 means that the number was in range. It does not say that the bank held anything,
  // as the second release below shows.
  EXPECT_EQ(scene_.ReleasePicBank(1), 1);
  for (int slot : {3, 9}) {
    EXPECT_EQ(scene_.sprites[slot].node, nullptr);
    EXPECT_TRUE(scene_.sprites[slot].frames.empty());
    EXPECT_EQ(scene_.sprites[slot].frame_count, 0);
  }
  EXPECT_NE(scene_.sprites[5].node, nullptr);
  EXPECT_FALSE(scene_.banks[1].image);
  EXPECT_FALSE(scene_.banks[1].mask);
  // The bank and both sprites have let go of the picture, and just the test's own reference is
  // left.
  EXPECT_EQ(a->RefCount(), 1);
  // An empty bank leaves every sprite alone; an empty slot is harmless.
  EXPECT_EQ(scene_.ReleasePicBank(1), 1);
  EXPECT_EQ(scene_.ReleaseSpriteSlot(200), 1);
  // 32 is one past the last bank and -1 lies below the first slot. Both answer 0 and change
  // nothing.
  EXPECT_EQ(scene_.ReleasePicBank(32), 0);
  EXPECT_EQ(scene_.ReleaseSpriteSlot(-1), 0);
  EXPECT_NE(scene_.sprites[5].node, nullptr);
  // The layer itself and the sprite of slot 5.
  EXPECT_EQ(Count(scene_.LayerAt(1)), 2u);
}

// An effect that made a node of its own: Finish puts its end state (the
// node shown), the effect's end releases the node.
class NodeEffect : public SceneEffect {
 public:
  NodeEffect(scene::Layer* layer, std::vector<std::string>* log)
      : node_(new scene::PictureNode(nullptr, nullptr, 0)), log_(log) {
    node_->Hide();
    // The node hangs in the layer's tree while the effect keeps a bare pointer to it. The effect
    // must therefore end while the tree still stands, or its Release would touch a node already
    // gone.
    layer->AddChild(node_);
  }
  ~NodeEffect() override {
    // Both steps write to the log, so a test can see that the end state was put before the effect
    // went away, and that neither happened twice.
    log_->push_back("deleted");
    node_->Release();
  }
  void Finish() override {
    log_->push_back("finished");
    node_->Show();
  }

 private:
  scene::PictureNode* node_;
  std::vector<std::string>* log_;
};

TEST_F(GameSceneTest, AnEffectIsFinishedOnceHoweverItsCommandIsLeft) {
  scene_.Build(&screen_, 640, 480, GameOptions());
  scene::Layer* layer = scene_.LayerAt(0);
  std::vector<std::string> log;
  {
    // The effect itself goes into the scene's list, and the guard just finds it there. That is why
    // Get answers null once the effect is finished, by whichever side.
    EffectGuard guard(scene_.effects, std::make_unique<NodeEffect>(layer, &log));
    EXPECT_NE(guard.Get<NodeEffect>(), nullptr);
    guard.Finish();
    EXPECT_EQ(guard.Get<NodeEffect>(), nullptr);
  }
  // The guard has left its scope by now. Two entries, not four, show that its destructor does
  // nothing after an explicit Finish.
  EXPECT_EQ(log, (std::vector<std::string>{"finished", "deleted"}));
  log.clear();
  try {
    EffectGuard guard(scene_.effects, std::make_unique<NodeEffect>(layer, &log));
    // Leaving by an exception runs the guard's destructor, and that alone must finish the effect
    // here.
    throw std::runtime_error("a request");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(log, (std::vector<std::string>{"finished", "deleted"}));
  // The teardown finishes what is left, newest first; the guards of the
  // commands that held them find them gone.
  log.clear();
  {
    EffectGuard first(scene_.effects, std::make_unique<NodeEffect>(layer, &log));
    EffectGuard second(scene_.effects, std::make_unique<NodeEffect>(layer, &log));
    EXPECT_EQ(scene_.effects.Size(), 2u);
    // Both guards are still alive here. They go out of scope after the scene has emptied the list
    // and must not finish anything again.
    scene_.Teardown();
  }
  // Each effect is finished and deleted before the next one is touched. The guards add no entries
  // of their own.
  EXPECT_EQ(log, (std::vector<std::string>{"finished", "deleted", "finished", "deleted"}));
  EXPECT_EQ(screen_.FirstChild(), nullptr);
}

// A thread that starts an effect and waits with it for ever.
script::ScriptCommand* EffectThenWait(GameCommand&, GameScene& scene, script::ExprNode*) {
  EffectGuard guard(scene.effects, std::make_unique<NodeEffect>(scene.LayerAt(2), &test::SpyLog()));
  // The loop has no way out but an exception from WaitFrame. The guard's destructor then runs
  // during the unwinding, which the test below counts on.
  for (;;) script::Host().WaitFrame();
}
script::ScriptCommand* StartThread(GameCommand& c, GameScene&, script::ExprNode*) {
  auto* thread = new GameScript;
  thread->SetDepth(1);
  thread->Compile("SYSTEM HELP\n", "thread.txt");
  // EXPECT and not ASSERT: a failed ASSERT returns without a value, which a function that returns
  // a command cannot do.
  EXPECT_TRUE(script::StartScriptThread(thread, nullptr));
  return c.NextCommand();
}

TEST(GameSceneRun, ADroppedThreadsEffectIsFinishedWithTheScene) {
  // Declared before the dispatch, and the dispatch before the harness. They are destroyed in
  // reverse, so the table is still there while the harness takes down a thread that is waiting
  // inside one of these commands.
  const GameCommandRow rows[] = {{"SYSTEM HELP", script::kCmdSystem, 12, EffectThenWait},
                                 {"SYSTEM STATUS", script::kCmdSystem, 4, StartThread}};
  std::unique_ptr<CommandDispatch> dispatch = test::SpyDispatch({{"SPIES", rows, {}}});
  vesqua::test::GameHarness harness;
  Context().dispatch = dispatch.get();
  // The log is shared by the whole test program, so entries of earlier tests are cleared first.
  test::SpyLog().clear();
  // The thread has no name: the run's end does not wait for it.
  harness.Write("script/_start.txt", "SYSTEM STATUS\nREFRESH\nREFRESH\n");
  EXPECT_EQ(harness.Run(), 0);
  // The thread has not returned from its command yet, so these entries come from the scene's
  // teardown and not from the guard.
  EXPECT_EQ(test::SpyLog(), (std::vector<std::string>{"finished", "deleted"}));
  EXPECT_EQ(harness.Screen()->FirstChild(), nullptr);
  // The next run drops the thread: it unwinds past its guard, which
  // finds its effect gone.
  harness.Write("script/_start.txt", "%@A := 1\n");
  EXPECT_EQ(harness.Run(), 0);
  // Still two entries: the guard that unwinds in this second run finds nothing to finish.
  EXPECT_EQ(test::SpyLog().size(), 2u);
}

}  // namespace
}  // namespace vesqua::game
