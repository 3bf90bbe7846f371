#pragma once

class cChara;
class cStageScene;

// Small rules of the contact pass, shared with its tests and benchmark.
// Takes part in contacts as acting: the player always, others while active and
// not removed.
bool IsContactActive(const cChara& chara);
// Whether this logic step checks shots against characters (the shot-hit schedule;
// outside a step every check runs).
bool ShotHitsThisStep(const cStageScene& scene);
// Drops the indexes that the contact pass keeps on this thread from one pass to
// the next (for their storage): they point at the characters of the stage last
// played, and a thread that plays another stage after it (the tests in one
// process) must not meet them.
void ForgetContactIndexes();
