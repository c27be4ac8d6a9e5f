// Fuzzes the OggStream with the input as the sound file.
#include "sound/stream/detail/ogg_stream.h"
#include "sound_stream_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vesqua;
  auto reader = base::AdoptRef<base::FileReader>(new fuzz::InputReader(data, size));
  fuzz::PlayFuzzedStream(sound::OggStream::Create(reader), size);
  return 0;
}
