// The cursor decoder: ".cur" icon directories with DIB or PNG images and
// ".ani" RIFF animations, every offset and size checked against the bytes.
#include "platform/cursor.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

namespace vesqua::platform {
namespace {

// Decodes a mouse cursor from memory into RGBA images and a timed list of steps. FromBytes looks
// for the RIFF tag: with it the data is read as an animation, otherwise as a single icon file.
// Both paths share DecodeIconFile, because each animation frame is itself a complete icon file,
// and that function hands each entry to the PNG or the DIB decoder. ImageAt later turns elapsed
// time into an image index by walking the steps.
constexpr int32_t kMaxCursorSide = 256;
constexpr uint32_t kMaxAniFrames = 1024;
constexpr uint32_t kMaxAniSteps = 4096;
constexpr int32_t kPreferredSide = 32;  // the size the desktop shows cursors at

// Little-endian reads inside a byte range.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  size_t size() const { return size_; }
  const uint8_t* data() const { return data_; }
  // Subtracting instead of adding keeps a huge offset or length from wrapping round. With 100
  // bytes, offset 98 and n 4, the test is 4 <= 2 and fails.
  bool Has(size_t offset, size_t n) const { return offset <= size_ && n <= size_ - offset; }
  // The number reads and Sub do not check their range, so callers must establish it with Has
  // first; Tag checks for itself.
  uint16_t U16(size_t at) const { return static_cast<uint16_t>(data_[at] | data_[at + 1] << 8); }
  uint32_t U32(size_t at) const {
    return static_cast<uint32_t>(data_[at]) | static_cast<uint32_t>(data_[at + 1]) << 8 |
           static_cast<uint32_t>(data_[at + 2]) << 16 | static_cast<uint32_t>(data_[at + 3]) << 24;
  }
  int32_t I32(size_t at) const { return static_cast<int32_t>(U32(at)); }
  bool Tag(size_t at, std::string_view tag) const {
    return Has(at, tag.size()) && std::memcmp(data_ + at, tag.data(), tag.size()) == 0;
  }
  Bytes Sub(size_t offset, size_t n) const { return Bytes(data_ + offset, n); }

