#pragma once

// The report log of a copy of the game that may not be the only one running: the
// log of a copy already running keeps what it holds, its errors included, which
// are the player's record of what went wrong.

// Checks that the log can be made at path (made when missing, emptied never) and
// holds this copy's lines in memory from now on. False when it cannot be made.
bool HoldReportLog(const char* path);
// The lines held so far are the log's heading (the version and the machine).
void EndReportHeading();
// This copy runs: its log is begun, emptied, with the lines held. False when it
// can no longer be made (nothing is written to it then).
bool BeginReportLog();
// This copy ends without running: its log is left as it is, and the held lines
// after the heading that standard error has not had yet go there.
void LeaveReportLog();
