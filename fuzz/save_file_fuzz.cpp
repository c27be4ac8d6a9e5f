// Fuzz target: any bytes as "savedata.dat": the chunk list parses, every
// slot and the histories load, and a save over them reads back whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/chunk_list.h"
#include "game/context.h"
#include "game/save_file.h"
#include "script/context.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vesqua;
  script::Context().Reset();
  game::Context().Reset();
  game::ChunkList list;
  list.Parse(data, size);

  game::DefaultSaveData& file = game::Context().default_save;
  file.ReplaceFile(std::string(reinterpret_cast<const char*>(data), size));
  for (int slot = 0; slot < game::kSaveSlotCount; ++slot) game::LoadSlot(file, slot);
  game::LoadGlobal(file);
  if (!game::SaveSlotDefault(0)) std::abort();
  if (game::LoadSaveData(file).state != game::SaveFileState::kRead) std::abort();
  script::Context().Reset();
  game::Context().Reset();
  return 0;
}
