#include "data/option_file.h"

#include "app/base/report_log.h"
#include "data/data_folders.h"
#include "data/later_version.h"
#include "data/project_globals.h"
#include "data/unwritten_file.h"

bool OptionFileOfANewerVersion() { return LaterProgramsRecord(PathTable[kPathOption], 0); }

void LoadOptionFile() {
  const char* path = PathTable[kPathOption];
  if (OptionData.Load(path)) return;
  // A later version's options belong to that version's player: this run plays
  // with the defaults and leaves them as they are.
  if (OptionFileOfANewerVersion()) {
    ReportLog("%s : written by a newer version; left as it is, the defaults are used", path);
    return;
  }
  // Anything else there is damaged: moved aside, so that the sound file written
  // later never replaces it, and the player is told (once: the next start finds
  // no damaged file).
  KeepDamagedUserFile(eUserFile::kOptions, path);
}

bool SaveOptionFile() {
  const char* path = PathTable[kPathOption];
  if (OptionFileOfANewerVersion()) {
    TellFileLeftForNewerVersion(eUserFile::kOptions, path);
    return false;
  }
  if (OptionData.Save(path)) return true;
  TellFileNotWritten(eUserFile::kOptions, path);
  return false;
}