 private:
  const uint8_t* data_;
  size_t size_;
};

std::optional<CursorImage> DecodePng(Bytes bytes) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  // The size is limited before the pixel buffer is allocated from it.
  if (image.width == 0 || image.height == 0 || image.width > kMaxCursorSide ||
      image.height > kMaxCursorSide) {
    png_image_free(&image);
    return std::nullopt;
  }
  // Must be set before PNG_IMAGE_SIZE and the final read, since both depend on it; libpng then
  // converts any PNG colour type to 8-bit RGBA.
  image.format = PNG_FORMAT_RGBA;
  CursorImage out;
  out.width = static_cast<int32_t>(image.width);
  out.height = static_cast<int32_t>(image.height);
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

size_t RowBytes(int32_t width, int32_t bits) {
  // Rows are padded to whole 32-bit units: a 1-bit row 33 pixels wide gives (33 + 31) / 32 = 2
  // units, so 8 bytes.
  return ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
}

// The colour of pixel x of a DIB row: B, G, R, A.
void DibPixel(const uint8_t* row, int32_t x, int32_t bits, const uint8_t* palette,
              uint32_t palette_size, uint8_t out[4]) {
  if (bits >= 24) {
    const uint8_t* p = row + static_cast<size_t>(x) * (bits / 8);
    out[0] = p[0], out[1] = p[1], out[2] = p[2], out[3] = bits == 32 ? p[3] : 255;
    return;
  }
  const size_t bit = static_cast<size_t>(x) * bits;
  // The leftmost pixel sits in the highest bits of a byte. For 4 bits and x = 3, bit is 12, so
  // byte 1 is shifted by 8 - 4 - 4 = 0 and its low half is the index.
  const uint32_t index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
  // The palette may be shorter than the depth allows; an index past its end becomes black instead
  // of reading beyond it.
  if (index >= palette_size) {
    out[0] = out[1] = out[2] = 0;
  } else {
    std::memcpy(out, palette + index * 4, 3);
  }
  out[3] = 255;
}

// A DIB with its AND mask below the colour rows (the header's height
// counts both).
std::optional<CursorImage> DecodeDib(Bytes bytes) {
  if (!bytes.Has(0, 40) || bytes.U32(0) < 40) return std::nullopt;
  // The header may be longer than 40 bytes, and the palette starts after its stated size.
  const uint32_t header = bytes.U32(0);
  const int32_t width = bytes.I32(4), double_height = bytes.I32(8);
  const uint16_t bits = bytes.U16(14);
  const uint32_t compression = bytes.U32(16);
  if (width <= 0 || width > kMaxCursorSide || double_height <= 0 ||
      double_height > 2 * kMaxCursorSide || compression != 0) {
    return std::nullopt;
  }
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return std::nullopt;
  const int32_t height = double_height / 2;
  // A stated height of 1 halves to 0.
  if (height == 0) return std::nullopt;
  uint32_t palette_size = bits <= 8 ? bytes.U32(32) : 0;
  // A colour count of 0 or one too large for the depth means a full palette, 16 entries for 4
  // bits.
  if (bits <= 8 && (palette_size == 0 || palette_size > (1u << bits))) palette_size = 1u << bits;
  const size_t palette_at = header;
  const size_t colour_at = palette_at + size_t{palette_size} * 4;
  const size_t colour_row = RowBytes(width, bits), mask_row = RowBytes(width, 1);
  // For 32 by 32 pixels at 4 bits with a 40-byte header, the palette takes 64 bytes, colours start
  // at 104 and take 512, and the mask starts at 616 and takes 128, so 744 bytes are needed.
  const size_t mask_at = colour_at + colour_row * height;
  if (!bytes.Has(palette_at, size_t{palette_size} * 4) ||
      !bytes.Has(colour_at, colour_row * height) || !bytes.Has(mask_at, mask_row * height)) {
    return std::nullopt;
  }
  CursorImage out;
  out.width = width;
  out.height = height;
  out.rgba.resize(static_cast<size_t>(width) * height * 4);
  bool any_alpha = false;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = bytes.data() + colour_at + colour_row * (height - 1 - y);  // bottom-up
    const uint8_t* mask = bytes.data() + mask_at + mask_row * (height - 1 - y);
    for (int32_t x = 0; x < width; ++x) {
      uint8_t bgra[4];
      DibPixel(row, x, bits, bytes.data() + palette_at, palette_size, bgra);
      uint8_t* o = &out.rgba[(static_cast<size_t>(y) * width + x) * 4];
      o[0] = bgra[2], o[1] = bgra[1], o[2] = bgra[0], o[3] = bgra[3];
      // Whether the alpha channel is in use is known only after the last pixel, hence the second
      // pass below.
      if (bits == 32 && bgra[3] != 0) any_alpha = true;
      // AND bit set: transparent where the colour is black; elsewhere the
      // screen would be inverted, which a colour cursor shows as the colour.
      const bool and_bit = (mask[x / 8] >> (7 - x % 8)) & 1;
      if (bits != 32) o[3] = and_bit && !(o[0] | o[1] | o[2]) ? 0 : 255;
    }
  }
  // A 32-bit image without any alpha goes by its mask.
  if (bits == 32 && !any_alpha) {
    // Here a set mask bit hides the pixel whatever its colour, unlike the rule for lower depths.
    for (int32_t y = 0; y < height; ++y) {
      const uint8_t* mask = bytes.data() + mask_at + mask_row * (height - 1 - y);
      for (int32_t x = 0; x < width; ++x) {
        const bool and_bit = (mask[x / 8] >> (7 - x % 8)) & 1;
        out.rgba[(static_cast<size_t>(y) * width + x) * 4 + 3] = and_bit ? 0 : 255;
      }
    }
  }
  return out;
}

}  // namespace

