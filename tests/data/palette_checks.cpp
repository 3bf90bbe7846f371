/*
 * Builds the known global state and the fixture values the palette tests compare against. The
 * database is reset with every list ten entries long, so indices up to 9 resolve, and one sword
 * type carries two frames. Condition and command records are built with fixed defaults, and
 * expected values are formed by copying named members from a source value into a target.
 */
#include "tests/data/palette_checks.h"

#include "app/base/shell_globals.h"

namespace palfix {

void SetUpDatabase() {
  // The database is replaced whole before resizing, so nothing a previous test left behind
  // survives.
  Database = cEdDatabase();
  Database.AnimeSetList.resize(10);
  Database.AnimeList.resize(10);
  Database.BmpCharaExcList.resize(10);
  Database.SwordTypeList.resize(10);
  Database.EffectList.resize(10);
  Database.CharaEffectList.resize(10);
  Database.ScrEffectList.resize(10);
  Database.PictureList.resize(10);
  Database.SoundList.resize(10);
  Database.BgmList.resize(10);
  cEdSwordType& sword = Database.SwordTypeList[2];
  sword.Frames.resize(2);
  sword.Frames[0].nDuration = 5000;
  sword.Frames[1].nDuration = 6000;
  CommonPalette = cEdPalette();
  SystemData.bKeepTestFlows = 0;
  bTestPlay = 0;
}

Value ConditionValue(int kind, int value) { return Value().F("kind", kind).F("value", value); }

Value CommandValue(int type, std::vector<double> params) {
  return Value().F("set", 0).F("type", type).F("sound on screen only", 1).Nums("parameters", std::move(params));
}

std::vector<uint32_t> Versions(std::vector<uint32_t> bounds) {
  std::vector<uint32_t> v;
  // For example, bounds {110, 218} give 109, 110, 217, 218, 751, 752, 753, 1000.
  for (uint32_t b : bounds) v.insert(v.end(), {b - 1, b});
  v.insert(v.end(), {751, 752, 753, 1000});
  return v;
}

void Take(Value& to, const Value& from, const std::vector<std::string>& names) {
  for (const std::string& n : names) {
    bool found = false;
    if (auto it = from.fields.find(n); it != from.fields.end()) to.fields[n] = it->second, found = true;
    if (auto it = from.strings.find(n); it != from.strings.end()) to.strings[n] = it->second, found = true;
    if (auto it = from.lists.find(n); it != from.lists.end()) to.lists[n] = it->second, found = true;
    if (!found) ADD_FAILURE() << "the source value has no member " << n;
  }
}

}  // namespace palfix
