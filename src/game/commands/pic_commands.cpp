// The PIC command: the 32 picture banks loaded, made blank, filled, drawn
// into from another bank or the screen through a raster operation,
// emptied, and saved (a bank, the background or the screen) as BMP files.
#include <algorithm>
#include <string>

#include "base/utility.h"
#include "game/command_dispatch.h"
#include "game/context.h"
#include "game/detail/scene_pictures.h"
#include "game/game_command.h"
#include "game/game_path.h"
#include "game/game_scene.h"
#include "graphics/blit_params.h"
#include "platform/host_file.h"
#include "platform/text_codec.h"
#include "scene/picture_node.h"
#include "scene/screen_root.h"
#include "script/command_table.h"
#include "script/context.h"
#include "script/script_error.h"

namespace vesqua::game {
namespace {

using base::Ref;
using graphics::Surface;

// "0009" with the number when it names no bank (SAVE also takes -1 and -2,
// COPY's source -1).
int32_t CheckedBank(GameCommand& c, const char* name, int32_t fallback, int32_t lowest = 0) {
  const int32_t bank = c.GetParamIntDefault(name, fallback);
  if (bank < lowest || bank >= kPicBankCount) {
    c.Fail(script::ScriptMessageText(script::kMsgCgRange), bank);
  }
  return bank;
}

// The whole screen as it is drawn now: one frame passes first. The
// caller holds the picture; null without a screen.
Ref<Surface> CaptureScreen() {
  scene::ScreenRootBase* root = Context().screen_root;
  if (!root) return nullptr;
  root->SetSkipCounter(0);
  script::Host().WaitFrame();
  return base::AdoptRef(root->Capture());
}

// (x, y) to (x + w, y + h) from a list of four, else `whole`.
base::Rect AreaOr(GameCommand& c, const char* name, const base::Rect& whole) {
  int32_t a[4];
  if (!ReadList(c, name, a, 4)) return whole;
  const int64_t right = int64_t{a[0]} + a[2], bottom = int64_t{a[1]} + a[3];
  return {a[0], a[1], static_cast<int32_t>(std::clamp<int64_t>(right, INT32_MIN, INT32_MAX)),
          static_cast<int32_t>(std::clamp<int64_t>(bottom, INT32_MIN, INT32_MAX))};
}

// True when `word` occurs in `text` starting at a character's first byte.
bool HasWord(const std::string& text, std::string_view word) {
  for (size_t i = 0; i < text.size(); i += platform::Cp932CharLength(text, i)) {
    if (std::string_view(text).substr(i, word.size()) == word) return true;
  }
  return false;
}

}  // namespace

uint32_t PicModeFlags(const std::string& mode) {
  struct Word {
    const char* word;
    uint32_t flags;
  };
  // clang-format off
  static constexpr Word kOperations[] = {
      {"DESTALPHABLEND", graphics::kBlitDestAlphaBlend}, {"XOR", graphics::kBlitXor},
      {"SUB", graphics::kBlitSub}, {"ADD", graphics::kBlitAdd}, {"BLEND", graphics::kBlitBlend},
      {"OFFSET", graphics::kBlitOffset}};
  static constexpr Word kRows[] = {
      {"ALPHACOPY", graphics::kAlphaCopy}, {"ALPHASET", graphics::kAlphaSet},
      {"ALPHARESET", graphics::kAlphaReset}, {"ALPHAKEEP", graphics::kAlphaKeep}};
  // clang-format on
  const std::string upper = platform::FoldAsciiCase(mode);
  uint32_t flags = 0;
  for (const Word& w : kOperations) {
    if (HasWord(upper, w.word)) {
      flags |= w.flags;
      break;
    }
  }
  for (const Word& w : kRows) {
    if (HasWord(upper, w.word)) {
      flags |= w.flags;
      break;
    }
  }
  if (HasWord(upper, "ALPHAMASK")) flags |= graphics::kBlitSourceAlpha;
  return flags;
}

namespace {

script::ScriptCommand* PicLoad(GameCommand& c, GameScene& scene, script::ExprNode*) {
  const std::string file = RequiredFile(c);
  const int32_t bank = CheckedBank(c, "BANK", 0);
  scene.ReleasePicBank(bank);
  scene.banks[bank].image = LoadScriptPicture(file);
  scene.banks[bank].mask = LoadScriptMask(file);
  return c.NextCommand();
}

script::ScriptCommand* PicCreate(GameCommand& c, GameScene& scene, script::ExprNode*) {
  const int32_t bank = CheckedBank(c, "BANK", 0);
  const ScreenSize screen = GameScreenSize();
  int32_t size[2] = {screen.width, screen.height};
  ReadList(c, "SIZE", size, 2);
  Ref<Surface> image = NewSurface(size[0], size[1]);
  if (!image) c.Fail("PIC CREATE: 作成できない大きさです (%d x %d)", size[0], size[1]);
  image->Fill(nullptr, 0, 255);
  scene.ReleasePicBank(bank);
  scene.banks[bank].image = std::move(image);
  return c.NextCommand();
}

script::ScriptCommand* PicFill(GameCommand& c, GameScene& scene, script::ExprNode*) {
  Surface* image = scene.banks[CheckedBank(c, "BANK", 0)].image.get();
  if (!image) return c.NextCommand();
  const base::Rect& bounds = image->Bounds();
  const base::Rect area = AreaOr(c, "AREA", bounds);
  const base::Rect cut{std::max(area.left, bounds.left), std::max(area.top, bounds.top),
                       std::min(area.right, bounds.right), std::min(area.bottom, bounds.bottom)};
  int32_t rgb[3] = {0, 0, 0};
  ReadList(c, "COLOR", rgb, 3);
  for (int32_t& v : rgb) v = std::clamp(v, 0, 255);
  const uint32_t colour = uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | uint32_t(rgb[2]);
  const int32_t alpha = c.GetParamIntDefault("ALPHA", 255);
  if (cut.right > cut.left && cut.bottom > cut.top) {
    image->Fill(&cut, colour, static_cast<uint32_t>(alpha));
  }
  return c.NextCommand();
}

script::ScriptCommand* PicCopy(GameCommand& c, GameScene& scene, script::ExprNode*) {
  const int32_t bank = CheckedBank(c, "BANK", 0);
  const int32_t source_bank = CheckedBank(c, "SRCBANK", 0, -1);
  // Held across the frame a screen capture lets pass: another thread may
  // empty the bank meanwhile.
  const Ref<Surface> target = scene.banks[bank].image;
  const Ref<Surface> source = source_bank == -1 ? CaptureScreen() : scene.banks[source_bank].image;
  if (!target || !source) return c.NextCommand();
  int32_t pos[2] = {0, 0};
  ReadList(c, "POS", pos, 2);
  const base::Rect area = AreaOr(c, "SRCAREA", source->Bounds());
  const std::string mode = c.GetParamStringDup("MODE", "COPY").value_or("COPY");
  graphics::BlitParams params;
  params.flags = PicModeFlags(mode);
  params.level = static_cast<int16_t>(static_cast<uint32_t>(c.GetParamIntDefault("RATE", 0)) << 3);
  target->Blt(pos[0], pos[1], source.get(), &area, nullptr, &params);
  return c.NextCommand();
}

script::ScriptCommand* PicDelete(GameCommand& c, GameScene& scene, script::ExprNode*) {
  scene.ReleasePicBank(CheckedBank(c, "BANK", 0));
  return c.NextCommand();
}

// The longest folder part a SAVE path may have, in bytes.
constexpr size_t kMaxSaveFolder = 256;

// The output name's folders made and the picture written; a path that
// leaves the current folder is refused.
void SavePicture(GameCommand& c, Surface* picture, const std::string& file) {
  const std::string output = file + ".bmp";
  const std::string folder = FolderPart(output);
  GamePathFault fault = CheckGamePath(output);
  if (fault == GamePathFault::kNone && folder.size() > kMaxSaveFolder) {
    fault = GamePathFault::kFolder;
  }
  switch (fault) {
    case GamePathFault::kDrive: c.Fail("PIC SAVE: ドライブ文字が含まれています。");
    case GamePathFault::kFolder: c.Fail("PIC SAVE: 指定できないフォルダ名が含まれています。");
    case GamePathFault::kNone: break;
  }
  // The folders are made one by one below the current folder, an existing
  // one (in any ASCII case) reused.
  if ((!folder.empty() && !platform::CreateFolders(folder)) || !picture->SaveBmp(output.c_str())) {
    base::DebugPrintf("PIC SAVE: %s could not be written\n", output.c_str());
  }
}

script::ScriptCommand* PicSave(GameCommand& c, GameScene& scene, script::ExprNode*) {
  const int32_t bank = CheckedBank(c, "BANK", -1, -2);
  Ref<Surface> picture;
  if (bank == -1) {
    picture = CaptureScreen();
  } else if (bank == -2) {
    if (scene.Background()) picture = base::ShareRef(scene.Background()->Surface());
  } else {
    picture = scene.banks[bank].image;
  }
  std::string file;
  if (picture && c.GetParamString("FILE", &file)) SavePicture(c, picture.get(), file);
  return c.NextCommand();
}

constexpr GameCommandRow kCommandRows[] = {
    {"PIC LOAD", script::kCmdPic, 0, PicLoad},     {"PIC CREATE", script::kCmdPic, 1, PicCreate},
    {"PIC FILL", script::kCmdPic, 2, PicFill},     {"PIC COPY", script::kCmdPic, 3, PicCopy},
    {"PIC DELETE", script::kCmdPic, 4, PicDelete}, {"PIC SAVE", script::kCmdPic, 5, PicSave},
};

}  // namespace

CommandFamily PicFamily() {
  return {"PIC", kCommandRows, {}};
}

}  // namespace vesqua::game
