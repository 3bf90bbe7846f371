#include "data/ranking_file.h"

#include "app/base/path_util.h"
#include "data/user_file_read.h"
#include "data/user_records.h"
#include "platform/files.h"

namespace {

const char* RankingFolder(int category) {
  switch (category) {
    case 0: return "user_data\\story\\";
    case 1: return "user_data\\challenge\\";
    case 2: return "user_data\\free\\";
    default: return nullptr;
  }
}

}  // namespace

bool MakeRankingPath(std::string& out, int category, const std::string& stageName) {
  const char* folder = RankingFolder(category);
  if (!folder || stageName.size() > kMaxPathChars) return false;
  std::string name = stageName;
  StripDirectory(name);
  std::string path = std::string(folder) + name + "rkg";
  if (path.size() > kMaxPathChars) return false;
  out = std::move(path);
  return true;
}

bool LoadRankingFile(cRankings& rankings, int category, const std::string& stageName) {
  std::string path;
  // A missing file is a stage without rankings yet; a damaged one is moved aside,
  // and the player is told that its rankings start afresh; one that cannot be read
  // or a later version's is left as it is, and no registration writes over it.
  if (MakeRankingPath(path, category, stageName) &&
      ReadUserFile(eUserFile::kRanking, path, rankings, 0, "a fresh ranking is used") == eUserFileRead::kRead)
    return true;
  rankings.Reset();
  return false;
}

bool SaveRankingFile(cRankings& rankings, int category, const std::string& stageName) {
  std::string path;
  if (!MakeRankingPath(path, category, stageName)) return false;
  // The folders are made at start-up; a folder removed since is made again.
  const std::string folder = RankingFolder(category);
  plat::MakeDirectory("user_data");
  plat::MakeDirectory(folder.substr(0, folder.size() - 1));
  if (!UserFileTakesSave(eUserFile::kRanking, path, 0)) return false;
  if (rankings.Save(path.c_str()) == 1) return true;
  TellFileNotWritten(eUserFile::kRanking, path);
  return false;
}
