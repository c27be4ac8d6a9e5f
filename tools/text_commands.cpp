// "text" commands: draw text through the engine's glyph drawing; compile
// message markup into text operations.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "base/ref.h"
#include "graphics/font.h"
#include "graphics/glyph_drawing.h"
#include "graphics/surface32.h"
#include "platform/text_codec.h"
#include "scene/gdi_font.h"
#include "scene/text_ops.h"
#include "script/context.h"
#include "script/script_command.h"
#include "script/script_error.h"
#include "script/text_script.h"
#include "tool.h"

namespace vesqua::tool {
namespace {

// A whole number in decimal or, with 0x, hexadecimal; false when the
// argument is not one.
bool ParseNumber(const std::string& text, long* value) {
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so an old value would make a
  // good number fail.
  errno = 0;
  *value = std::strtol(text.c_str(), &end, 0);
  return !text.empty() && *end == '\0' && errno == 0;
}

// The advance of a line drawn with cells of `cell` pixels.
int64_t LineWidth(const std::string& text, int64_t cell) {
  // A double-byte character takes a whole cell, a single-byte one half: with cells of 24, one
  // double-byte and two single-byte characters give 24 + 12 + 12 = 48.
  int64_t width = 0;
  for (size_t i = 0; i < text.size(); i += platform::Cp932CharLength(text, i))
    width += platform::Cp932CharLength(text, i) == 2 ? cell : cell / 2;
  return width;
}

int Draw(const std::vector<std::string>& args) {
  // White holds unless the optional sixth argument replaces it.
  long size = 0, flags = 0, color = 0xFFFFFF;
  if (!ParseNumber(args[1], &size) || !ParseNumber(args[2], &flags) ||
      (args.size() > 5 && !ParseNumber(args[5], &color))) {
    PrintError("vesqua-tool: SIZE, FLAGS and COLOUR are numbers");
    return 1;
  }
  // Pages are kept to what a screen could show.
  if (size > 1024 || size < -1024) {
    PrintError("vesqua-tool: SIZE must lie within -1024..1024");
    return 1;
  }
  platform::InitFonts();
  const std::string face = EngineText(args[0]), text = EngineText(args[3]);
  const int64_t cell = size > 0 ? size : 0;
  // For SIZE 24 and "ABC" the page is 36 + 4 = 40 wide and 24 + 3 = 27 high.
  const int64_t width = LineWidth(text, cell) + 4, height = cell + 3;
  // Tested while the width is still 64 bits wide, before Create gets it as int32_t. With cells of
  // 24, 682 double-byte characters still fit (16372 pixels) and 683 do not.
  if (width > 16384) {
    PrintError("vesqua-tool: the line is too long for one page");
    return 1;
  }

  // The renderer's font: Shift-JIS, greyscale, fixed pitch.
  platform::LogFont description;
  description.height = static_cast<int32_t>(size);
  description.char_set = 128;
  description.out_precision = 4;
  description.quality = 2;
  description.pitch_and_family = 0x31;
  description.SetFaceName(face);
  // The style keeps only a plain pointer to this font, so it has to live until DrawString is done.
  std::unique_ptr<platform::Font> font = graphics::CreateFontIndirect(description);

  graphics::Surface32 page;
  page.Create(static_cast<int32_t>(width), static_cast<int32_t>(height));
  page.Fill(nullptr, 0, 0);  // transparent
  graphics::TextStyle style;
  style.default_font = font.get();
  style.text_area = {0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
  style.flags = static_cast<uint32_t>(flags);
  style.cell_width = style.line_height = static_cast<int32_t>(size);
  // 0xRRGGBB as given, 0x00BBGGRR as the style holds it.
  const auto c = static_cast<uint32_t>(color);
  // Swaps the outer bytes: 0x112233 becomes 0x332211. Bits above the low 24 are dropped.
  style.text_color = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);

  // Declared outside the block below because the style points at both during DrawString, and End
  // still needs them afterwards.
  base::Ref<scene::GdiFont> gdi_font;
  graphics::FontDrawState state;
  if (style.flags & graphics::kTextAntialiased) {
    gdi_font = base::AdoptRef(new scene::GdiFont);
    gdi_font->SetFace(face.c_str(), static_cast<int32_t>(size));
    // Begin and End enclose the drawing and must be given the same state; without the antialiased
    // flag neither is called.
    gdi_font->Begin(&state, &page, 1);
    style.gdi_font = gdi_font.get();
    style.draw_state = &state;
  }
  graphics::DrawString(&page, &style, text.c_str());
  if (gdi_font) gdi_font->End(&state);

  if (!SavePng(page, EngineText(args[4]))) {
    PrintError("vesqua-tool: cannot write '" + EngineText(args[4]) + "'");
    return 1;
  }
  return 0;
}

// One operation as "tag value": characters in hex, a voice as its name.
void PrintOp(const scene::TextOp& op) {
  if (op.tag == scene::kTextOpChar) {
    std::printf("1 0x%x\n", static_cast<unsigned>(op.value));
  } else if (op.tag == scene::kTextOpVoice) {
    // The name is held in the engine's encoding and converted for output.
    std::printf("7 %s\n", platform::Cp932ToUtf8(op.VoiceName()).c_str());
  } else {
    std::printf("%u %lld\n", op.tag, static_cast<long long>(op.value));
  }
}

// Sets the variables on one command record, compiles the markup against that record and prints the
// operations. A malformed variable gives 2, a script error 1.
int CompileOps(const std::vector<std::string>& args) {
  script::TextScript script;
  script::ScriptCommand record(&script, 0);
  // args[0] is the markup; the variables follow it.
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string item = EngineText(args[i]);
    const size_t eq = item.find('=');
    // Only the first '=' splits, so "A=b=c" has the value "b=c" and "A=" an empty one. "=b" has no
    // name and is refused.
    if (eq == std::string::npos || eq == 0) {
      PrintError("vesqua-tool: variables are given as NAME=VALUE");
      return 2;
    }
    record.SetStringVariable(platform::FoldAsciiCase(item.substr(0, eq)), item.c_str() + eq + 1);
  }
  scene::TextOpArray ops;
  try {
    scene::CompileMessageText(&record, &ops, EngineText(args[0]));
  } catch (const script::ScriptError2& e) {
    PrintError(e.message);
    return 1;
  }
  // The array is walked without a count: kTextOpEnd has to close it, and is printed before the
  // loop returns.
  for (const scene::TextOp* op = ops.Ops();; ++op) {
    PrintOp(*op);
    if (op->tag == scene::kTextOpEnd) return 0;
  }
}

// Forgets the variables however the command ends.
int Ops(const std::vector<std::string>& args) {
  return RunThenReset([&] { return CompileOps(args); }, [] { script::Context().Reset(); });
}

// The upper limit of 64 for "ops" is the markup and up to 63 variables.
const Command kTextCommands[] = {
    {"text", "draw", "FACE SIZE FLAGS TEXT OUT.png [COLOUR]",
     "draws TEXT in one line at (0, 0) on a transparent 32-bit page with the face at cell "
     "height SIZE under the style FLAGS (1 bold, 2 shadow, 4 outline, 8 outline only, "
     "0x8000 antialiased through the oversampling font) in COLOUR (0xRRGGBB, white when "
     "not given; shadow and outline black) and writes the page as an RGBA PNG "
     "(alpha = 255 - the transparency byte)",
     5, 6, Draw},
    {"text", "ops", "TEXT [NAME=VALUE...]",
     "compiles the message markup TEXT with those string variables (\"@\" names global) and "
     "prints one text operation a line, \"tag value\": characters in hex, a voice as its "
     "name, the end as \"0 0\"; a missing variable prints its error and exits 1",
     1, 64, Ops},
};

}  // namespace

std::span<const Command> TextCommands() {
  return kTextCommands;
}

}  // namespace vesqua::tool
