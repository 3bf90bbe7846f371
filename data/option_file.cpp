#include "data/option_file.h"

#include "data/data_folders.h"
#include "data/later_version.h"
#include "data/project_globals.h"
#include "data/user_file_read.h"

bool OptionFileOfANewerVersion() { return LaterProgramsRecord(PathTable[kPathOption], 0); }

void LoadOptionFile() {
  // A later version's options belong to that version's player, and options that
  // cannot be read are the player's still: this run plays with the defaults and
  // leaves them as they are. Anything else there is damaged: moved aside, so that
  // the sound file written later never replaces it, and the player is told (once:
  // the next start finds no damaged file).
  ReadUserFile(eUserFile::kOptions, PathTable[kPathOption], OptionData, 0, "the defaults are used");
}

bool SaveOptionFile() {
  const char* path = PathTable[kPathOption];
  if (!UserFileTakesSave(eUserFile::kOptions, path, 0)) return false;
  if (OptionData.Save(path)) return true;
  TellFileNotWritten(eUserFile::kOptions, path);
  return false;
}
