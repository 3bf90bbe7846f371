#pragma once
// The play fuzzer's stall rule. Each frame's cost is the processor time the whole
// process spent from the frame before it to its presentation (the game's
// threads, not the machine's load, so that a busy machine never makes a stall).
// Each play is measured once on the unchanged base, in the same process; a
// frame of a changed play that costs more than kStallRatio times the dearest
// frame of the base within kStallNear frames of it (the first frame, which
// starts the game, against the base's first), plus kStallFloor seconds, is a
// stall: a watch thread ends the process (abort) with a message naming the
// play and the frame, while the frame still runs, as a crash ends it.
#include <string>
#include <vector>

inline constexpr double kStallRatio = 100;
inline constexpr int kStallNear = 10;
inline constexpr double kStallFloor = 2.0;

// Processor seconds of each frame of a play, by the game's frame number (index
// 0 unused; a frame no presentation ended costs 0).
using cFrameCosts = std::vector<double>;

// The bound of frame n of a play whose base costs are `base`.
double StallBound(const cFrameCosts& base, size_t n);

// Measures the frames of the next play (PlayInFolder) from now until
// EndFrames; with a base, a frame past its bound ends the process with a
// message that names the play and the frame, followed by `input` (what the
// input changed). Starts the watch thread the first time.
void BeginFrames(const cFrameCosts* base, const std::string& play, const std::string& input);
// Where a stall is told (a copy of standard error, which a play sends to a file):
// standard error is pointed there again before the process ends, so that
// libFuzzer's report of the crash follows the message.
void SetStallReportFd(int fd);
cFrameCosts EndFrames();
