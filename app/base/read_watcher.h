#pragma once
#include <cstddef>
#include <cstdint>

#include "app/base/record.h"

// Told of every value a file's readers take by its registered name, with where
// its bytes start in the file: the play sweep and the play fuzzer learn a file's
// fields this way, from the records' own registrations, so that a field added to
// a record later is found too. It is also told of every run of bytes taken from
// the file however it was read (BytesRead), so that a watcher can tell a value
// that no call named, which it could not find otherwise. One per thread; nothing
// watches in the game.
class cReadWatcher {
 public:
  virtual ~cReadWatcher() = default;
  // A registered scalar member of a record (count elements of field.size bytes).
  virtual void FieldRead(const cDataFile& file, size_t offset, const FIELDREF& field, const char* recordClass) = 0;
  // A u32 count of elements, read by cDataFile::ReadCount.
  virtual void CountRead(const cDataFile& file, size_t offset, const char* what) = 0;
  // A list of count plain numbers of elementSize bytes each (a map, a log's runs).
  virtual void NumberListRead(const cDataFile& file, size_t offset, uint32_t count, uint8_t elementSize,
                              eFieldKind kind, const char* what) = 0;
  // A string: its u32 length at offset, its bytes after it (a record's registered
  // string; a list's string has no record class, "").
  virtual void StringRead(const cDataFile&, size_t /*offset*/, uint32_t /*length*/, const char* /*name*/,
                          const char* /*recordClass*/) {}
  // The set and type of the command whose parameters (its "Values" list) are read
  // next: a command's parameters mean something else in every kind.
  virtual void CommandKindRead(const cDataFile&, int /*set*/, int /*type*/) {}
  // A word that shapes the file rather than holding a value of the game (a
  // record's field and string counts, a string's length, a definition's presence
  // flag), or bytes passed over unread (cDataFile::ReadLayoutWord, Skip).
  virtual void LayoutRead(const cDataFile&, size_t /*offset*/, size_t /*n*/, const char* /*what*/) {}
  // Every run of bytes a reader takes from the file or passes over, after the call
  // above that named it if one did (cDataFile::ReadBytes and Skip).
  virtual void BytesRead(const cDataFile&, size_t /*offset*/, size_t /*n*/, const char* /*what*/) {}
};
extern thread_local cReadWatcher* pReadWatcher;
