#pragma once

// Processes that the media library forks on the game's behalf: the desktop's
// message box runs in one (or in the desktop's box program started from one). Such
// a helper must never outlive the copy of the game that asked for it, keep that
// copy's single-instance lock, or take the session's signals as the game does.
namespace plat {

// From now on every child forked by this process: is ended (SIGKILL) when the
// thread that forked it ends, the process included; gives up its copy of the
// instance lock's descriptor; takes SIGTERM, SIGINT, SIGHUP and SIGPIPE as a plain
// program does; and, while a pid sink is set, writes its process id there.
// Idempotent; once set it stays for the process's life.
void GuardHelperProcesses();

// A pipe's write end that each helper forked from now on writes its process id
// to (a pid_t in native byte order), so that the asker can end it; -1 for none.
void SetHelperPidSink(int fd);

// True inside such a helper (a child forked after GuardHelperProcesses).
bool InHelperProcess();

// Inside a helper whose window another program destroyed (its requests about it
// refused): ends the helper at once, having told the asker through the pid sink
// (its process id negated), so that the asker can tell a lost box from one that
// could not be shown. The media library's box would otherwise wait for ever.
[[noreturn]] void EndHelperForLostWindow();

// Whether a value read from the pid sink is a helper's word that its window was lost.
inline bool IsLostWindowWord(int value) { return value < 0; }

}  // namespace plat
