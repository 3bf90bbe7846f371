#pragma once
#include <cstdint>
#include <string>

// The values of the test controls, checked before a run starts: a value that
// cannot be used stops the start with its reason, rather than letting the run go
// on for ever (a frame count that is no number) or write nothing (a dump folder
// that cannot be written).
namespace plat {

// The first control set to a value that cannot be used, as
// "KORVANE_FRAMES : \"abc\" is not a number of frames (a whole number from 1)";
// empty when every control set can be used. Checks KORVANE_FRAMES,
// KORVANE_CLOCK, KORVANE_DUMP (the folder made when missing, then written to),
// KORVANE_DUMP_FRAMES and KORVANE_TRACE (the file can be written; one that did
// not exist is not left behind). An empty value counts as unset.
std::string TestControlProblem();

// A whole number from 1 to max written in decimal digits alone (no sign, no
// blanks); false for anything else.
bool ReadCount(const std::string& text, uint64_t max, uint64_t& out);

}  // namespace plat
