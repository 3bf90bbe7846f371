#pragma once
#include <cstddef>
#include <string>

// The storage of a global of the running test program found by its name in the
// program's own symbol table, spelled as the lists of tests/support/globals_*.txt
// spell it (`nm -C`'s form: "(anonymous namespace)::gFailed",
// "cModeManager::ChangeMode(int)::tracedMode"). The tests' guard reaches the
// game's file-local and function-local state this way, to put it back, without a
// hook in the game for each one; a thread-local global is the calling thread's.
//
// A name the table does not hold, or holds at a size other than `size`, stops
// the test program with the name and what was found: a list and the code have
// drifted apart.
void* GlobalStorage(const std::string& name, size_t size);
// The size the symbol table gives the global; 0 when it holds no such name.
size_t GlobalSize(const std::string& name);

template <class T>
T& Global(const std::string& name) {
  return *static_cast<T*>(GlobalStorage(name, sizeof(T)));
}
// The same, or null where this program does not link the global's file (a test
// program of a few tests): nothing in it can change that global.
template <class T>
T* GlobalIfLinked(const std::string& name) {
  return GlobalSize(name) ? &Global<T>(name) : nullptr;
}
