#include "data/unwritten_file.h"

#include <cerrno>
#include <cstring>

#include "app/base/message_box.h"
#include "app/base/report_log.h"
#include "platform/sjis.h"

namespace {

const char* MessageFormat(eUserFile kind) {
  switch (kind) {
    case eUserFile::kStorySlot: return SJ("セーブデータ %s の保存に失敗しました！");
    case eUserFile::kRanking: return SJ("ランキングファイル %s の保存に失敗しました！");
    case eUserFile::kChallengeRecord: return SJ("チャレンジの記録 %s の保存に失敗しました！");
    case eUserFile::kOptions: break;
  }
  return SJ("オプション設定 %s の保存に失敗しました！");
}

}  // namespace

void TellFileNotWritten(eUserFile kind, const std::string& path) {
  const int error = errno;
  ReportLog("%s : could not be written (%s); the file on disk is unchanged", path.c_str(),
            error ? std::strerror(error) : "unknown error");
  PlayErrorBoxf(MessageFormat(kind), path.c_str());
}

void TellFileLeftForNewerVersion(eUserFile kind, const std::string& path) {
  ReportLog("%s : written by a newer version; left as it is, this one is not saved", path.c_str());
  PlayErrorBoxf(MessageFormat(kind), path.c_str());
}