class CursorDecoder {
 public:
  // A ".cur" (or ".ico") file: the entry nearest the desktop's cursor size,
  // the deepest of those.
  static std::optional<CursorImage> DecodeIconFile(Bytes bytes) {
    if (!bytes.Has(0, 6) || bytes.U16(0) != 0) return std::nullopt;
    const uint16_t type = bytes.U16(2), count = bytes.U16(4);
    if ((type != 1 && type != 2) || count == 0 || !bytes.Has(6, size_t{count} * 16)) {
      return std::nullopt;
    }
    std::optional<CursorImage> best;
    int best_distance = 0, best_bits = 0;
    for (uint16_t i = 0; i < count; ++i) {
      // The 6-byte file header is followed by 16-byte entries, with the image's size at byte 8 and
      // its offset at byte 12.
      const size_t e = 6 + size_t{i} * 16;
      const uint32_t size = bytes.U32(e + 8), offset = bytes.U32(e + 12);
      // A bad entry is skipped rather than failing the file, so another entry can still be chosen.
      if (!bytes.Has(offset, size)) continue;
      const Bytes image = bytes.Sub(offset, size);
      const bool png = image.Tag(0, "\x89PNG");
      std::optional<CursorImage> decoded = png ? DecodePng(image) : DecodeDib(image);
      if (!decoded) continue;
      // PNG entries count as 32 bits deep. For a DIB, the successful decode has already proved
      // that the depth field is present.
      const int bits = png ? 32 : image.U16(14);
      const int distance = std::abs(decoded->width - kPreferredSide);
      // Distance uses the decoded width, not the directory's. Of widths 16, 32 and 48 the 32 wins
      // with distance 0; on equal distance and depth the earlier entry stays.
      if (best && (distance > best_distance || (distance == best_distance && bits <= best_bits))) {
        continue;
      }
      // Icons carry planes and depth where cursors carry the hotspot.
      decoded->hot_x = type == 2 ? std::min<int32_t>(bytes.U16(e + 4), decoded->width - 1) : 0;
      // The hotspot is clamped so that it lies inside the image.
      decoded->hot_y = type == 2 ? std::min<int32_t>(bytes.U16(e + 6), decoded->height - 1) : 0;
      best = std::move(decoded);
      best_distance = distance;
      best_bits = bits;
    }
    return best;
  }

