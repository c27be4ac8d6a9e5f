// The engine's text layer: face names resolved through fontconfig to
// Japanese font files, fonts rendered by FreeType, and text drawn into
// 8- and 32-bit pixel rows the way the game's text code expects of GDI.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vesqua::platform {

// Loads fontconfig's configuration and font list. The engine calls it once
// at start-up on the main stack, so that no script fiber pays for (or runs
// out of stack in) the first font lookup; later calls do nothing. False when
// fontconfig cannot start.
bool InitFonts();

// A font file on the host.
struct FontFile {
  std::string path;    // host path (UTF-8)
  int index = 0;       // face index inside the file (font collections)
  std::string family;  // the family fontconfig matched (UTF-8)
};

// Resolves a face name (CP932, e.g. "ＭＳ ゴシック") to the font file
// fontconfig picks for it asked with lang=ja, so that the Japanese names
// the games use land on Japanese fonts rather than a Latin default. The
// match must hold Japanese glyphs (U+3042): when it does not, or nothing
// matches, answers nullopt and sets *error (when given) to a CP932 message
// naming the face. Calls InitFonts when it has not run yet.
std::optional<FontFile> FindFontFile(std::string_view face, std::string* error = nullptr);

// The Unicode code point of a CP932 character code: a byte (below 256), or
// lead byte x 256 + trail byte. 0 for bytes and pairs CP932 leaves
// undefined (a lone lead byte, a pair without a valid trail byte), which
// draw nothing. Built once from glibc's "CP932" converter.
char32_t Cp932CodeToUnicode(uint32_t code);

// A font description in the fields of the Windows LOGFONTA record. Only the
// face, the height and the quality decide how text looks: weight, italic,
// width and the rest are kept for their callers but not applied (bold text
// is drawn by the callers as the glyph at two positions).
struct LogFont {
  int32_t height = 0;  // cell height in pixels; 0, negative or too large draws nothing
  int32_t width = 0;
  int32_t escapement = 0;
  int32_t orientation = 0;
  int32_t weight = 400;
  uint8_t italic = 0;
  uint8_t underline = 0;
  uint8_t strike_out = 0;
  uint8_t char_set = 1;
  uint8_t out_precision = 0;
  uint8_t clip_precision = 0;
  // 2 (and 4 to 6) blend greyscale coverage; 0, 1 and 3 draw binary pixels.
  uint8_t quality = 0;
  uint8_t pitch_and_family = 0;
  char face_name[32] = {};  // CP932, NUL-terminated

  // Copies a face name, cut to 31 bytes on a character boundary.
  void SetFaceName(std::string_view face);
};

// Fonts taller than this draw nothing (a script-given size must not make
// glyph bitmaps of any size).
inline constexpr int32_t kMaxFontHeight = 2048;

// A picture the text layer draws into: 8-bit (one index per pixel, the grey
// ramp) or 32-bit (blue, green, red, T = 255 - alpha).
struct PixelTarget {
  uint8_t* origin = nullptr;  // pixel (0, 0), the top-left one
  ptrdiff_t stride = 0;       // signed bytes from row y to row y + 1
  int32_t width = 0;
  int32_t height = 0;
  int bits = 32;  // 8 or 32
};

// Left and top inside, right and bottom outside.
struct PixelRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

struct TextMetrics {
  int32_t height = 0;   // the cell height n
  int32_t ascent = 0;   // round(the face's ascender x n / units per em)
  int32_t descent = 0;  // height - ascent
  int32_t max_char_width = 0;
};

// The metrics of a glyph as the greyscale glyph query reports them.
struct GlyphMetrics {
  uint32_t black_box_x = 0;  // width of the inked box (0 for a blank glyph)
  uint32_t black_box_y = 0;  // its height
  int32_t origin_x = 0;      // box left, from the pen position
  int32_t origin_y = 0;      // box top, upward from the baseline
  int16_t cell_inc_x = 0;    // the advance
  int16_t cell_inc_y = 0;
};

inline constexpr uint32_t kGlyphError = 0xFFFFFFFFu;

