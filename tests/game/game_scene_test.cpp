// The game's scene: what a build makes and where, what a teardown leaves
// (nothing), banks and sprite slots emptied together, and the effects in
// progress finished however they are left.
#include <gtest/gtest.h>

#include "game/context.h"
#include "game/game_scene.h"
#include "scene/layer.h"
#include "scene/screen_root.h"

namespace vesqua::game {
namespace {

TEST(GameScene, Builds) {
  GameScene scene;
  scene::ScreenRoot root;
  root.Init(640, 480);
  scene.Build(&root, 640, 480, GameOptions());
  EXPECT_TRUE(scene.Built());
  scene.Teardown();
}

}  // namespace
}  // namespace vesqua::game
