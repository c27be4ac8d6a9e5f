// JPEG through libjpeg: a memory source over the data's bytes, and an error
// exit that reports libjpeg's message and jumps back to the decode's
// recovery point.
#include "graphics/decoders/jpeg_decoder.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <csetjmp>
#include <cstdlib>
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
  uint8_t* dib;
  size_t dib_size;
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

// The 40-byte header of the 24-bit result; the rows are already in place.
void WriteHeader(uint8_t* dib, int32_t width, int32_t height, uint64_t row_size) {
  BitmapInfoHeader h;
  h.width = width;
  h.height = height;
  h.bit_count = 24;
  h.image_size = static_cast<uint32_t>(row_size * static_cast<uint64_t>(height));
  h.Write(dib);
}

// Reads the picture into d->dib (malloc'd). Left by a jump on any libjpeg
// error, so it owns no object with a destructor.
bool ReadPicture(Decode* d) {
  j_decompress_ptr cinfo = &d->cinfo;
  jpeg_CreateDecompress(cinfo, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
  InstallSource(d, d->source.data, d->source.size);
  jpeg_read_header(cinfo, TRUE);
  // Four-channel pictures have no 24-bit form; everything else comes out
  // as blue, green, red triples, grey included.
  if (cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK ||
      !PictureSizeAllowed(cinfo->image_width, cinfo->image_height)) {
    ReportMessage("picture refused (CMYK, or past the size limits)");
    return false;
  }
  cinfo->out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(cinfo);
  const uint32_t width = cinfo->output_width, height = cinfo->output_height;
  if (cinfo->output_components != 3 || !PictureSizeAllowed(width, height)) return false;
  const uint64_t row_size = DibRowSize(width, 24);
  d->dib_size = static_cast<size_t>(BitmapInfoHeader::kSize + row_size * height);
  // Zero-filled, so the row padding is zero.
  d->dib = static_cast<uint8_t*>(std::calloc(d->dib_size, 1));
  if (!d->dib) return false;
  // The first scanline becomes the last row in memory.
  uint8_t* const pixels = d->dib + BitmapInfoHeader::kSize;
  while (cinfo->output_scanline < height) {
    JSAMPROW row = pixels + (height - 1 - cinfo->output_scanline) * row_size;
    jpeg_read_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_decompress(cinfo);
  WriteHeader(d->dib, static_cast<int32_t>(width), static_cast<int32_t>(height), row_size);
  return true;
}

// Holds the recovery point: a jump back frees by hand what was allocated.
bool DecodeInto(Decode* d) {
  d->cinfo.err = jpeg_std_error(&d->error.pub);
  d->error.pub.error_exit = ErrorExit;
  d->error.pub.output_message = OutputMessage;
  if (setjmp(d->error.recovery)) {
    jpeg_destroy_decompress(&d->cinfo);
    std::free(d->dib);
    d->dib = nullptr;
    return false;
  }
  const bool ok = ReadPicture(d);
  jpeg_destroy_decompress(&d->cinfo);
  if (!ok) {
    std::free(d->dib);
    d->dib = nullptr;
  }
  return ok;
}

}  // namespace

DibBlock LoadJpegMemory(const uint8_t* data, size_t size) {
  if (!data || size == 0) return {};
  Decode d{};  // plain data: the decode below may be left by a jump
  d.source.data = data;
  d.source.size = size;
  if (!DecodeInto(&d)) return {};
  return DibBlock(d.dib, d.dib_size);
}

}  // namespace vesqua::graphics
