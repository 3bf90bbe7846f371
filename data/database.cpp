/*
 * Loads the ten database lists from their files in a fixed order, stopping at the first that
 * fails, and gives default contents when none are read. Load reads each list through LoadOne,
 * which reports a failure in a message box. Only after all ten succeed does Load call FixDefaults,
 * which sets the kind of the first character effect and screen effect to 0. MakeWorkingCopies
 * copies those two lists into their Rev counterparts.
 */
#include "data/database.h"

#include "app/base/message_box.h"
#include "app/base/report_log.h"
#include "data/database_file.h"
#include "platform/sjis.h"

// Entry i is the file of the i-th list that Load reads, so this order must match Load's.
const char* const cEdDatabase::kFileNames[kFiles] = {
    "data\\database\\AnimeSet.dat", "data\\database\\Anime.dat",       "data\\database\\Bmp_CharaExc.dat",
    "data\\database\\SwordType.dat", "data\\database\\Effect.dat",     "data\\database\\CharaEffect.dat",
    "data\\database\\ScrEffect.dat", "data\\database\\Picture.dat",    "data\\database\\Sound.dat",
    "data\\database\\Bgm.dat"};

// The default has one anime set and one sword type, and two entries in every other list; only the
// first two animations get labels.
void cEdDatabase::SetDefault() {
  ResetFields();
  AnimeSetList.assign(1, cEdAnimeSet());
  AnimeList.assign(2, cEdAnime());
  AnimeList[0].strName = SJ("なし");
  AnimeList[1].strName = SJ("アクションA");
  BmpCharaExcList.assign(2, cEdBmpCharaExc());
  SwordTypeList.assign(1, cEdSwordType());
  EffectList.assign(2, cEdEffect());
  CharaEffectList.assign(2, cEdCharaEffect());
  ScrEffectList.assign(2, cEdScrEffect());
  PictureList.assign(2, cEdPicture());
  SoundList.assign(2, cEdSound());
  BgmList.assign(2, cEdBgm());
}

namespace {
template <class T>
bool LoadOne(const char* path, cVector<T>& list) {
  std::string error;
  // A damaged file logs its reader's message before the box; a missing one only shows the box.
  // Either way the load stops.
  switch (LoadDatabaseList(path, list, error)) {
    case eDatabaseRead::kOk:
      return true;
    case eDatabaseRead::kDamaged:
      ReportLog("%s", error.c_str());
      break;
    case eDatabaseRead::kMissing:
      break;
  }
  // Standard error and the report log name the file as the box does.
  ReportFailureBox(SJ("%s のロードに失敗！"), path);
  return false;
}
}  // namespace

int cEdDatabase::Load() {
  // The && chain short-circuits, so the lists after the first failure are not read and keep their
  // previous contents.
  bool ok = LoadOne(kFileNames[0], AnimeSetList) && LoadOne(kFileNames[1], AnimeList) &&
            LoadOne(kFileNames[2], BmpCharaExcList) && LoadOne(kFileNames[3], SwordTypeList) &&
            LoadOne(kFileNames[4], EffectList) && LoadOne(kFileNames[5], CharaEffectList) &&
            LoadOne(kFileNames[6], ScrEffectList) && LoadOne(kFileNames[7], PictureList) &&
            LoadOne(kFileNames[8], SoundList) && LoadOne(kFileNames[9], BgmList);
  if (!ok) return 0;
  // Reached only when all ten lists loaded.
  FixDefaults();
  return 1;
}

void cEdDatabase::FixDefaults() {
  // A file may hold no entries at all; there is then no entry 0 to fix.
  if (!CharaEffectList.empty()) CharaEffectList[0].nKind = 0;
  if (!ScrEffectList.empty()) ScrEffectList[0].nKind = 0;
}

void cEdDatabase::MakeWorkingCopies() {
  CharaEffectListRev = CharaEffectList;
  ScrEffectListRev = ScrEffectList;
}