// One character drawn at several positions in up to three passes, each pass
// in its own colour (0x00BBGGRR). A pass's positions are offsets from the
// drawing point within the grid dx -1..3, dy -1..2, one bit each.
struct GlyphStamp {
  static constexpr int kMaxPasses = 3;
  static constexpr int kMinDx = -1, kMaxDx = 3, kMinDy = -1, kMaxDy = 2;
  static constexpr int kGridWidth = kMaxDx - kMinDx + 1;

  static constexpr uint32_t Offset(int dx, int dy) {
    return 1u << ((dy - kMinDy) * kGridWidth + (dx - kMinDx));
  }

  struct Pass {
    uint32_t color = 0;
    uint32_t offsets = 0;  // Offset bits
  };
  Pass passes[kMaxPasses];
  int count = 0;

  // Appends a pass (no more than kMaxPasses; a pass without offsets is
  // dropped).
  void Add(uint32_t color, uint32_t offsets);
};

// A font: a face at one cell height and quality. Made by CreateFont; main
// thread only. The text-out contract every implementation keeps:
// - a character's cell has its top-left corner at the drawing point (x, y),
//   the baseline at y + ascent, and it is clipped to the picture;
// - on a 32-bit picture a greyscale font blends its coverage c over the old
//   colour, rgb = (c x colour + (255 - c) x old) / 255, and sets T = 0
//   wherever c > 0; a binary font writes the colour with T = 0 where it
//   inks. Text that left T alone would vanish on the transparent pages the
//   engine blits with source alpha;
// - on an 8-bit picture the glyph is binary, writing the grey level of the
//   colour ((r + g + b) / 3) as the index;
// - the positions of one pass blend their combined coverage once,
//   255 - (255 - c1)(255 - c2).../255^(k-1), so the many positions of bold,
//   shadowed and outlined text cost one blend per pass (binary fonts give
//   exactly what drawing each position would); the passes blend in order;
// - codes CP932 leaves undefined, and characters the face lacks, draw
//   nothing.
class Font {
 public:
  virtual ~Font() = default;

  virtual const LogFont& Description() const = 0;
  virtual TextMetrics Metrics() const = 0;
  // The advance of a character (n for double-byte, n / 2 for single-byte
  // characters of the fixed-pitch faces); 0 for one that draws nothing.
  virtual int32_t Advance(uint32_t code) const = 0;
  // Draws one character (a byte, or lead x 256 + trail) at every position
  // of `stamp` relative to (x, y).
  virtual void DrawStamp(const PixelTarget& target, int32_t x, int32_t y, uint32_t code,
                         const GlyphStamp& stamp) const = 0;
  // The greyscale glyph query: 65 levels (0..64), rows top first, each
  // padded to a multiple of 4 bytes, black_box_y rows. Answers the bytes
  // the glyph needs; with `buffer` null (or `size` too small) only the
  // size and *metrics are given. kGlyphError for a code that draws nothing
  // in a font that cannot draw at all (a height out of range).
  virtual uint32_t GrayGlyph(uint32_t code, GlyphMetrics* metrics, uint8_t* buffer,
                             uint32_t size) const = 0;
};

// Makes a font for a description: the face is resolved as FindFontFile
// does. Null, with *error (when given) set to the CP932 message naming the
// face, when no Japanese font is found or the file cannot be loaded.
std::unique_ptr<Font> CreateFont(const LogFont& description, std::string* error = nullptr);

// Glyphs FreeType has rendered since the platform context was last reset:
// the misses of the glyph cache, for tests and benchmarks.
uint64_t GlyphRenders();

// Empties every glyph cache (faces stay loaded), for measuring cold drawing.
void ClearGlyphCaches();

// Moves the pixels of `scroll` (the whole picture when null) by (dx, dy),
// writing only inside `clip` (the whole picture when null) and the picture,
// whole pixels (all of their bytes) at a time. What the move uncovers keeps
// its old pixels.
void ScrollPixels(const PixelTarget& target, int32_t dx, int32_t dy, const PixelRect* scroll,
                  const PixelRect* clip);

}  // namespace vesqua::platform
