// JPEG through libjpeg: a memory source over the data's bytes, and an error
// exit that reports libjpeg's message and jumps back to the decode's
// recovery point.
#include "graphics/decoders/jpeg_decoder.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <bit>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/debug_out.h"

namespace vesqua::graphics {
namespace {

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf recovery;
};

struct MemorySource {
  jpeg_source_mgr pub;
  const JOCTET* data;
  size_t size;  // never 0: libjpeg would read a byte of an empty buffer
  bool handed_over;
};

// Everything one decode needs, reached through one pointer so that nothing
// the recovery point uses lives in a register the jump could clobber.
struct Decode {
  jpeg_decompress_struct cinfo;
  ErrorManager error;
  MemorySource source;
  const RowTarget* target;
  uint8_t* scratch;  // one decoded row for four-byte targets, freed by hand
};

void ReportMessage(const char* text) noexcept {
  try {
    platform::DebugOut(std::string("libjpeg: ") + text + "\n");
  } catch (...) {
    // Called from inside libjpeg: nothing may escape.
  }
}

void OutputMessage(j_common_ptr cinfo) {
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  ReportMessage(text);
}

// libjpeg formats its standard message, then the decode's recovery point
// takes over. This frame and libjpeg's own hold nothing to destroy.
[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  (*cinfo->err->output_message)(cinfo);
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->recovery, 1);
}

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

// The first fill hands over the whole data. Asking again means the stream
// ends early: that is libjpeg's premature-end error (handing the data over
// again from its start can cycle forever through its first markers).
boolean FillInputBuffer(j_decompress_ptr cinfo) {
  auto* src = reinterpret_cast<MemorySource*>(cinfo->src);
  if (src->handed_over) ERREXIT(cinfo, JERR_INPUT_EOF);
  src->handed_over = true;
  src->pub.next_input_byte = src->data;
  src->pub.bytes_in_buffer = src->size;
  return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  auto* src = reinterpret_cast<MemorySource*>(cinfo->src);
  size_t n = static_cast<size_t>(count);
  while (n > src->pub.bytes_in_buffer) {
    n -= src->pub.bytes_in_buffer;
    FillInputBuffer(cinfo);
  }
  src->pub.next_input_byte += n;
  src->pub.bytes_in_buffer -= n;
}

void InstallSource(Decode* d, const JOCTET* data, size_t size) {
  MemorySource& src = d->source;
  src.pub.init_source = InitSource;
  src.pub.fill_input_buffer = FillInputBuffer;
  src.pub.skip_input_data = SkipInputData;
  src.pub.resync_to_restart = jpeg_resync_to_restart;
  src.pub.term_source = TermSource;
  src.pub.next_input_byte = nullptr;
  src.pub.bytes_in_buffer = 0;  // the first fill hands over the whole data
  src.data = data;
  src.size = size;
  src.handed_over = false;
  d->cinfo.src = &src.pub;
}

// Copies blue, green, red, 255 quadruples as blue, green, red and T = 0
// (opaque), two pixels a word where the word's top bytes are the T bytes.
void CopyOpaque(const uint8_t* src, uint8_t* dst, uint32_t width) {
  size_t x = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; x + 2 <= width; x += 2) {
      uint64_t v;
      std::memcpy(&v, src + 4 * x, 8);
      v &= 0x00FFFFFF00FFFFFFull;
      std::memcpy(dst + 4 * x, &v, 8);
    }
  }
  for (; x < width; ++x) {
    std::memcpy(dst + 4 * x, src + 4 * x, 3);
    dst[4 * x + 3] = 0;
  }
}