  // A RIFF "ACON" animation: the header, optional rate and sequence, and
  // the frames (each a ".cur" file) in a LIST "fram".
  static bool DecodeAni(Bytes bytes, Cursor* out) {
    if (!bytes.Tag(0, "RIFF") || !bytes.Tag(8, "ACON")) return false;
    // The RIFF size leaves out its own 8-byte header. Bytes beyond the stated end are ignored.
    const size_t end = std::min<size_t>(bytes.size(), size_t{bytes.U32(4)} + 8);
    uint32_t frames = 0, steps = 0, default_rate = 1;
    std::vector<uint32_t> rates, sequence;
    bool have_header = false;
    for (size_t at = 12; at < end;) {
      if (!bytes.Has(at, 8) || at + 8 > end) return false;
      const uint32_t size = bytes.U32(at + 4);
      const size_t body = at + 8;
      if (size > end - body) return false;  // a truncated chunk
      const Bytes chunk = bytes.Sub(body, size);
      if (bytes.Tag(at, "anih")) {
        // The fields read below reach up to byte 36.
        if (size < 36) return false;
        frames = chunk.U32(4);
        steps = chunk.U32(8);
        default_rate = chunk.U32(28);
        if ((chunk.U32(32) & 1) == 0) return false;  // raw bitmaps are not supported
        have_header = true;
      } else if (bytes.Tag(at, "rate") || bytes.Tag(at, "seq ")) {
        std::vector<uint32_t>& list = bytes.Tag(at, "rate") ? rates : sequence;
        // Entries past kMaxAniSteps and an incomplete last entry are dropped.
        for (size_t i = 0; i + 4 <= size && list.size() < kMaxAniSteps; i += 4) {
          list.push_back(chunk.U32(i));
        }
      } else if (bytes.Tag(at, "LIST") && chunk.Tag(0, "fram")) {
        if (!ReadFrames(chunk, out)) return false;
      }
      // Chunks are padded to an even length: a body at 20 with size 5 puts the next chunk at 26.
      at = body + size + (size & 1);
    }
    // The header's frame count is only checked for range; the images actually read decide which
    // indexes a step may use.
    if (!have_header || out->images_.empty() || frames == 0 || frames > kMaxAniFrames) {
      return false;
    }
    if (steps == 0 || steps > kMaxAniSteps) steps = static_cast<uint32_t>(out->images_.size());
    for (uint32_t s = 0; s < steps; ++s) {
      Cursor::Step step;
      // Without a sequence, step s shows image s; a sequence shorter than the step count repeats
      // its last entry.
      step.image = sequence.empty() ? s : (s < sequence.size() ? sequence[s] : sequence.back());
      if (step.image >= out->images_.size()) return false;
      const uint32_t rate = s < rates.size() ? rates[s] : default_rate;
      // A jiffy is 1/60 second, so a step lasts up to one minute. The lower bound keeps a rate of
      // 0 from making a step that is never shown.
      step.jiffies = std::clamp<uint32_t>(rate, 1, 60 * 60);
      out->total_jiffies_ += step.jiffies;
      out->steps_.push_back(step);
    }
    return true;
  }

 private:
  static bool ReadFrames(Bytes list, Cursor* out) {
    // The first 4 bytes are the "fram" tag already checked by DecodeAni.
    for (size_t at = 4; at < list.size();) {
      if (!list.Has(at, 8)) return false;
      const uint32_t size = list.U32(at + 4);
      if (size > list.size() - (at + 8)) return false;
      if (list.Tag(at, "icon")) {
        if (out->images_.size() >= kMaxAniFrames) return false;
        std::optional<CursorImage> image = DecodeIconFile(list.Sub(at + 8, size));
        // One bad frame fails the whole animation; leaving it out would shift the indexes that the
        // sequence refers to.
        if (!image) return false;
        out->images_.push_back(std::move(*image));
      }
      at += 8 + size + (size & 1);
    }
    return true;
  }
};

Cursor Cursor::FromBytes(const uint8_t* data, size_t size) {
  Cursor cursor;
  if (!data) return cursor;
  const Bytes bytes(data, size);
  if (bytes.Tag(0, "RIFF")) {
    // DecodeAni may have added images before it failed, so a fresh empty cursor is returned
    // instead of the partly filled one.
    if (!CursorDecoder::DecodeAni(bytes, &cursor)) return Cursor();
    return cursor;
  }
  std::optional<CursorImage> image = CursorDecoder::DecodeIconFile(bytes);
  if (!image) return cursor;
  cursor.images_.push_back(std::move(*image));
  // A still cursor is one step showing image 0 for one jiffy.
  cursor.steps_.push_back({0, 1});
  cursor.total_jiffies_ = 1;
  return cursor;
}

size_t Cursor::ImageAt(uint32_t ms) const {
  if (steps_.size() < 2 || total_jiffies_ == 0) return 0;
  // The animation loops. With steps of 4 and 8 jiffies, 300 ms is 18 jiffies, and 18 % 12 = 6
  // passes the first step and falls 2 into the second. The product is 64-bit because ms * 60 would
  // overflow 32 bits after about 20 hours.
  uint64_t jiffy = (uint64_t{ms} * 60 / 1000) % total_jiffies_;
  for (const Step& step : steps_) {
    if (jiffy < step.jiffies) return step.image;
    jiffy -= step.jiffies;
  }
  return steps_.back().image;
}

}  // namespace vesqua::platform
