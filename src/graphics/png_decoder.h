// The PNG decoder's entry point: PNG file bytes into a packed DIB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vesqua::graphics {

// Decodes the PNG file in `data` (`size` bytes) into a packed DIB (40-byte
// header, colour table, bottom-up rows); empty when it does not decode.
std::vector<uint8_t> LoadPngMemory(const uint8_t* data, size_t size);

}  // namespace vesqua::graphics
