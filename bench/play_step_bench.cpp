// The play step of a busy stage in a steady state, at processing level 15 (five
// logic steps a frame): characters in four forces patrol four bands of platforms
// (turning at each ledge), bodies of different forces exchange hits, and every
// character fires a shot straight up now and then. The shots fly through the
// platforms into the band above, where most meet a character of another force,
// hit it and are destroyed; the rest leave at the top of the stage or end with
// their lifetime. As many shots are made as are freed, so the stage holds about
// the same number in flight frame after frame. One iteration is one frame's logic
// (no drawing), from a stage set up for real and played until the shots settle.
//
// `BusyStage/chars:500/shots:5000` is the game; `.../grid:0` the same frames with
// every contact pair tested and the shots walked in list order, the naive
// reference; the stage eight times as wide, with eight times the characters and
// shots, shows how the step grows. Iterations are fixed, so that every run plays
// the very same frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "app/sound/sound_requests.h"
#include "app/svc/mode_manager.h"
#include "chara/block_map.h"
#include "chara/command_param_table.h"
#include "chara/item.h"
#include "chara/play_objects.h"
#include "chara/player.h"
#include "chara/shot_list.h"
#include "chara/stage_chara.h"
#include "data/project_globals.h"
#include "stage/contact_grid.h"
#include "stage/stage_scene.h"
#include "stage/stage_setup.h"
#include "tests/support/busy_stage.h"

namespace {

constexpr int kBaseColumns = 160, kBaseCharas = 500;
constexpr int kSettleFrames = 600, kFrames = 300;
constexpr int kStackedFrames = 30;

plat::LRESULT Silent(plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM) { return 0; }

// A stage record set up for real and played `settleFrames` frames.
struct cBenchStage {
  std::unique_ptr<cStageScene> scene;

  cBenchStage(const cEdStage& record, const std::string& tag, int settleFrames) {
    SetSoundRequestSender(&Silent);
    Database.AnimeSetList.resize(1);
    SystemData.SetDefault();
    SystemData.bRecordReplay = 0;
    SystemData.bCompat525 = SystemData.bCompat744 = 0;
    scene = std::make_unique<cStageScene>();
    CurrentStage.store(scene.get());
    ModeManager.m_nPlayKind = 3;
    BuildCommandParamTable();
    cEdStage st = record;
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("korvane_play_step_bench_" + tag + ".stg4_752");
    st.Save(path.string().c_str());
    StageData.Load(path.string().c_str());
    std::filesystem::remove(path);
    PlayStageData.CopySettings(StageData);
    SetStage(0, 1);
    for (int f = 0; f < settleFrames; ++f) scene->RunFrameSteps();
  }
  ~cBenchStage() {
    StageChara.clear();
    ItemList.clear();
    Player.clear();
    scene->m_Shots.clear();
    for (auto& g : scene->m_ShotGroups) g.clear();
    ResetBlockMap(0);
    CurrentStage.store(nullptr);
    SetSoundRequestSender(nullptr);
  }
};

void BusyStage(benchmark::State& state, int scale, bool grid) {
  // Both settle through the same frames; the reference plays on from there.
  cBenchStage stage(BusyStageRecord(kBaseColumns * scale, kBaseCharas * scale), std::to_string(scale),
                    kSettleFrames);
  SetContactBroadPhase(grid);
  SetShotWalkInListOrder(!grid);
  cStageScene& scene = *stage.scene;
  const int madeBefore = scene.m_nShotSerial;
  const uint64_t hitBefore = scene.m_nShotsMarkedSpent;
  const size_t liveBefore = scene.m_Shots.size();
  double live = 0;
  int ended = 0;
  for (auto _ : state) {
    ended |= scene.RunFrameSteps();
    live += static_cast<double>(scene.m_Shots.size());
  }
  const double frames = static_cast<double>(state.iterations());
  const double made = scene.m_nShotSerial - madeBefore;
  state.counters["charas"] = static_cast<double>(StageChara.size());
  state.counters["shots"] = live / frames;
  state.counters["made/f"] = made / frames;
  state.counters["freed/f"] = (made - (static_cast<double>(scene.m_Shots.size()) - liveBefore)) / frames;
  state.counters["hits/f"] = static_cast<double>(scene.m_nShotsMarkedSpent - hitBefore) / frames;
  if (ended || Player.empty() || Player.front().m_bDead) state.SkipWithError("the stage ended");
  SetContactBroadPhase(true);
  SetShotWalkInListOrder(false);
}

// The stacked stage: every body on one spot meets every body of the other forces
// each step. Its frames are played from the first, where every pair hits, for
// the 30 frames that keep an attacker off, so that the step where they all hit
// again is among them; `dearest ms` is the dearest of those frames.
void StackedStage(benchmark::State& state, int charas) {
  cBenchStage stage(StackedStageRecord(charas), "stacked_" + std::to_string(charas), 0);
  cStageScene& scene = *stage.scene;
  int ended = 0;
  double dearest = 0;
  for (auto _ : state) {
    const std::clock_t before = std::clock();
    ended |= scene.RunFrameSteps();
    dearest = std::max(dearest, static_cast<double>(std::clock() - before) * 1000.0 / CLOCKS_PER_SEC);
  }
  state.counters["charas"] = static_cast<double>(StageChara.size());
  state.counters["dearest ms"] = dearest;
  if (ended || Player.empty() || Player.front().m_bDead) state.SkipWithError("the stage ended");
}

void Register(int scale, bool grid) {
  std::string name = "BusyStage/chars:" + std::to_string(kBaseCharas * scale) +
                     "/shots:" + std::to_string(5000 * scale);
  if (!grid) name += "/grid:0";
  benchmark::RegisterBenchmark(name.c_str(), BusyStage, scale, grid)
      ->Iterations(kFrames)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  Register(1, true);
  Register(1, false);
  Register(8, true);
  for (const int charas : {512, 1024, 2048, 4096})
    benchmark::RegisterBenchmark(("StackedStage/chars:" + std::to_string(charas)).c_str(), StackedStage, charas)
        ->Iterations(kStackedFrames)
        ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
