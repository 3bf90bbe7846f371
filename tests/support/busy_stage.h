#pragma once
#include "data/flow.h"
#include "data/stage.h"

// The busy stage of the play step's benchmark and tests, at processing level 15
// (five logic steps a frame): `columns` wide and 48 rows high, four bands of
// platforms 16 blocks long with gaps of 4, up to `charas` enemies on them in four
// forces (by their placed order), the lowest band first, so that some are in
// view of the player alone on the floor below and wake the rest. Every
// enemy patrols its platform (turning at each ledge), never dies, hits bodies of
// other forces and now and then fires a shot straight up through the platforms
// into the band above (BusyPatrol), where most shots hit a character of another
// force and are destroyed; the rest leave at the top of the stage or end with
// their lifetime. Shots hit whenever they meet: no time of invincibility after a
// hit lets later ones pass. Played a while, the stage makes as many shots as it
// frees, about ten for each character in flight.
cEdStage BusyStageRecord(int columns, int charas);
// A stage of `charas` enemies on one spot, the copies of placements of 128, in
// four forces (a placement each in turn), at processing level 15: every body
// meets every body of the other three forces each step. None moves, fires or
// dies; each hit of a body keeps that attacker off for the stage's default time
// (30 frames), and no time of invincibility after damage keeps the others off.
// The player stands alone at the far end.
cEdStage StackedStageRecord(int charas);
// The patrol that fires: walking forward at 2 dots a frame for `tenths` of a
// second, then one shot straight up at 2 dots a frame that passes blocks, does 1
// damage and lives 5 seconds.
cEdFlow BusyPatrol(int tenths);
// A flow command of this type that runs for `tenths` of a second.
cEdCommand TimedCommand(int type, int tenths);
