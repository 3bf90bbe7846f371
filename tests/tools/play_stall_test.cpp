// The play fuzzer's stall rule: a part of the set-up is bounded by the same part
// of the unchanged play, not by a first frame that the start-up's fixed costs
// make long, so that a stage whose set-up stalls fails below that frame's bound.
#include <gtest/gtest.h>

#include <time.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "app/base/set_up_watch.h"
#include "platform/present_slot.h"
#include "tools/play_sweep/play_stall.h"

namespace {

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Keeps a processor busy for `seconds` of the process's processor time, or until
// `told` is set.
void Burn(double seconds, const std::atomic<bool>* told = nullptr) {
  const double end = ProcessCpuSeconds() + seconds;
  volatile uint64_t sink = 0;
  while (ProcessCpuSeconds() < end && !(told && told->load()))
    for (int i = 0; i < 10000; ++i) sink = sink + static_cast<uint64_t>(i);
}

void Present(uint64_t frame) {
  static const std::vector<uint32_t> pixels(4 * 4, 0);
  plat::SetFrameNumber(frame);
  plat::SubmitFrame(pixels.data(), 4, 4);
}

std::atomic<bool> gStallTold{false};
std::string gStallMessage;
void KeepStall(const std::string& message) {
  gStallMessage = message;
  gStallTold.store(true);
}
// A stall kept instead of ending the process, for the life of the object.
struct cKeptStalls {
  cKeptStalls() {
    gStallTold = false;
    SetStallAction(&KeepStall);
  }
  ~cKeptStalls() {
    StopStallWatch();
    SetStallAction(nullptr);
  }
};

TEST(PlayStall, SetUpPartsAreBoundByTheirOwnBaseRuns) {
  cPlayCosts base;
  base.frames = {0, 3.0, 0.01, 0.01, 0.5};
  base.parts = {{"the stage set up", {0.05, 0.08}}, {"the stage's pictures", {0.9}}};
  struct {
    const char* what;
    double bound, want;
  } cases[] = {
      {"the first frame, against the base's first alone", FrameBound(base, 1), 100 * 3.0 + 2},
      {"a frame near the dear fourth (the first left out)", FrameBound(base, 2), 100 * 0.5 + 2},
      {"past the base's end: its dearest frame", FrameBound(base, 100), 100 * 0.5 + 2},
      {"a part: its dearest run", PartBound(base, "the stage set up"), 100 * 0.08 + 2},
      {"a part the base never ran has no bound", PartBound(base, "a stage file loaded for play"), -1},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.bound, c.want) << c.what;
}

TEST(PlayStall, AStallInTheSetUpIsToldBelowTheFirstFramesBound) {
  // The unchanged play: a first frame of fixed start-up costs and a short set-up.
  StartStallWatch(nullptr, "base", "");
  {
    const cSetUpPart part("the start-up's pictures");
    Burn(0.3);
  }
  {
    const cSetUpPart part("the stage set up");
    Burn(0.01);
  }
  Present(1);
  Present(2);
  const cPlayCosts base = StopStallWatch();
  ASSERT_EQ(base.parts.count("the stage set up"), 1u);
  // Frame 1 as a whole, which alone bounded it before the set-up was measured in parts.
  const double firstFrame = base.frames[1] + base.parts.at("the start-up's pictures")[0] +
                            base.parts.at("the stage set up")[0];
  const double firstFrameBound = kStallRatio * firstFrame + kStallFloor;

  // The same play whose set-up stalls: told while the set-up runs, far below that bound.
  const cKeptStalls kept;
  StartStallWatch(&base, "changed", "the input\n");
  {
    const cSetUpPart part("the start-up's pictures");
    Burn(0.3);
  }
  const double before = ProcessCpuSeconds();
  {
    const cSetUpPart part("the stage set up");
    Burn(firstFrameBound, &gStallTold);
  }
  const double spent = ProcessCpuSeconds() - before;
  ASSERT_TRUE(gStallTold.load()) << "a set-up of " << spent << " s of processor time was not told";
  EXPECT_LT(spent, firstFrameBound / 2);
  EXPECT_NE(gStallMessage.find("a stall in the changed play: frame 1's set-up part \"the stage set up\""),
            std::string::npos)
      << gStallMessage;
  EXPECT_NE(gStallMessage.find("the input"), std::string::npos) << gStallMessage;
}

}  // namespace
