#include "data/option_file.h"

#include "data/data_folders.h"
#include "data/project_globals.h"
#include "data/unwritten_file.h"

bool SaveOptionFile() {
  const char* path = PathTable[kPathOption];
  if (OptionData.Save(path)) return true;
  TellFileNotWritten(eUserFile::kOptions, path);
  return false;
}
