#pragma once

// The report log of a copy of the game that may not be the only one running: the
// log of a copy already running keeps what it holds, its errors included, which
// are the player's record of what went wrong.

// Checks that the log could be written at path, making and changing nothing (the
// file may be another copy's, and a start that never writes to it leaves no file
// behind), and holds this copy's lines in memory from now on. False when it
// cannot be written.
bool HoldReportLog(const char* path);
// Whether this copy's lines are held (its log not begun, nor left).
bool ReportLogHeld();
// The lines held so far are the log's heading (the version and the machine).
void EndReportHeading();
// This copy runs: its log is begun, emptied, with the lines held. False when it
// can no longer be made (nothing is written to it then).
bool BeginReportLog();
// Whose the log is that a copy ending without running leaves: a copy of the game
// that runs in this project, or this start's own.
enum class eHeldLogOwner { kRunningCopy, kThisStart };
// This copy ends without running. The held lines after the heading that standard
// error has not had yet go there. A running copy's log is left as it is; this
// start's own gets every held line, the heading first, added at its end: made when
// missing, never emptied (a log is emptied only by the copy that runs).
void LeaveReportLog(eHeldLogOwner owner);
