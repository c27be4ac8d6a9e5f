// What the picture commands share: pictures handed to the scene's nodes
// with the loader's reference, rule fields that hold a reference of their
// own, the repaint report, the slot checks and the screen's size.
#pragma once

#include <cstdint>
#include <string>

#include "base/ref.h"
#include "graphics/surface.h"

namespace vesqua::base {
class Archive;
}
namespace vesqua::scene {
class PictureNode;
}

namespace vesqua::game {

class GameCommand;

// Shows `picture` in `node` (its source area the whole picture), which then
// holds the loader's reference besides its own: scene::ReleaseNodeSurfaces
// lets both go. Null shows nothing.
void GiveNodePicture(scene::PictureNode* node, base::Ref<graphics::Surface> picture);
// Puts `rule` (null for none) in the node's rule field with a reference of
// its own, letting the field's old one go.
void SetNodeRule(scene::PictureNode* node, graphics::Surface* rule);
// Takes the rule field's reference out; the field is left empty.
base::Ref<graphics::Surface> TakeNodeRule(scene::PictureNode* node);
// The node's blit flags and level.
void SetNodeBlit(scene::PictureNode* node, uint32_t flags, int32_t level);
// Change bit 16: the node is repainted at the next drawn frame.
void ReportChanged(scene::PictureNode* node);

// The end of a fade out (level 0) or of a rule wipe out (a copy at 256
// with no rule) before a DELETE: the node is left empty.
void EndFadeOut(scene::PictureNode* node, bool through_rule);

// A new 32-bit surface of that size, unfilled; null when it cannot be made.
base::Ref<graphics::Surface> NewSurface(int32_t width, int32_t height);

// The screen's size: the screen root's, else the host's.
struct ScreenSize {
  int32_t width = 0;
  int32_t height = 0;
};
ScreenSize GameScreenSize();
// The store the scripts' pictures come from.
base::Archive* ScriptStore();

// FADE 3 to 6: a wipe through "rule1" to "rule4".
inline bool IsRuleFade(int32_t fade) {
  return fade >= 3 && fade <= 6;
}
// The rule picture of such a FADE from the system store (errors raised).
base::Ref<graphics::Surface> LoadRulePicture(int32_t fade);
// A picture the script names, from the script store into the picture
// history (errors raised).
base::Ref<graphics::Surface> LoadScriptPicture(const std::string& file);
// Its optional mask: `file` with "m" appended, null when missing.
base::Ref<graphics::Surface> LoadScriptMask(const std::string& file);

// FILE, which these commands require: else the script error
// "ファイル名を指定してください。".
std::string RequiredFile(GameCommand& c);
// Reads an index parameter and raises a script error naming `what` and
// the value when it lies outside 0..count-1.
int32_t CheckedIndex(GameCommand& c, const char* name, int32_t fallback, int32_t count,
                     const char* what);
// LAYER (default `fallback`), checked to lie in 0..23.
int32_t CheckedLayer(GameCommand& c, int32_t fallback);

// PIC COPY's MODE words, searched ignoring case, the first of each list
// deciding: the operation, the transparency row, and ALPHAMASK.
uint32_t PicModeFlags(const std::string& mode);

// Exactly `n` (1..4) values of a list parameter into `values`; false, the
// values untouched, when it is absent or holds another count.
bool ReadList(GameCommand& c, const char* name, int32_t* values, int n);

}  // namespace vesqua::game
