// Fuzzes the Mp3Stream with the input as the sound file.
#include "sound_stream_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vesqua::fuzz::PlayFuzzedStream(vesqua::sound::StreamKind::kMp3, data, size);
  return 0;
}
