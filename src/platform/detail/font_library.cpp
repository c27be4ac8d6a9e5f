// FreeType faces, sizes and the glyph cache.
#include "platform/detail/font_library.h"

#include <algorithm>
#include <cstring>

#include "platform/context.h"

namespace vesqua::platform::detail {
namespace {

// A full cache is emptied rather than grown: a game shows a few thousand
// different characters at most, so this bounds memory without an LRU.
constexpr size_t kMaxCachedEntries = 8192;

// Inclusive: binary glyphs of 32 pixels per em are hinted, those of 33 are not.
constexpr int32_t kMaxHintedPpem = 32;

// Combined coverage of two inks over one pixel: 255 - (255 - a)(255 - b) / 255.
inline uint8_t Combine(uint8_t a, uint8_t b) {
  // 0 leaves the other value as it is and 255 stays 255. 128 with 128 gives 255 - 16129 / 255 =
  // 192. The division rounds down, so two strong values can become solid: 240 with 240 gives 255.
  return static_cast<uint8_t>(255 - (255 - a) * (255 - b) / 255);
}

// The combined coverage of every pass over the union of its positions.
void BuildStamp(const GlyphImage& glyph, const GlyphStamp& stamp, StampImage* s) {
  // The start tables hold one entry more than there are rows, so a stamp without ink has a single
  // 0 in each.
  if (glyph.width <= 0 || glyph.height <= 0 || stamp.count <= 0) {
    s->run_start.assign(1, 0);
    s->partial_start.assign(1, 0);
    return;
  }
  // The bounds start inside out, so the first offset found sets both ends.
  int min_dx = GlyphStamp::kMaxDx, max_dx = GlyphStamp::kMinDx;
  int min_dy = GlyphStamp::kMaxDy, max_dy = GlyphStamp::kMinDy;
  auto each_offset = [&stamp](int p, auto&& f) {
    for (int dy = GlyphStamp::kMinDy; dy <= GlyphStamp::kMaxDy; ++dy) {
      for (int dx = GlyphStamp::kMinDx; dx <= GlyphStamp::kMaxDx; ++dx) {
        if (stamp.passes[p].offsets & GlyphStamp::Offset(dx, dy)) f(dx, dy);
      }
    }
  };
  for (int p = 0; p < stamp.count; ++p) {
    each_offset(p, [&](int dx, int dy) {
      min_dx = std::min(min_dx, dx), max_dx = std::max(max_dx, dx);
      min_dy = std::min(min_dy, dy), max_dy = std::max(max_dy, dy);
    });
  }
  // The box grows by the spread of the offsets: a glyph 10 wide stamped at dx 0 and 1 becomes 11
  // wide, with its left edge unmoved.
  s->left = glyph.left + min_dx;
  s->top = glyph.top + min_dy;
  s->width = glyph.width + max_dx - min_dx;
  s->height = glyph.height + max_dy - min_dy;
  const int passes = stamp.count;
  // The passes are interleaved: pass p of pixel (x, y) is at (y * width + x) * passes + p, so the
  // scan below finds all passes of a pixel side by side.
  std::vector<uint8_t> masks(static_cast<size_t>(s->width) * s->height * passes, 0);
  for (int p = 0; p < passes; ++p) {
    each_offset(p, [&](int dx, int dy) {
      for (int32_t gy = 0; gy < glyph.height; ++gy) {
        const uint8_t* in = &glyph.coverage[static_cast<size_t>(gy) * glyph.width];
        const size_t row = static_cast<size_t>(gy + dy - min_dy) * s->width;
        uint8_t* out = &masks[(row + (dx - min_dx)) * passes + p];
        for (int32_t gx = 0; gx < glyph.width; ++gx, out += passes) {
          if (in[gx]) *out = Combine(*out, in[gx]);
        }
      }
    });
  }
  for (int32_t y = 0; y < s->height; ++y) {
    // The runs of row y go from run_start[y] up to run_start[y + 1], and the partials likewise.
    // The tables are appended to, so the stamp passed in must be new.
    s->run_start.push_back(static_cast<uint32_t>(s->runs.size()));
    s->partial_start.push_back(static_cast<uint32_t>(s->partials.size()));
    for (int32_t x = 0; x < s->width; ++x) {
      const uint8_t* m = &masks[(static_cast<size_t>(y) * s->width + x) * passes];
      int first = 0;
      // Finds the last solid pass, which hides the ones before it. Coverages 255, 255, 40 give a
      // run of pass 1 and a partial of pass 2; pass 0 is dropped.
      for (int p = 0; p < passes; ++p) {
        if (m[p] == 255) first = p;
      }
      if (m[first] == 255) {
        // Null until this row has a run of its own, so that a run of the row above is not
        // lengthened.
        StampImage::Run* last = s->runs.size() > s->run_start.back() ? &s->runs.back() : nullptr;
        if (last && last->pass == first && last->x + last->length == x) {
          ++last->length;
        } else {
          s->runs.push_back({static_cast<int16_t>(x), 1, static_cast<uint8_t>(first)});
        }
        ++first;
      }
      // Partials are stored by x and then by rising pass, the order in which they have to be
      // blended over the solid pixel.
      for (int p = first; p < passes; ++p) {
        if (m[p]) s->partials.push_back({static_cast<int16_t>(x), static_cast<uint8_t>(p), m[p]});
      }
    }
  }
  // Closes the last row, which has no following row to mark its end.
  s->run_start.push_back(static_cast<uint32_t>(s->runs.size()));
  s->partial_start.push_back(static_cast<uint32_t>(s->partials.size()));
}

}  // namespace

// The FreeType library and the render count, shared by the font library and its loaded faces. The
// last holder to go closes FreeType, which must outlast the faces.
struct FontLibrary::Handle {
  FT_Library library = nullptr;
  uint64_t renders = 0;
  ~Handle() {
    if (library) FT_Done_FreeType(library);
  }
};

// A face loaded from its file; keeps the FreeType library alive.
class LoadedFace {
 public:
  LoadedFace(std::shared_ptr<FontLibrary::Handle> handle, FT_Face face)
      : handle_(std::move(handle)), face_(face) {}
  // The face is closed in the body, before the handle_ member lets go of the library it belongs
  // to.
  ~LoadedFace() { FT_Done_Face(face_); }
  LoadedFace(const LoadedFace&) = delete;
  LoadedFace& operator=(const LoadedFace&) = delete;

