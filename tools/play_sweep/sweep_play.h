#pragma once
#include <string>
#include <vector>

#include "tools/play_sweep/play_scripts.h"

// Files the game writes by design on every run, or that a play of the sweep
// makes (relative paths with '/'): left out when a case looks for changed files.
extern const std::vector<std::string> kWrittenByDesign;

// One play of the game in the current folder (see in_process_game.h), its
// standard error caught in the file case.err there and returned in err.
int PlayInFolder(const cPlayScript& play, std::string& err);

// The verdict on one play: empty when it passed (exit code 0, or 1 with the
// game's message on standard error, and no sanitizer report), else why not.
std::string PlayVerdict(int code, const std::string& err);

// Plays the demo project in dir so that it holds every file the sweep changes:
// the files of a first start, a story slot, the challenge record, both rankings,
// a replay, the keys in use, the options and the drawing-mode choice. Leaves the
// current folder in dir.
bool PrepareSweepProject(const std::string& dir, std::string& error);
