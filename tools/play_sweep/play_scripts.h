#pragma once
#include <string>
#include <utility>
#include <vector>

// The scripted plays of the sweep and the fuzzer: each a command line, a key
// script and the answers to the dialogs it meets, long enough that what a file
// holds is used.
struct cPlayScript {
  std::string name;
  std::vector<std::string> args;  // the stage file played from the command line, if any
  std::string keys;               // the KORVANE_INPUT text
  std::string answers;            // KORVANE_ANSWERS
  int frames = 0;                 // KORVANE_FRAMES
  // Files the play writes by the player's own choice (relative, with '/'): leaving
  // the options screen saves the options as it shows them.
  std::vector<std::string> writes = {};
  // System.ini's keys set for this play alone (the drawing back end and depth).
  std::vector<std::pair<std::string, std::string>> ini = {};
};

// The demo's first stage from the command line: walking right past its signpost's
// message, its walkers and pits, jumping and shooting, for `playFrames` frames of
// play.
cPlayScript StagePlay(int playFrames);
// The other stages of the sweep's base from the command line, walked through to
// the right with every key of the sweep's player: the hall and the tower (the
// base's own, sweep_base.h), the forest's two parts and the castle.
cPlayScript HallPlay();
cPlayScript TowerPlay();
cPlayScript ForestPlay();
cPlayScript ForestTwoPlay();
cPlayScript CastlePlay();
// The hall drawn by the Direct3D back end at 16 bits with the frame rate shown,
// and the tower by DirectDraw at 8 bits with stretching in video memory: the
// display settings of System.ini each met by a play.
cPlayScript HallDirect3DPlay();
cPlayScript TowerEightBitPlay();
// The title: the options entered and left, then the challenge list (which reads
// the challenge record and the first stage's ranking) and its first stage played.
cPlayScript TitleMenusPlay();
// The same into the challenge stage, cleared into its second part (a copy of the
// first that PrepareSweepProject makes), which is set up and played a while.
cPlayScript ChallengeNextPartPlay();
// A stage play of the command line started instead from the title's stage-file
// item, its dialog answered with the stage's file: the same keys from the stage's
// first frame of play on, and as many frames of the stage. A stage played from
// the command line is a test of that one file, which a clear starts again; from
// the title, a clear goes on to the stage it names.
cPlayScript FromTitleStageFile(const cPlayScript& play);
// The title's Continue: story slot 1 loaded onto the world map, a walk on the map,
// the stage under the figure entered and played a while.
cPlayScript StoryContinuePlay();
// The title's replay item: the prepared replay played back.
cPlayScript ReplayPlay();
// The same played on past the end of the replay's input into its start over,
// where the stage is set up from the replay's saved progress as stored (its start
// position).
cPlayScript ReplayRestartPlay();

// The plays that write the player's files the sweep then reads: a story played
// through its first stage and saved to slot 1, the challenge stage cleared and
// both rankings registered (Story01.dat, w01.rkg, c01.rkg, Challenge.dat), and the
// first stage's first 350 frames of play saved as the replay kReplayName.
std::vector<cPlayScript> PreparingPlays();
extern const char* const kReplayName;  // in user_data\rpl4
