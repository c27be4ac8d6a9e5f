// Fuzzes the WaveStream with the input as the sound file.
#include "sound/stream/detail/wave_stream.h"
#include "sound_stream_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vesqua;
  auto reader = base::AdoptRef<base::FileReader>(new fuzz::InputReader(data, size));
  fuzz::PlayFuzzedStream(base::AdoptRef(new sound::WaveStream(reader)), size);
  return 0;
}
