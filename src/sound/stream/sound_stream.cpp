// The channel protocol every stream shares, on the channel's ring.
#include "sound/stream/detail/sound_stream.h"

#include <cstring>

#include "sound/detail/channel_ring.h"
#include "sound/sound_system.h"
#include "sound/sound_thread.h"

namespace vesqua::sound {

// Opens a stream and attaches it under the sound lock, then serves its channel by passing the
// stream itself to the shared start, prefill and refill functions. Notifications come back through
// OnNotify, which refills or stops the channel. Silence is 0x80 for 8-bit PCM, whose samples are
// unsigned, and zero otherwise.
void FillSilence(void* buffer, uint32_t count, const platform::WaveFormat& format) {
  std::memset(buffer, format.bits_per_sample == 8 ? 0x80 : 0, count);
}

int OpenAndAttach(base::Ref<SoundStream> stream, const char* name, int channel, int speed,
                  int32_t volume, int32_t pan, int loop) {
  SoundLockGuard lock;
  // Sound is checked first, so no file is opened when it is disabled.
  if (!IsSoundEnabled() || !stream->Open(name ? name : "")) return -1;
  return AttachStream(channel, std::move(stream), speed, volume, pan, loop);
}

base::Ref<base::FileReader> NewStreamReader(base::Archive* store) {
  if (store) return base::AdoptRef<base::FileReader>(base::ArchiveEntryReader::Create(store));
  return base::AdoptRef<base::FileReader>(base::DiskReader::Create());
}

int SoundStream::Stop(SoundChannel* channel) {
  ReleaseChannel(channel);
  return 1;
}

int SoundStream::Rewind(SoundChannel*) {
  return 1;
}

bool SoundStream::Play(SoundChannel* channel, int speed, int32_t volume, int32_t pan, int loop) {
  return StartChannel(channel, *this, speed, volume, pan, loop);
}

bool SoundStream::Prefill(SoundChannel* channel) {
  return PrefillChannel(channel, *this);
}

int SoundStream::OnNotify(SoundChannel* channel, int event) {
  // A pending stop wins over the event, so a refill notice does not load more data.
  if (channel->flags & kChannelStopRequest) return Stop(channel);
  if (event == kEventRefill) return RefillChannel(channel, *this) ? 1 : 0;
  // A looping channel, or one not yet marked as ended, plays on.
  if (event == kEventEnd && (channel->flags & kChannelEnded) && !(channel->flags & kChannelLoop)) {
    return Stop(channel);
  }
  return 1;
}

}  // namespace vesqua::sound
