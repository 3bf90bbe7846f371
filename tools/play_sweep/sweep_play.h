#pragma once
#include <set>
#include <string>
#include <vector>

#include "tools/play_sweep/play_scripts.h"
#include "tools/play_sweep/stage_watch.h"

// Files the game writes by design on every run, or that a play of the sweep
// makes (relative paths with '/'): left out when a case looks for changed files.
extern const std::vector<std::string> kWrittenByDesign;

// What one play left: the exit code of WinMain (-1: a thread of the game would not
// end), standard error, the report log's lines and what it did to its stages.
struct cPlayOutcome {
  int code = 0;
  std::string err;
  std::vector<std::string> report;
  cStageWatch stage;
  // The player's files the game saved by its own rules (the play trace's file
  // events, relative with '/'): a value that shortens a stage makes a clear that
  // saves the challenge record and the ranking, as any clear does.
  std::vector<std::string> saved;
  // With digest asked for: a hash of the play trace and of every presented
  // frame's pixels, the same for the same play (0 when not asked for).
  uint64_t digest = 0;
};

// One play of the game in the current folder (see in_process_game.h), its
// standard error caught in the file case.err there.
cPlayOutcome PlayInFolder(const cPlayScript& play, bool digest = false);

// The report log of the same play on the unchanged project: a case's line that
// the base has not (nor a line of the same "NAME : " key, such as the machine's
// free memory) counts as the game saying something.
struct cPlayBase {
  std::set<std::string> lines;
  std::set<std::string> keys;
};
cPlayBase BaseOf(const cPlayOutcome& base);

// The verdict on one play: empty when it passed (exit code 0, or 1 with the
// game's message on standard error; no sanitizer report; and no stage that lost
// every character or whose view left it, unless the report log says something
// that the base does not; without a base, never), else why not.
std::string PlayVerdict(const cPlayOutcome& outcome, const cPlayBase* base);

// Plays the sweep's base project in dir so that it holds every file the sweep
// changes: the files of a first start, a story slot, the challenge record, both
// rankings, a replay, the keys in use, the options and the drawing-mode choice.
// Leaves the current folder in dir.
bool PrepareSweepProject(const std::string& dir, std::string& error);
