// Small shared helpers: Shift-JIS test, random numbers, debug printing, file
// wrappers, whole-file loading, path rebuilding, hit test, memory swap,
// case-insensitive search and pointer holders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/block.h"
#include "base/rect.h"
#include "platform/host_file.h"
#include "platform/text_codec.h"

namespace vesqua::base {

// True for the first byte of a Shift-JIS double-byte character.
inline bool IsSjisLeadByte(int c) {
  return platform::IsCp932LeadByte(c);
}

// Sets the generator state.
void SeedRandom(uint32_t seed);
// Next value 0..32767 of the program's linear congruential generator.
int Random();

// Formats printf-style and sends the text to the debug output. A text of
// more than 127 bytes is cut to 127 on a character boundary, keeping its
// line end ("\n" or "\r\n") when it had one.
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Opens an existing file for reading; a closed File on failure.
platform::File OpenFileRead(const char* name);
// Creates or truncates a file for writing; a closed File on failure.
platform::File OpenFileWrite(const char* name);

// Reads a whole file into a new block of its size; empty when the file
// cannot be opened or read whole.
Block LoadWholeFile(const char* name);
// The same into the caller's `capacity` bytes at `buffer`: false, with
// nothing stored, when the file cannot be opened, does not fit or cannot be
// read whole; else stores the size when asked.
bool LoadWholeFile(const char* name, void* buffer, size_t capacity, size_t* size_out);

// Splits `path` into drive, folder, base name and extension and joins them
// again with each non-null part put in place of the path's own (an empty
// string removes that part). A folder gets a separator appended when it
// lacks one; an extension gets its dot.
std::string ReplacePathParts(const char* path, const char* drive, const char* dir, const char* name,
                             const char* ext);

// Index of the first rectangle holding (x, y), right and bottom edges
// outside; -1 when none does or count < 1.
int FindRectAt(const Rect* rects, int count, int x, int y);

// Exchanges the contents of two byte ranges of `length` bytes.
void SwapMemory(void* a, void* b, size_t length);

// First place in `text` where `pattern` matches ignoring ASCII case; null
// when there is none. An empty pattern matches at the start.
const char* FindSubstringNoCase(const char* text, const char* pattern);

// Pointer holders: each clears the pointer after letting go of its target.
template <typename T>
void FreeAndNull(T*& p) {
  std::free(p);
  p = nullptr;
}
template <typename T>
void DeleteAndNull(T*& p) {
  delete p;
  p = nullptr;
}
// For reference-counted objects (surfaces, stores, readers).
template <typename T>
void ReleaseAndNull(T*& p) {
  if (p) p->Release();
  p = nullptr;
}
template <typename T>
T*& AssignReleasing(T*& held, T* next) {
  if (held && held != next) held->Release();
  held = next;
  return held;
}

}  // namespace vesqua::base
