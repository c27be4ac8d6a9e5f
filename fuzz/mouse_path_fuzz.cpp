// Fuzz target: arbitrary bytes as a mouse-path record file; what parses
// writes back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/mouse_path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<vesqua::app::MousePathRecord> records;
  if (!vesqua::app::ParseMousePathFile(data, size, &records)) return 0;
  std::string back = vesqua::app::EncodeMousePathFile(records);
  if (back.size() != size ||
      back.compare(0, size, reinterpret_cast<const char*>(data), size) != 0) {
    std::abort();
  }
  return 0;
}
