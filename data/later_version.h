#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// A player's file that a later version of the game wrote is no damage: it is left
// where it is for that version, neither moved aside nor written over. A later
// version may keep more fields and strings than this one, or fewer, and its
// strings as this version's reader takes them (an empty one as the length 0, a
// text whose bytes do not end in their zero): only a file whose version is no
// program's, or whose bytes end before what its own counts need, is damaged.

class cDataFile;
// Whether a version word is a later program's (753 to 999).
bool LaterVersionWord(uint32_t version);
// Why a player's file of this version word is not read, said as what becomes of
// it: a later program's (753 to 999), whose layout is unknown here, is not read;
// a word no program writes (a text or a picture in the file's place) makes the
// file a damaged one. Empty for a version this program reads. Every reader of the
// player's files refuses by it, so that each says it alike.
std::string VersionNotRead(uint32_t version);
// The same as the file's failure at offset 0: false when its version is not read.
bool ReadsVersionOf(cDataFile& file);
// Whether a file opened for reading is a later program's record: a later version
// word, then a field section and a string section whole by the counts they hold,
// then at least `trailer` more bytes (a save record's save time). When true, the
// file stands at the bytes after the strings.
bool ReadLaterProgramsRecord(cDataFile& file, size_t trailer);
// The same for the file at `path`, read quietly: anything else in its place
// (missing, unreadable, damaged) is not a later program's.
bool LaterProgramsRecord(const char* path, size_t trailer);
