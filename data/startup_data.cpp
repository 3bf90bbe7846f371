#include "data/startup_data.h"

#include <string>

#include "app/base/message_box.h"
#include "app/base/report_log.h"
#include "data/data_folders.h"
#include "data/option_file.h"
#include "data/project_globals.h"
#include "platform/files.h"
#include "platform/sjis.h"

const char* const kSystemDataPath = "data\\System.dat";
const char* const kCommonPalettePath = "data\\CommonPalette.cplt4";

namespace {
// The folders of user_data the game writes in are one level down; the replay
// dialog may choose deeper ones.
constexpr int kUserDataDepth = 4;
}  // namespace

bool CopyDefaultDataStep() {
  const int made = CopyDefaultData();
  if (made == 1) return true;
  // The player closed the game at the question: the start ends, blaming nothing.
  if (made == kDefaultDataClosed) return false;
  ReportLogBox("%s", SJ("「data」フォルダの作成に失敗…\n「default」フォルダに問題がある可能性があります。"));
  return false;
}

void CreateStartupFoldersStep() {
  CreateStartupFolders();
  // A run that ended in the middle of a write (killed, or the power lost) left its
  // temporary file beside the player's file; the file itself is whole.
  for (const std::string& path : plat::RemoveStaleTempFiles("user_data", kUserDataDepth))
    ReportLog("%s : left by a run that ended while writing; removed", path.c_str());
}

bool LoadDatabaseStep() {
  if (Database.Load()) return true;
  ReportLogBox("%s", SJ("データベースの読み込みに失敗…"));
  return false;
}

void PrepareDatabaseTables() {
  Database.MakeWorkingCopies();
  BuildAnimeSequences(AnimeSequences);
  BuildEffectSequences(EffectSequences);
  PrepareCharaEffects(CharaEffectTable, CharaEffectTableRev);
  PrepareScrEffects(ScrEffectTable, ScrEffectTableRev);
}

bool LoadSystemDataStep() {
  if (SystemData.Load(kSystemDataPath)) return true;
  ReportLogBox(SJ("%s の読み込みに失敗…"), kSystemDataPath);
  return false;
}

bool LoadCommonPaletteStep() {
  if (CommonPalette.Load(kCommonPalettePath)) return true;
  ReportLogBox(SJ("%s のロードに失敗！"), kCommonPalettePath);
  return false;
}

void LoadOptionStep() { LoadOptionFile(); }

bool LoadWorldMapStep() {
  if (WorldMap.Load(PathTable[kPathWorldMap])) return true;
  ReportLogBox(SJ("%s のロードに失敗！"), PathTable[kPathWorldMap]);
  return false;
}
