// Fuzzes the OggStream with the input as the sound file.
#include "sound/stream/ogg_stream.h"
#include "sound_stream_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vesqua;
  auto* reader = new fuzz::InputReader(data, size);
  fuzz::PlayFuzzedStream(sound::OggStream::Create(reader), size);
  return 0;
}
