// Fuzzes the Mp3Stream with the input as the sound file.
#include "sound/stream/mp3_stream.h"
#include "sound_stream_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vesqua;
  auto* reader = new fuzz::InputReader(data, size);
  fuzz::PlayFuzzedStream(new sound::Mp3Stream(reader), size);
  return 0;
}
