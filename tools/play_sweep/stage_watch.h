#pragma once
#include <set>
#include <string>
#include <vector>

// What a play did to the stages it played, seen from inside every logic step: a
// stage that lost every character without their dying (none kept at set-up,
// although the stage places some, or the last ones gone without a death), and a
// view outside the stage's cells. Installed around one play of the sweep or the
// fuzzer (the play runs in this process).
struct cStageWatch {
  int steps = 0;         // logic steps watched
  std::string viewLeft;  // where the view left the stage; empty when it never did
  std::string lost;      // how a stage lost every character; empty when none did

  // The last characters of a stage that emptied during play: judged once the
  // play's deaths are known (FinishStageWatch).
  struct cEmptied {
    int step;
    std::vector<int> ids;
  };
  std::vector<cEmptied> emptied;
  // Characters seen dead inside a step (a death by a contact is not in the trace).
  std::set<int> seenDead;
};

void StartStageWatch();
cStageWatch StopStageWatch();
// Sets `lost` when a stage emptied with characters gone that did not die (deaths:
// the character identities of the play trace's death events).
void FinishStageWatch(cStageWatch& watch, const std::set<int>& deaths);