// Reads the picture into the target's rows. Left by a jump on any libjpeg
// error, so it owns no object with a destructor.
bool ReadPicture(Decode* d) {
  j_decompress_ptr cinfo = &d->cinfo;
  const RowTarget& target = *d->target;
  jpeg_CreateDecompress(cinfo, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
  // libjpeg's own working memory stays within the largest picture's bytes.
  cinfo->mem->max_memory_to_use = static_cast<long>(kMaxPictureBytes);
  InstallSource(d, d->source.data, d->source.size);
  jpeg_read_header(cinfo, TRUE);
  // Four-channel pictures have no such form; everything else comes out as
  // blue, green, red, grey included.
  if (cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK ||
      !PictureSizeAllowed(cinfo->image_width, cinfo->image_height)) {
    ReportMessage("picture refused (CMYK, or past the size limits)");
    return false;
  }
  const int components = target.four_bytes ? 4 : 3;
  cinfo->out_color_space = target.four_bytes ? JCS_EXT_BGRX : JCS_EXT_BGR;
  jpeg_start_decompress(cinfo);
  const uint32_t width = cinfo->output_width, height = cinfo->output_height;
  if (cinfo->output_components != components || !PictureSizeAllowed(width, height)) return false;
  int64_t stride = 0;
  uint8_t* const top = target.begin(target.context, width, height, &stride);
  if (!top) return false;
  if (target.four_bytes) {
    // A row at an address that is not a multiple of 16, so that libjpeg
    // stores it through the cache (its aligned stores bypass it and the
    // pass that sets T would wait for memory).
    d->scratch = static_cast<uint8_t*>(std::malloc(size_t{width} * 4 + 16));
    if (!d->scratch) return false;
  }
  while (cinfo->output_scanline < height) {
    uint8_t* dest = top + static_cast<int64_t>(cinfo->output_scanline) * stride;
    JSAMPROW row = target.four_bytes ? d->scratch + 8 : dest;
    jpeg_read_scanlines(cinfo, &row, 1);
    if (target.four_bytes) CopyOpaque(row, dest, width);
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

// Holds the recovery point; a jump back leaves the target to free its rows.
bool DecodeInto(Decode* d) {
  d->cinfo.err = jpeg_std_error(&d->error.pub);
  d->error.pub.error_exit = ErrorExit;
  d->error.pub.output_message = OutputMessage;
  if (setjmp(d->error.recovery)) {
    jpeg_destroy_decompress(&d->cinfo);
    std::free(d->scratch);
    return false;
  }
  const bool ok = ReadPicture(d);
  jpeg_destroy_decompress(&d->cinfo);
  std::free(d->scratch);
  return ok;
}

// The packed DIB the rows go into: malloc'd, freed by hand on failure.
struct DibRows {
  uint8_t* dib;
  size_t size;
  uint32_t width;
  uint32_t height;
};

uint8_t* BeginDib(void* context, uint32_t width, uint32_t height, int64_t* stride) {
  auto* rows = static_cast<DibRows*>(context);
  const uint64_t row_size = DibRowSize(width, 24);
  rows->size = static_cast<size_t>(BitmapInfoHeader::kSize + row_size * height);
  rows->dib = static_cast<uint8_t*>(std::calloc(rows->size, 1));  // zero padding
  if (!rows->dib) return nullptr;
  rows->width = width;
  rows->height = height;
  // Bottom-up: the first scanline is the last row in memory.
  *stride = -static_cast<int64_t>(row_size);
  return rows->dib + BitmapInfoHeader::kSize + row_size * (height - 1);
}

// The 40-byte header of the 24-bit result; the rows are already in place.
void WriteHeader(const DibRows& rows) {
  BitmapInfoHeader h;
  h.width = static_cast<int32_t>(rows.width);
  h.height = static_cast<int32_t>(rows.height);
  h.bit_count = 24;
  h.image_size = static_cast<uint32_t>(DibRowSize(rows.width, 24) * rows.height);
  h.Write(rows.dib);
}

}  // namespace

bool DecodeJpegRows(const uint8_t* data, size_t size, const RowTarget& target) {
  if (!data || size == 0) return false;
  Decode d{};  // plain data: the decode below may be left by a jump
  d.source.data = data;
  d.source.size = size;
  d.target = &target;
  return DecodeInto(&d);
}

DibBlock LoadJpegMemory(const uint8_t* data, size_t size) {
  DibRows rows{};
  if (!DecodeJpegRows(data, size, {BeginDib, &rows, false})) {
    std::free(rows.dib);
    return {};
  }
  WriteHeader(rows);
  return DibBlock::Adopt(rows.dib, rows.size);
}

}  // namespace vesqua::graphics
