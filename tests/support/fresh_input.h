#pragma once
#include "app/svc/input.h"

// Player input is one shared object that every frame of the game reads into. A
// test that sets keys, or runs frames that read them, holds one of these: it
// starts from a fresh process's input and leaves one behind, so that no key stays
// held into the next test (a hold or a menu takes a held confirm as held over and
// waits for it to be let go).
class cFreshInput {
 public:
  cFreshInput() { Reset(); }
  ~cFreshInput() { Reset(); }
  cFreshInput(const cFreshInput&) = delete;
  cFreshInput& operator=(const cFreshInput&) = delete;

 private:
  static void Reset() { Input = cVector<cInput>(1); }
};