  FT_Face face() const { return face_; }
  void CountRender() { ++handle_->renders; }

 private:
  std::shared_ptr<FontLibrary::Handle> handle_;
  FT_Face face_;
};

// Rounds to the nearest pixel: an ascender of 880 in 1000 units at 24 ppem is 21.12 and gives 21,
// where a ceiling would give 22. A face that states no units per em counts as 1, which avoids a
// division by zero.
SizedFace::SizedFace(std::shared_ptr<LoadedFace> face, FT_Size size, int32_t ppem)
    : face_(std::move(face)), size_(size), ppem_(ppem) {
  FT_Face f = face_->face();
  const int64_t upem = f->units_per_EM > 0 ? f->units_per_EM : 1;
  // Rounded, not FreeType's ceiled size metric: the cell's baseline lies
  // where the face's design puts it.
  ascent_ = static_cast<int32_t>((int64_t{f->ascender} * ppem * 2 + upem) / (2 * upem));
  max_advance_ = static_cast<int32_t>((int64_t{f->max_advance_width} * ppem + upem / 2) / upem);
}

// Runs before face_ is released; closing the face first would already have freed this size.
SizedFace::~SizedFace() {
  FT_Done_Size(size_);
}

GlyphImage SizedFace::Render(uint32_t code, GlyphKind kind) {
  GlyphImage image;
  const char32_t unicode = Cp932CodeToUnicode(code);
  FT_Face f = face_->face();
  const FT_UInt index = unicode ? FT_Get_Char_Index(f, unicode) : 0;
  if (index == 0) return image;  // undefined, or not in the face: nothing drawn
  // Sizes of one face share its FT_Face, and FT_Load_Glyph uses the active one. Without this the
  // glyph could come out in the size another SizedFace used last.
  FT_Activate_Size(size_);
  const bool mono = kind == GlyphKind::kMono;
  // Greyscale coverage is the outline's true area. Binary glyphs are hinted
  // at text sizes, where snapping stems to whole pixels keeps them legible;
  // larger ones (the 4n canvases of oversampled text) keep the true shape,
  // so that averaging them gives the same ink as the greyscale render.
  FT_Int32 flags = FT_LOAD_NO_BITMAP;
  if (!mono || ppem_ > kMaxHintedPpem) flags |= FT_LOAD_NO_HINTING;
  if (mono) flags |= FT_LOAD_TARGET_MONO;
  if (FT_Load_Glyph(f, index, flags) != 0) return image;
  if (FT_Render_Glyph(f->glyph, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
    return image;
  face_->CountRender();
  const FT_GlyphSlot slot = f->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  // The advance is in 1/64 pixel and is rounded: 864 (13.5 pixels) gives 14.
  image.advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
  image.width = static_cast<int32_t>(bitmap.width);
  image.height = static_cast<int32_t>(bitmap.rows);
  image.left = slot->bitmap_left;
  image.bearing_top = slot->bitmap_top;
  // FreeType measures up from the baseline, the image down from the top of the cell: an ascent of
  // 21 and a bitmap top of 18 start the ink in row 3.
  image.top = ascent_ - slot->bitmap_top;
  image.coverage.assign(static_cast<size_t>(image.width) * image.height, 0);
  for (int32_t y = 0; y < image.height; ++y) {
    // Rows are pitch bytes apart, which can differ from the width; coverage is packed without
    // gaps.
    const uint8_t* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
    uint8_t* out = &image.coverage[static_cast<size_t>(y) * image.width];
    for (int32_t x = 0; x < image.width; ++x) {
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        // Eight pixels to a byte, the leftmost in the highest bit: x = 10 is byte 1, shifted right
        // by 5.
        out[x] = (row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
      } else {
        out[x] = row[x];
      }
    }
  }
  return image;
}

// The reference holds until the cache is emptied, which a later miss on a full cache does, so
// callers should not keep it across calls. The key takes the low 16 bits of the code, with the
// kind above them.
const GlyphImage& SizedFace::Glyph(uint32_t code, GlyphKind kind) {
  const uint32_t key = (code & 0xFFFF) | static_cast<uint32_t>(kind) << 16;
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return *it->second;
  if (glyphs_.size() >= kMaxCachedEntries) glyphs_.clear();
  auto image = std::make_unique<GlyphImage>(Render(code, kind));
  return *glyphs_.emplace(key, std::move(image)).first->second;
}

const StampImage& SizedFace::Stamp(uint32_t code, GlyphKind kind, const GlyphStamp& stamp) {
  // Each pass takes 20 bits of the key and the count the top 4: two passes fill bits 0 to 39 and
  // put a 2 at bit 60. This has room for three passes; a fourth would run into the count.
  StampKey key{(code & 0xFFFF) | static_cast<uint32_t>(kind) << 16, 0};
  for (int p = 0; p < stamp.count; ++p)
    key.offsets |= uint64_t{stamp.passes[p].offsets} << (20 * p);
  key.offsets |= uint64_t(stamp.count) << 60;
  auto it = stamps_.find(key);
  if (it != stamps_.end()) return *it->second;
  if (stamps_.size() >= kMaxCachedEntries) stamps_.clear();

  // Different stamps of a glyph share its cached render. The stamp keeps its own data, so it
  // outlives an emptying of the glyph cache.
  const GlyphImage& glyph = Glyph(code, kind);
  auto image = std::make_unique<StampImage>();
  BuildStamp(glyph, stamp, image.get());
  return *stamps_.emplace(key, std::move(image)).first->second;
}

std::shared_ptr<FontLibrary> FontLibrary::Create(std::string* error) {
  auto handle = std::make_shared<Handle>();
  if (FT_Init_FreeType(&handle->library) != 0) {
    handle->library = nullptr;
    if (error) *error = "FreeType cannot start";
    return nullptr;
  }
  return std::shared_ptr<FontLibrary>(new FontLibrary(std::move(handle)));
}

FontLibrary::~FontLibrary() = default;

// Created on first use. A failure leaves the context's pointer null, so the next call tries again.
std::shared_ptr<FontLibrary> FontLibrary::Current(std::string* error) {
  std::shared_ptr<FontLibrary>& fonts = Context().fonts;
  if (!fonts) fonts = Create(error);
  return fonts;
}

void FontLibrary::ClearCaches() {
  for (auto& [key, sized] : sizes_) sized->ClearCache();
}

uint64_t FontLibrary::Renders() const {
  return handle_->renders;
}

// Faces are kept by file path and index, so two names that lead to the same face share one
// LoadedFace.
FontLibrary::Lookup FontLibrary::Resolve(std::string_view name) {
  Lookup lookup;
  std::optional<FontFile> file = FindFontFile(name, &lookup.error);
  if (!file) return lookup;
  const std::string key = file->path + "#" + std::to_string(file->index);
  auto loaded = files_.find(key);
  if (loaded == files_.end()) {
    FT_Face face = nullptr;
    if (FT_New_Face(handle_->library, file->path.c_str(), file->index, &face) != 0) {
      lookup.error = "font \"" + std::string(name) + "\": the font file does not load";
      return lookup;
    }
    loaded = files_.emplace(key, std::make_shared<LoadedFace>(handle_, face)).first;
  }
  lookup.face = loaded->second;
  return lookup;
}

std::shared_ptr<SizedFace> FontLibrary::Face(std::string_view name, int32_t ppem,
                                             std::string* error) {
  auto named = names_.find(std::string(name));
  // The outcome is kept per name, failure included: a name that did not resolve gives the same
  // error again without another search.
  if (named == names_.end()) named = names_.emplace(std::string(name), Resolve(name)).first;
  if (!named->second.face) {
    if (error) *error = named->second.error;
    return nullptr;
  }
  std::shared_ptr<SizedFace>& sized = sizes_[{named->second.face.get(), ppem}];
  if (!sized) {
    FT_Face face = named->second.face->face();
    FT_Size size = nullptr;
    // The order matters: FT_Set_Pixel_Sizes changes the active size, and a new size is not active
    // until FT_Activate_Size. The width of 0 means the same as the height.
    if (FT_New_Size(face, &size) != 0 || FT_Activate_Size(size) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem)) != 0) {
      if (size) FT_Done_Size(size);
      // The lookup above already inserted an empty entry. It has to go, since ClearCaches
      // dereferences what sizes_ holds.
      sizes_.erase({named->second.face.get(), ppem});
      if (error) *error = "font \"" + std::string(name) + "\": the size cannot be set";
      return nullptr;
    }
    sized = std::make_shared<SizedFace>(named->second.face, size, ppem);
  }
  return sized;
}

}  // namespace vesqua::platform::detail
