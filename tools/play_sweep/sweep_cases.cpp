#include "tools/play_sweep/sweep_cases.h"

#include <cstdlib>

namespace {

cPlayScript Stage() { return StagePlay(StagePlayFrames()); }

}  // namespace

int StagePlayFrames() {
  const char* v = std::getenv("KORVANE_PLAY_SWEEP_FRAMES");
  const int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : 600;
}

const std::vector<cSweptFile>& SweptFiles() {
  static const std::vector<cSweptFile> files = {
      {"System.ini", {TitleMenusPlay}},
      {"data\\System.dat", {Stage, TitleMenusPlay, StoryContinuePlay}},
      {"data\\database\\AnimeSet.dat", {Stage}},
      {"data\\database\\Anime.dat", {Stage}},
      {"data\\database\\Bmp_CharaExc.dat", {Stage}},
      {"data\\database\\SwordType.dat", {Stage}},
      {"data\\database\\Effect.dat", {Stage}},
      {"data\\database\\CharaEffect.dat", {Stage}},
      {"data\\database\\ScrEffect.dat", {Stage}},
      {"data\\database\\Picture.dat", {Stage}},
      {"data\\database\\Sound.dat", {Stage}},
      {"data\\database\\Bgm.dat", {Stage}},
      {"data\\CommonPalette.cplt4", {Stage}},
      {"data\\stg4\\w01-1.stg4_752", {Stage}},
      {"data\\WorldMap.dat", {StoryContinuePlay}},
      {"user_data\\story\\Story01.dat", {StoryContinuePlay}},
      {"user_data\\story\\w01.rkg", {StoryContinuePlay}},
      {"user_data\\challenge\\Challenge.dat", {TitleMenusPlay}},
      {"user_data\\challenge\\c01.rkg", {TitleMenusPlay}},
      {"user_data\\rpl4\\sweep.rpl4_752", {ReplayPlay}},
      {"user_data\\Option.dat", {TitleMenusPlay}},
      {"user_data\\KeyConfig.dat", {Stage}},
      {"user_data\\Window.dat", {TitleMenusPlay}},
      {"user_data\\Boot.dat", {TitleMenusPlay}},
  };
  return files;
}

std::string cSweepCase::Name() const { return file->path + " " + field.name + " " + value.label; }

std::vector<cSweepCase> SweepCases(std::string& error) {
  std::vector<cSweepCase> cases;
  for (const cSweptFile& f : SweptFiles()) {
    const std::vector<cSweepField> fields = SweepFieldsOf(f.path, error);
    if (fields.empty()) {
      if (error.empty()) error = f.path + ": no fields found";
      return {};
    }
    for (const cSweepField& field : fields)
      for (const cSweepValue& v : SweepValuesOf(field)) cases.push_back({&f, field, v});
  }
  return cases;
}
