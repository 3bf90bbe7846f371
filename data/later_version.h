#pragma once
#include <cstddef>
#include <cstdint>

// A player's file that a later version of the game wrote is no damage: it is left
// where it is for that version, neither moved aside nor written over.

// What a record of this version holds: its four-byte fields, its strings, and the
// bytes that follow them (none, or the save time of a save record). A later
// version keeps them and may add its own.
struct cRecordShape {
  uint32_t nFields = 0;
  uint32_t nStrings = 0;
  size_t nTrailer = 0;
};

// Whether the file at `path` reads as a record of that shape that a later program
// could have written: a version word from 753 to 999, then a sound field section,
// a sound string section (each string its length, then its bytes ending in their
// zero, or the length 1 alone for an empty one), and the trailing bytes. Read
// quietly: anything else in its place is damaged, which the record's own read says.
bool LaterProgramsRecord(const char* path, const cRecordShape& own);

class cDataFile;
// Whether a version word is a later program's (753 to 999).
bool LaterVersionWord(uint32_t version);
// The same on a file opened for reading: when true, the file stands at the bytes
// after the strings (a save record's save time).
bool ReadLaterProgramsRecord(cDataFile& file, const cRecordShape& own);
// Walks a later version's record on a file opened for reading by the counts it
// holds, whatever they are (fewer fields or strings than this version's too), its
// strings taken as this version's own reader takes them: true when the file holds
// them whole, the file then standing at the bytes after the strings. It walks
// every such record that this version's own reader would take, and more.
bool SkipLaterRecordBase(cDataFile& file);
