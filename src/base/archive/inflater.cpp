// The reused zlib stream of the archive readers.
#include "base/detail/inflater.h"

namespace vesqua::base {

Inflater::~Inflater() {
  if (ready_) inflateEnd(&z_);
}

const char* Inflater::Inflate(const uint8_t* in, uint32_t in_size, uint8_t* out,
                              uint32_t out_size) {
  // A reset stream is a new one that keeps its window's memory.
  if (ready_ ? inflateReset(&z_) != Z_OK
             : inflateInit_(&z_, ZLIB_VERSION, static_cast<int>(sizeof z_)) != Z_OK) {
    return "???";
  }
  ready_ = true;
  z_.next_in = const_cast<Bytef*>(in);
  z_.avail_in = in_size;
  z_.next_out = out;
  z_.avail_out = out_size;
  const int result = inflate(&z_, Z_NO_FLUSH);
  // A stream that ends early, or stops for want of input, leaves part of
  // the output unwritten: both are damaged entries.
  if ((result == Z_OK || result == Z_STREAM_END) && z_.avail_out == 0) return nullptr;
  return z_.msg ? z_.msg : "???";  // zlib's messages are static texts
}

}  // namespace vesqua::base
