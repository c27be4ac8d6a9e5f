// One zlib stream kept for many whole-buffer inflates: each inflate is the
// single inflate call of a fresh stream, without setting one up each time.
#pragma once

#include <zlib.h>

#include <cstdint>

namespace vesqua::base {

class Inflater {
 public:
  Inflater() = default;
  ~Inflater();
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // Inflates `in` into exactly `out_size` bytes with one inflate call
  // without flushing; null on success, else zlib's message (a static text)
  // or "???". Output that ends early or wants more input is damaged.
  const char* Inflate(const uint8_t* in, uint32_t in_size, uint8_t* out, uint32_t out_size);

 private:
  z_stream z_{};
  bool ready_ = false;
};

}  // namespace vesqua::base
