// FreeType behind the text layer: the library, the faces loaded from the
// files fontconfig names, each face at the sizes asked for, and the glyph
// cache of every face and size.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/glyphs.h"

namespace vesqua::platform::detail {

// How a glyph is rendered.
enum class GlyphKind : uint8_t {
  kGrey = 0,  // 256 levels of coverage
  kMono = 1,  // 0 or 255
};

// A rendered glyph: coverage 0..255, rows top first, placed relative to its
// cell's top-left corner.
struct GlyphImage {
  int32_t left = 0;  // from the cell's left edge (the pen position)
  int32_t top = 0;   // from the cell's top edge
  int32_t width = 0;
  int32_t height = 0;
  int32_t bearing_top = 0;  // the box top upward from the baseline
  int32_t advance = 0;
  std::vector<uint8_t> coverage;  // width x height
};

// The passes of a stamp combined over one box, as what to do row by row:
// first runs of pixels that one pass covers fully (what passes before it
// did there no longer shows), then the partly covered pixels, one item per
// pass that still shows, in pass order. Per pixel the run comes first and
// the partial items after it, as the passes would draw.
struct StampImage {
  struct Run {
    int16_t x;       // first column in the box
    int16_t length;  // pixels
    uint8_t pass;    // index into the stamp's passes
  };
  struct Partial {
    int16_t x;
    uint8_t pass;
    uint8_t coverage;  // 1..254
  };
  int32_t left = 0;  // box, relative to the drawing point
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<Run> runs;
  std::vector<Partial> partials;
  std::vector<uint32_t> run_start, partial_start;  // height + 1 offsets each
};

class LoadedFace;

// One face at one pixel size, with its glyph cache keyed by (code, kind)
// and (code, kind, stamp positions). Entries live until the cache is full,
// which empties it; pointers answered stay valid until the next call.
class SizedFace {
 public:
  SizedFace(std::shared_ptr<LoadedFace> face, FT_Size size, int32_t ppem);
  ~SizedFace();
  SizedFace(const SizedFace&) = delete;
  SizedFace& operator=(const SizedFace&) = delete;

  int32_t Ppem() const { return ppem_; }
  int32_t Ascent() const { return ascent_; }
  int32_t MaxAdvance() const { return max_advance_; }

  const GlyphImage& Glyph(uint32_t code, GlyphKind kind);
  const StampImage& Stamp(uint32_t code, GlyphKind kind, const GlyphStamp& stamp);
  void ClearCache() {
    glyphs_.clear();
    stamps_.clear();
  }

 private:
  struct StampKey {
    uint32_t code_kind;
    uint64_t offsets;
    bool operator==(const StampKey&) const = default;
  };
  struct StampKeyHash {
    size_t operator()(const StampKey& k) const {
      return std::hash<uint64_t>()(k.offsets * 0x9E3779B97F4A7C15ull ^ k.code_kind);
    }
  };

  GlyphImage Render(uint32_t code, GlyphKind kind);

  std::shared_ptr<LoadedFace> face_;
  FT_Size size_;
  int32_t ppem_;
  int32_t ascent_;
  int32_t max_advance_;
  std::unordered_map<uint32_t, std::unique_ptr<GlyphImage>> glyphs_;
  std::unordered_map<StampKey, std::unique_ptr<StampImage>, StampKeyHash> stamps_;
};

// FreeType, the face names resolved, the faces loaded and their sizes.
class FontLibrary {
 public:
  struct Handle;  // FT_Library and its render count, kept alive by every face

  // Null, with *error set, when FreeType cannot start.
  static std::shared_ptr<FontLibrary> Create(std::string* error);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // The face a name resolves to (CP932) at `ppem` pixels per em, shared by
  // every font of that face and size. Null, with *error set, when the name
  // finds no Japanese font or the file does not load.
  std::shared_ptr<SizedFace> Face(std::string_view name, int32_t ppem, std::string* error);

  // The library of the platform context, made on first use; null, with
  // *error set, when FreeType cannot start.
  static std::shared_ptr<FontLibrary> Current(std::string* error);

  // Glyphs rendered by FreeType since the library was made.
  uint64_t Renders() const;
  // Empties the glyph cache of every face and size.
  void ClearCaches();

 private:
  struct Lookup {
    std::shared_ptr<LoadedFace> face;  // null when the name failed
    std::string error;
  };
  // Finds and loads the face a name resolves to.
  Lookup Resolve(std::string_view name);

  explicit FontLibrary(std::shared_ptr<Handle> handle) : handle_(std::move(handle)) {}

  std::shared_ptr<Handle> handle_;
  std::map<std::string, Lookup> names_;  // face name -> the face it resolved to
  std::map<std::string, std::shared_ptr<LoadedFace>> files_;  // "path#index" -> face
  std::map<std::pair<LoadedFace*, int32_t>, std::shared_ptr<SizedFace>> sizes_;
};

}  // namespace vesqua::platform::detail
