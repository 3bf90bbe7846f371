#pragma once
#include <cstdint>
#include <string>

// One running copy of the game at a time: an exclusive lock (flock) on lock files
// that hold the owner's process id. The lock file is KORVANE_LOCK when set; else
// two files named from the user's id and the password database alone, never from
// the environment (which differs between the shells a game may be started from):
// one in the runtime folder the system makes for the user (/run/user/UID) and one
// in the user's home folder. A copy locks each of them that can hold a lock: a
// regular file of the user's alone (mode 600, one link, never reached through a
// link) in a folder no other user can write in, not locked by another user's
// process. One that a process of the user holds is a running copy. "End the running copy" sends the owner SIGTERM, which the owner
// handles as an orderly close of its window, and SIGKILL when that close does not
// come in time; only a process that is a running copy of this game of this user
// is ever signalled.
namespace plat {

enum class InstanceLock {
  kAcquired,     // this copy holds the lock
  kHeld,         // another running copy holds it
  kUnavailable,  // no place can hold the lock (InstanceLockProblem says why)
};
InstanceLock AcquireInstanceLock();
// Why no lock could be had, after kUnavailable.
const std::string& InstanceLockProblem();
// The places another user has taken (the file or its folder theirs), each with
// its owner, after AcquireInstanceLock; empty when none. The start goes on where
// another place holds the lock, but the player is told.
const std::string& InstanceLockPlacesTaken();
// The lock file in use; empty before AcquireInstanceLock found one.
const std::string& InstanceLockPath();

// Tries for a held lock until it is free (true: this copy holds it now) or waitMs
// have gone: a copy that is closing lets go of it within moments.
bool WaitForInstanceLock(uint32_t waitMs);

// Who holds the lock, found without signalling anyone (InstanceLockHolder and
// InstanceLockHolderId name it): nobody any more (the lock came free, and this copy
// holds it now), a running copy of this game of this user (the same program file:
// the only holder EndRunningCopy ever signals), the game of this user started from
// another place (a copy of the same program, under any name), any other process
// (another program, whatever its name, or another user's), or a process that
// cannot be named. The holder is the process found holding the lock, which need
// not be the one that took it: a child that shares the lock's file holds it on
// after its parent ended.
enum class LockHolder { kNone, kThisGame, kGameElsewhere, kOther, kUnknown };
LockHolder IdentifyLockHolder();

enum class EndCopy {
  kEnded,         // the other copy closed when asked and this one took the lock over
  kForced,        // it did not close in time, was ended by force, and this one took the lock over
  kNoCopy,        // the lock came free by itself (the copy was ending); this one holds it
  kStillRunning,  // the lock is still held even after the forced end
  kCannotEnd,     // the holder cannot be told or may not be signalled; the lock is still held
  kNotTheGame,    // the holder is no running copy of this game of this user: it is left alone
  kGameElsewhere, // the holder is the game of this user started from another place (a copy
                  // of the same program, elsewhere or under another name): it is left alone
};
// Asks the copy holding the lock to end (an orderly close that keeps its window
// placement) and waits at most closeWaitMs for it; when it is still there, ends it
// by force (SIGKILL) and waits at most killedWaitMs for the lock it lets go of as it
// ends. Each wait returns as soon as the lock is free. The holder is the process found
// holding the lock (IdentifyLockHolder); the process the system's table of locks
// names, or the id in the file, only stands in where none is found. That process
// is signalled only when it runs this game's program as this user; anything else
// is left alone.
EndCopy EndRunningCopy(uint32_t closeWaitMs, uint32_t killedWaitMs);
// What IdentifyLockHolder or EndRunningCopy found holding the lock, as far as it is
// known, safe to print: "process PID (PROGRAM, command line "WORDS", still
// running)", with the process that took the lock when that is another ("...; it
// holds the lock that process PID took, which has ended)"), or "a process that
// cannot be named" with what is known; empty before either ran.
const std::string& InstanceLockHolder();
// Its process id; 0 when none that still runs is known.
int InstanceLockHolderId();

// Whether process pid works in the folder this process works in: the same folder
// by device and inode, so a project reached by another path (a link, a bind
// mount) is the same project. False when its folder cannot be looked at (it has
// ended, or it is another user's) or pid is 0.
bool WorksInThisFolder(int pid);

// Gives the lock up (the file stays).
void ReleaseInstanceLock();

// In a child forked by this process: closes its copy of the lock's descriptor, so
// that the lock ends with this process (a system call only: safe after fork).
void ForgetInstanceLockInChild();

}  // namespace plat
