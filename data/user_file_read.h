#pragma once
#include <cstddef>
#include <string>

#include "data/unwritten_file.h"

class cRecord;

// One rule for the player's files that the game reads and writes over (the
// options, the challenge record, the rankings):
// - a file that reads is taken;
// - a missing one is no file yet;
// - one that is there but cannot be read (no permission, a failing disk) is left in
//   its place and told, once while it stays so: it is not damaged, and no save of
//   this run writes over it;
// - a folder or another thing that is no file in its place is told the same way:
//   nothing can be saved there;
// - a later version's record is left in its place for that version, whatever its
//   shape, and no save of this run writes over it;
// - anything else there is damaged: moved aside as its next copy and told.
enum class eUserFileRead { kRead, kMissing, kUnreadable, kNotAFile, kLaterVersion, kDamaged };

// Reads the player's file at `path` into `record` (left as it was unless the whole
// read succeeds) and settles one that did not read by the rule above. `trailer`:
// the bytes a later version's record holds after its strings (a save record's save
// time). A later version's file is told once in the report log, with `instead`
// (what this run uses in its place); its box is the caller's.
eUserFileRead ReadUserFile(eUserFile kind, const std::string& path, cRecord& record, size_t trailer,
                           const char* instead);

// Whether a save may replace the player's file at `path`: false, and the player
// told why, when a later version's record or a file that cannot be read stands
// there.
bool UserFileTakesSave(eUserFile kind, const std::string& path, size_t trailer);
