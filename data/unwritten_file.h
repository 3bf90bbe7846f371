#pragma once
#include <string>

// The player's files that play writes. When one cannot be written the player is
// told in the game's error box, naming the file; the report log and standard
// error get the line too, with the system's reason. Play goes on, and the file on
// disk stays as it was (the write goes through a temporary file).
enum class eUserFile { kStorySlot, kRanking, kChallengeRecord, kOptions };

// Call at once after the failed write: the reason is taken from errno.
void TellFileNotWritten(eUserFile kind, const std::string& path);

// A file that a later version of the game wrote is not written over (that
// version's player would lose it): the player is told as for a write that failed,
// and the report log says why.
void TellFileLeftForNewerVersion(eUserFile kind, const std::string& path);

// A player's file that could not be read, found at the start and moved aside as
// `kept` (empty when it could not be): the player is told in the error box that
// the game goes on without it, and where it went. Being moved aside, it is told
// once.
void TellDamagedFileKept(eUserFile kind, const std::string& path, const std::string& kept);
