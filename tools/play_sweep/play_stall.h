#pragma once
// The play fuzzer's stall rule. What a play costs is the processor time the whole
// process spends (the game's threads, not the machine's load, so that a busy
// machine never makes a stall), cut where the game says a part of its set-up
// begins and ends (app/base/set_up_watch.h: each step of the start-up and the
// shut-down, a stage file's load, the stage's pictures, its sheets, its set-up)
// and where it presents a frame. Each play is measured once on the unchanged
// base, in the same process. In a changed play:
// - a part of the set-up may cost kStallRatio times the base's dearest run of
//   the same part, plus kStallFloor seconds (a part the base never ran counts
//   as its frame's);
// - a frame, less the parts it ran, kStallRatio times the same of the base's
//   dearest frame within kStallNear frames of it (the first frame, which starts
//   the game, against the base's first alone), plus kStallFloor seconds.
// So a stage whose set-up stalls is measured against the base's set-up, not
// against a first frame that the start-up's fixed costs make seconds long.
// Past its bound a part or a frame is a stall: a watch thread tells it, naming
// the play and the frame, while it still runs.
#include <map>
#include <string>
#include <vector>

inline constexpr double kStallRatio = 100;
inline constexpr int kStallNear = 10;
inline constexpr double kStallFloor = 2.0;

// What one play cost, in processor seconds.
struct cPlayCosts {
  // Each frame by the game's frame number (index 0 unused), less the parts of
  // the set-up it ran; a frame no presentation ended costs 0.
  std::vector<double> frames;
  // Each part of the set-up by its name: what each of its runs cost.
  std::map<std::string, std::vector<double>> parts;
};

// The bound of frame n of a play whose base cost `base`.
double FrameBound(const cPlayCosts& base, size_t n);
// The bound of a part of the set-up; negative when the base never ran it.
double PartBound(const cPlayCosts& base, const std::string& part);

// What a stall does with its message: by default it is written where
// SetStallReportFd says and the process ends (abort), as a crash ends it. An
// action that returns ends the watch of that play instead.
using StallAction = void (*)(const std::string& message);
void SetStallAction(StallAction action);
// Where the default action tells a stall (a copy of standard error, which a play
// sends to a file): standard error is pointed there again before the process
// ends, so that libFuzzer's report of the crash follows the message.
void SetStallReportFd(int fd);

// Measures the next play (PlayInFolder) from now until StopStallWatch; with a
// base, a part or a frame past its bound is a stall, whose message names the
// play and the frame, followed by `input` (what the input changed).
void StartStallWatch(const cPlayCosts* base, const std::string& play, const std::string& input);
cPlayCosts StopStallWatch();
