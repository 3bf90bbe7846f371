#include "data/user_file_read.h"

#include <algorithm>
#include <vector>

#include "app/base/data_file.h"
#include "app/base/record.h"
#include "app/base/report_log.h"
#include "data/later_version.h"
#include "platform/files.h"

namespace {

// What each player's file left in its place was last told as ("PATH\tWHY"): a
// ranking is read whenever the map or the list comes to its stage, and a file that
// stays as it was is told once.
std::vector<std::string> gToldLeftFiles;

// True the first time `path` is told as `why` since it was last read, missing or
// told otherwise.
bool FirstTelling(const std::string& path, const std::string& why) {
  const std::string key = path + '\t';
  const auto told = std::find_if(gToldLeftFiles.begin(), gToldLeftFiles.end(),
                                 [&](const std::string& k) { return k.compare(0, key.size(), key) == 0; });
  if (told != gToldLeftFiles.end()) {
    if (told->compare(key.size(), std::string::npos, why) == 0) return false;
    gToldLeftFiles.erase(told);
  }
  gToldLeftFiles.push_back(key + why);
  return true;
}

void ForgetTelling(const std::string& path) {
  const std::string key = path + '\t';
  gToldLeftFiles.erase(std::remove_if(gToldLeftFiles.begin(), gToldLeftFiles.end(),
                                      [&](const std::string& k) { return k.compare(0, key.size(), key) == 0; }),
                       gToldLeftFiles.end());
}

bool CannotBeRead(plat::ReadStatus status) {
  return status == plat::ReadStatus::kNoAccess || status == plat::ReadStatus::kError;
}

}  // namespace

eUserFileRead ReadUserFile(eUserFile kind, const std::string& path, cRecord& record, size_t trailer,
                           const char* instead) {
  plat::ReadStatus status;
  std::string problem;
  DataFilePtr file = OpenDataFileQuietly(path.c_str(), status, problem);
  if (status == plat::ReadStatus::kMissing) {
    ForgetTelling(path);
    return eUserFileRead::kMissing;
  }
  if (CannotBeRead(status) || status == plat::ReadStatus::kNotAFile) {
    if (FirstTelling(path, plat::ReadStatusText(status))) TellFileLeftUnread(kind, path, status, instead);
    return CannotBeRead(status) ? eUserFileRead::kUnreadable : eUserFileRead::kNotAFile;
  }
  if (file && record.LoadFrom(*file)) {
    ForgetTelling(path);
    return eUserFileRead::kRead;
  }
  if (!problem.empty()) ReportLog("%s", problem.c_str());
  if (LaterProgramsRecord(path.c_str(), trailer)) {
    if (FirstTelling(path, "newer"))
      ReportLog("%s : written by a newer version; left as it is, %s", path.c_str(), instead);
    return eUserFileRead::kLaterVersion;
  }
  ForgetTelling(path);
  KeepDamagedUserFile(kind, path);
  return eUserFileRead::kDamaged;
}

bool UserFileTakesSave(eUserFile kind, const std::string& path, size_t trailer) {
  if (LaterProgramsRecord(path.c_str(), trailer)) {
    TellFileLeftForNewerVersion(kind, path);
    return false;
  }
  std::vector<uint8_t> bytes;
  const plat::ReadStatus status = plat::ReadWholeFile(path, bytes, cDataFile::kMaxFileSize);
  if (CannotBeRead(status)) {
    TellFileNotSavedOverUnread(kind, path, status);
    return false;
  }
  return true;
}
