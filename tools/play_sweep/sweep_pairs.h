#pragma once
#include <string>
#include <vector>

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
};
// The switch of a field among the fields of its file; null when it has none.
const cSwitch* SwitchOf(const std::string& field, const std::vector<cSweepField>& fileFields);

// A bound: two fields where one bounds the other (a limit and an offset, a size and
// a position, a start cell and the map's width). Each pair is swept at the four
// corners of its two ranges, with the switches of both on.
struct cBound {
  std::string first, second;
};
const std::vector<cBound>& BoundTable();

// Every switch the table and the names give, and every bound, for the table the
// sweep prints.
std::vector<cSwitch> SwitchesOf(const std::vector<cSweepField>& fileFields);
