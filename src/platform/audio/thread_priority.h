// Raising the priority of the thread that feeds the sound buffers.
#pragma once

namespace vesqua::platform {

enum class AudioThreadPriority { kAboveNormal, kHighest };

// Raises the calling thread's scheduling priority as far as the host allows;
// without the right to raise it the thread keeps its priority (no error).
void SetAudioThreadPriority(AudioThreadPriority priority);

}  // namespace vesqua::platform
