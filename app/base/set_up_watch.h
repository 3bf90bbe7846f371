#pragma once

// A test build's view of the game's set-up: when a watcher is installed, each
// part of the start-up, of the shut-down and of a stage's set-up is named as it
// begins and as it ends, on whichever thread runs it, so that the play fuzzer can
// measure each part against the same part of an unchanged play. A part may hold
// another (the start-up's step that plays the start-up stage holds the stage's
// load). No watcher is installed in play.
using SetUpWatcher = void (*)(const char* part, bool begins);
void SetSetUpWatcher(SetUpWatcher watcher);

// One part of the set-up, named to the watcher while the object lives.
class cSetUpPart {
 public:
  explicit cSetUpPart(const char* part);
  ~cSetUpPart();
  cSetUpPart(const cSetUpPart&) = delete;
  cSetUpPart& operator=(const cSetUpPart&) = delete;

 private:
  const char* m_part;
};
