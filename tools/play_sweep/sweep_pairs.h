#pragma once
#include <string>
#include <vector>

#include "tools/play_sweep/play_scripts.h"
#include "tools/play_sweep/sweep_fields.h"

// Fields that take effect only together with another field of the same file.
//
// A switch: the field is used only while a switch is on (a scroll limit and its
// limit flag, a time warning and the time limit, an own cell size). Every case
// that sets the field also turns its switch on. The records' own names say most
// pairs ("bTimeLimit" switches "nTimeLimit": a b-member and an n-member of one
// class with the same stem); kSwitchTable beside them names the others.
struct cSwitch {
  std::string field;   // "cEdStage.nTimeWarning"
  std::string toggle;  // "cEdStage.bTimeLimit"
  long long on = 1;    // the value that lets the field take effect
  // The field is swept with its switch as the base leaves it too (it acts either
  // way, differently).
  bool alsoPlain = false;
  // Only in the files whose game paths end so (none: any file with the toggle):
  // elsewhere the pair never takes effect, and its field is swept alone.
  std::vector<std::string> files = {};
  // The plays where the pair takes effect, instead of the file's own.
  std::vector<cPlayScript (*)()> plays = {};
  // Also the value 1, which no end of the field's type gives: a facing is 1 one
  // way and anything else the other, so the ends alone all face alike.
  bool one = false;
};
// The switch of a field among the fields of its file; null when it has none.
const cSwitch* SwitchOf(const std::string& field, const std::vector<cSweepField>& fileFields);

// A bound: two fields where one bounds the other (a limit and an offset, a size and
// a position, a start cell and the map's width). Each pair is swept at the four
// corners of its two ranges, with the switches of both on.
struct cBound {
  std::string first, second;
  // Only in the files whose game paths end so (none: any file with both fields).
  std::vector<std::string> files = {};
};
// The game path ends with one of the endings (none: any path).
bool InFiles(const std::string& path, const std::vector<std::string>& endings);
const std::vector<cBound>& BoundTable();

// The plays that pairs take instead of their files' (each once).
std::vector<cPlayScript (*)()> PairPlays();

// Every switch the table and the names give, and every bound, for the table the
// sweep prints.
std::vector<cSwitch> SwitchesOf(const std::vector<cSweepField>& fileFields);
