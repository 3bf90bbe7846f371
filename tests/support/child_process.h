#pragma once
#include <sys/types.h>

#include <functional>
#include <string>

// A child process of the test: it runs `setUp` (true when it is set up), says so
// through a pipe, then runs `then`, which waits or turns into another program and
// does not return. Its id once it is set up; -1 (the child ended) otherwise.
pid_t StartChild(const std::function<bool()>& setUp, const std::function<void()>& then);

// Waits for ever: the child stays until it is killed.
[[noreturn]] void WaitForever();

// A child that holds an exclusive lock (flock) on `path`, the file made when
// missing, and then runs /bin/sleep: another program holding the lock, as any
// program of the player's may. Its id, or -1.
pid_t StartOtherProgramHolding(const std::string& path);
