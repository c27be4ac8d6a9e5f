// Opening stores and the free functions through which the engine reads them:
// whole entries, texts, extraction, and the data-file search path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/archive/archive.h"

namespace vesqua::base {

// Opens a ".saf" archive by its version byte (3 to 6); null when the file
// is missing, too short, of another version or damaged. Count 1.
Archive* OpenArchive(const char* name);
// Makes a folder store, opened on `path` when one is given. Count 1.
Archive* OpenArchiveFolder(const char* path);

platform::File* ArchiveGetHandle(Archive* store);
uint32_t ArchiveTell(Archive* store);
// The folder of a folder store; null for an archive.
const char* ArchiveFolderPath(Archive* store);
// Close, then Release; nothing for null.
void ArchiveRelease(Archive* store);
// 1 when the entry exists (it is not left selected).
int ArchiveHasEntry(Archive* store, const char* name);
// Selects the entry and answers its size (unpacked when compressed); 0 when
// missing. The entry stays selected: hold the store's lock around this and
// what follows.
uint32_t ArchiveEntrySize(Archive* store, const char* name);
void ArchiveEndEntry(Archive* store);
// Reads the current entry: inflated whole when compressed (`count` must be
// the unpacked size), else `count` bytes at the file pointer.
void ArchiveReadCurrent(Archive* store, void* buffer, uint32_t count);
const void* ArchiveGetTable(Archive* store, int* count);

// Reads a whole entry into a new block of its size. Raises ExceptionHandle
// "File not found '%s'." for a missing, empty or unreadable entry.
Block LoadArchiveEntry(Archive* store, const char* name);
// The same into the caller's `capacity` bytes at `buffer`, answering the
// size; an entry larger than `capacity` raises the same error.
uint32_t LoadArchiveEntry(Archive* store, const char* name, void* buffer, size_t capacity);
// As LoadArchiveEntry with a NUL byte after the data: the block (or the
// answer) counts size + 1 bytes.
Block LoadArchiveText(Archive* store, const char* name);
uint32_t LoadArchiveText(Archive* store, const char* name, char* buffer, size_t capacity);
// ExtractToFile's code.
int ArchiveExtract(Archive* store, const char* name, const char* destination);

// The search path lives in the foundation's context (empty at start).
// Empties it and fills it from `text`; answers the number of folders added.
// Blanks and tabs are dropped, ';' ends a folder, empty folders are skipped,
// a folder not ending in '\' or '/' gets '\'.
int ParseSearchPath(const char* text);
void ClearSearchPath();

// Resolves a data file name in a store: a name with a separator is tested
// as it is; a bare name unchanged, then after each search-path folder in
// order. Answers 1 with the name as found in *found (when given), else 0 (a
// name with a separator is still copied out).
int FindDataFile(Archive* store, const char* name, std::string* found);

// True when the name holds '\' or '/' outside double-byte characters.
bool HasPathSeparator(const char* name);

}  // namespace vesqua::base
