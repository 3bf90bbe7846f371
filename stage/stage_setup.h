#pragma once

// Stage set-up: rebuilds the running stage from the stage record (restart 1 from
// the snapshot), starts its music (music 1), sets the view.
void SetStage(int restart, int music);
