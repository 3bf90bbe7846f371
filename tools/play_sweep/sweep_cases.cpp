#include "tools/play_sweep/sweep_cases.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

#include "tools/play_sweep/sweep_pairs.h"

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
      {"System.ini", {TitleMenusPlay, HallDirect3DPlay, TowerEightBitPlay}},
      {"data\\System.dat", {HallPlay, TitleMenusPlay, StoryContinuePlay}},
      // The database's entries are used on the hall (the demo's few too) and
      // the tower.
      {"data\\database\\AnimeSet.dat", {HallPlay}},
      {"data\\database\\Anime.dat", {HallPlay}},
      {"data\\database\\Bmp_CharaExc.dat", {HallPlay, TowerPlay}},
      {"data\\database\\SwordType.dat", {HallPlay}},
      {"data\\database\\Effect.dat", {HallPlay}},
      {"data\\database\\CharaEffect.dat", {HallPlay}},
      {"data\\database\\ScrEffect.dat", {HallPlay, TowerPlay}},
      {"data\\database\\Picture.dat", {HallPlay}},
      {"data\\database\\Sound.dat", {HallPlay}},
      {"data\\database\\Bgm.dat", {HallPlay}},
      // Every entry of the palette stands on the hall or the tower.
      {"data\\CommonPalette.cplt4", {HallPlay, TowerPlay}},
      // Every stage of the base, each with its own play.
      {"data\\stg4\\w01-1.stg4_752", {Stage}},
      {"data\\stg4\\w02-1.stg4_752", {ForestPlay}},
      {"data\\stg4\\w02-2.stg4_752", {ForestTwoPlay}},
      {"data\\stg4\\w03-1.stg4_752", {CastlePlay}},
      {"data\\stg4\\s01-1.stg4_752", {HallPlay}},
      {"data\\stg4\\s02-1.stg4_752", {TowerPlay}},
      {"data\\stg4\\c01-1.stg4_752", {TitleMenusPlay}},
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

std::vector<cPlayScript (*)()> SweepPlays() {
  std::vector<cPlayScript (*)()> plays;
  auto add = [&](cPlayScript (*make)()) {
    if (std::find(plays.begin(), plays.end(), make) == plays.end()) plays.push_back(make);
  };
  for (const cSweptFile& f : SweptFiles())
    for (cPlayScript (*make)() : f.plays) add(make);
  for (cPlayScript (*make)() : PairPlays()) add(make);
  return plays;
}

std::string cSweepCase::Name() const {
  std::string name = file->path + " " + field.name + " " + value.label;
  for (const cAlso& a : also) name += std::string(" with ") + a.field.name + " " + a.value.label;
  return name;
}

std::string cSweepCase::PairName() const {
  if (also.empty()) return "";
  std::string name = file->path + " " + field.name;
  for (const cAlso& a : also) name += " with " + a.field.name;
  return name;
}

std::vector<long> PairPlaces(const std::vector<cSweepCase>& cases) {
  std::map<std::string, long> places;
  std::vector<long> out;
  for (const cSweepCase& c : cases) {
    const std::string pair = c.PairName();
    out.push_back(pair.empty() ? -1 : places.emplace(pair, static_cast<long>(places.size())).first->second);
  }
  return out;
}

void cSweepCase::Apply(std::vector<uint8_t>& bytes) const {
  // A run-code number moves the bytes after it: the values at fixed places first.
  for (const cAlso& a : also)
    if (a.field.kind != eSweepKind::kCodeNumber) SetSweepValue(bytes, a.field, a.value);
  if (field.kind != eSweepKind::kCodeNumber) SetSweepValue(bytes, field, value);
  for (const cAlso& a : also)
    if (a.field.kind == eSweepKind::kCodeNumber) SetSweepValue(bytes, a.field, a.value);
  if (field.kind == eSweepKind::kCodeNumber) SetSweepValue(bytes, field, value);
}

namespace {

const cSweepField* Find(const std::vector<cSweepField>& fields, const std::string& name) {
  for (const cSweepField& f : fields)
    if (f.name == name) return &f;
  return nullptr;
}

// A pair's reference case leaves its fields as the base has them.
const cSweepValue kBaseValue{"base", 0, 0, true};
// The value a facing's ends never give (see cSwitch::one).
const cSweepValue kOneValue{"1", 1, 1, false};

// The switch of a field turned on, when it has one, and the plays where it acts.
void TurnSwitchOn(cSweepCase& c, const std::vector<cSweepField>& fields, const cSweepField& field) {
  const cSwitch* s = SwitchOf(field.name, fields);
  if (!s) return;
  const cSweepField* toggle = Find(fields, s->toggle);
  if (!toggle) return;
  if (!s->plays.empty()) c.plays = s->plays;
  for (const cSweepCase::cAlso& a : c.also)
    if (a.field.name == toggle->name) return;
  c.also.push_back({*toggle, {s->on ? "on" : "off", s->on, static_cast<double>(s->on)}});
}

}  // namespace

std::vector<cSweepCase> SweepCases(std::string& error) {
  std::vector<cSweepCase> cases;
  for (const cSweptFile& f : SweptFiles()) {
    const std::vector<cSweepField> fields = SweepFieldsOf(f.path, error);
    if (fields.empty()) {
      if (error.empty()) error = f.path + ": no fields found";
      return {};
    }
    for (const cSweepField& field : fields) {
      const cSwitch* s = SwitchOf(field.name, fields);
      for (const cSweepValue& v : SweepValuesOf(field)) {
        if (s && s->alsoPlain) cases.push_back(cSweepCase{&f, field, v, {}, f.plays});
        cSweepCase c{&f, field, v, {}, f.plays};
        TurnSwitchOn(c, fields, field);
        cases.push_back(c);
      }
      // The pair's reference: the switch on, the field as the base has it. The
      // pair took effect when its cases do not all play as this one does.
      if (!cases.back().also.empty() && cases.back().field.name == field.name) {
        for (const cSweepValue& v : s->one ? std::vector{kOneValue, kBaseValue} : std::vector{kBaseValue}) {
          cSweepCase c{&f, field, v, {}, f.plays};
          TurnSwitchOn(c, fields, field);
          cases.push_back(c);
        }
      }
    }
    // Each bound at the four corners of its two ranges, the switches on.
    for (const cBound& b : BoundTable()) {
      const cSweepField* first = Find(fields, b.first);
      const cSweepField* second = Find(fields, b.second);
      if (!first || !second || !InFiles(f.path, b.files)) continue;
      const std::vector<cSweepValue> a = SweepValuesOf(*first), z = SweepValuesOf(*second);
      for (const auto& [i, j] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{0, 0}, std::pair{1, 1}}) {
        cSweepCase c{&f, *first, a[static_cast<size_t>(i)], {{*second, z[static_cast<size_t>(j)]}}, f.plays};
        TurnSwitchOn(c, fields, *first);
        TurnSwitchOn(c, fields, *second);
        cases.push_back(c);
      }
      cSweepCase reference{&f, *first, kBaseValue, {{*second, kBaseValue}}, f.plays};
      TurnSwitchOn(reference, fields, *first);
      TurnSwitchOn(reference, fields, *second);
      cases.push_back(reference);
    }
  }
  return cases;
}
