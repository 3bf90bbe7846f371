#pragma once
#include <string>

namespace plat {
enum class ReadStatus;
}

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

// A player's file that could not be read, moved aside as `kept` (empty when it
// could not be): the player is told in the error box that the game goes on
// without it, and where it went. Being moved aside, it is told once.
void TellDamagedFileKept(eUserFile kind, const std::string& path, const std::string& kept);

// A player's file that is there but damaged (a missing one is no damage): moved
// aside as its next copy, the report log saying where, and the player told as
// above: no player's file is dropped as damaged unsaid.
void KeepDamagedUserFile(eUserFile kind, const std::string& path);

// A player's file left in its place because it cannot be read (`status`: no
// permission, a read that failed) or is no file at all (a folder in its place): the
// report log and the box say why and that the game goes on with `instead`; for no
// file, that nothing can be saved there.
void TellFileLeftUnread(eUserFile kind, const std::string& path, plat::ReadStatus status, const char* instead);

// A save not made over a player's file that cannot be read: the player's file is
// kept for a time it can be read again.
void TellFileNotSavedOverUnread(eUserFile kind, const std::string& path, plat::ReadStatus status);
