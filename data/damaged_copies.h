#pragma once
#include <string>

// A user file that cannot be read is moved aside before a fresh one takes its
// name, so that the player's data is never written over. The copies are
// "NAME.bak", then "NAME.1.bak", "NAME.2.bak", ...: each new one takes the number
// after the newest copy there (a name taken by anything, a folder say, is passed
// over), so the numbers tell their age. The ten newest are kept; an older one is
// removed, with a line in the report log.

constexpr int kKeptDamagedCopies = 10;

// Moves the regular file at `path` (a game path) to its next copy name and returns
// that name; empty when there is no regular file or it could not be moved (errno
// says why).
std::string KeepDamagedFile(const std::string& path);

// The number of a copy's name for the file `fileName` (0 for "NAME.bak"), or -1
// when `name` is no copy of it. Letter case is ignored as the file lookup does.
long long DamagedCopyNumber(const std::string& name, const std::string& fileName);
