// Shared by the decoder fuzz targets: arbitrary bytes through one decoder
// into a surface, with message boxes and debug lines kept quiet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "graphics/decoders/dib_block.h"
#include "graphics/surface32.h"
#include "platform/debug_out.h"
#include "platform/message_box.h"

namespace vesqua::fuzz {

class QuietDebug : public platform::DebugSink {
 public:
  void Write(std::string_view) override {}
};

class QuietBoxes : public platform::MessageBoxSink {
 public:
  platform::MessageBoxAnswer Show(const platform::MessageBoxRequest& r) override {
    return platform::DefaultAnswer(r);
  }
};

// Decodes an exact-size copy of the bytes (one byte too far is caught) and
// converts what decodes into a 32-bit surface.
template <typename Decode>
int DecodeOnce(const uint8_t* data, size_t size, Decode decode) {
  static QuietDebug debug;
  static QuietBoxes boxes;
  platform::SetDebugSink(&debug);
  platform::SetMessageBoxSink(&boxes);
  std::vector<uint8_t> copy(data, data + size);
  graphics::DibBlock dib = decode(copy.data(), copy.size());
  if (dib) {
    graphics::Surface32 surface;
    surface.LoadDib(dib.data(), dib.size(), nullptr, 0);
  }
  return 0;
}

}  // namespace vesqua::fuzz
