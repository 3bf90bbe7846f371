#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// A child process of the test: it runs `setUp` (true when it is set up), says so
// through a pipe, then runs `then`, which waits or turns into another program and
// does not return. Its id once it is set up; -1 (the child ended) otherwise.
pid_t StartChild(const std::function<bool()>& setUp, const std::function<void()>& then);

// Waits for ever: the child stays until it is killed.
[[noreturn]] void WaitForever();

// A child that holds an exclusive lock (flock) on `path`, the file made when
// missing, and then runs `program` with `args` (the first its name; /bin/sleep
// by default): another program holding the lock, as any program of the player's
// may. Its id, or -1.
pid_t StartOtherProgramHolding(const std::string& path, const std::string& program = "/bin/sleep",
                               const std::vector<std::string>& args = {"sleep", "60"});

// The lock on `path` taken by a child that then ends, leaving it held by the child
// it started, which runs `program` with `args` (empty: it stays a copy of this
// program and waits). The holder's id, with the ended taker's in `taker`; -1 when
// it could not be set up.
pid_t StartHolderWhoseTakerEnded(const std::string& path, pid_t& taker, const std::string& program = "",
                                 const std::vector<std::string>& args = {});
