/*
 * Turns failures with the player's files into a report-log line and an error box that names the
 * file by its kind and path. KindName and UnreadReason supply the box's words. KeepDamagedUserFile
 * moves a damaged file aside through KeepDamagedFile and passes the result to TellDamagedFileKept,
 * which picks the box text by whether the move worked.
 */
#include "data/unwritten_file.h"

#include <cerrno>
#include <cstring>

#include "app/base/message_box.h"
#include "app/base/report_log.h"
#include "data/damaged_copies.h"
#include "platform/files.h"
#include "platform/sjis.h"

namespace {

// What the player calls the file.
const char* KindName(eUserFile kind) {
  switch (kind) {
    case eUserFile::kStorySlot: return SJ("セーブデータ");
    case eUserFile::kRanking: return SJ("ランキングファイル");
    case eUserFile::kChallengeRecord: return SJ("チャレンジの記録");
    // kOptions, and any value outside the enumeration, fall through to the options name after the
    // switch.
    case eUserFile::kOptions: break;
  }
  return SJ("オプション設定");
}

// Why a file cannot be read, as the box says it.
const char* UnreadReason(plat::ReadStatus status) {
  switch (status) {
    case plat::ReadStatus::kNoAccess: return SJ("読み込む権限がありません");
    case plat::ReadStatus::kNotAFile: return SJ("ファイルではありません");
    // Any other status, including a failed read, gets the general wording.
    default: break;
  }
  return SJ("読み込みに失敗しました");
}

}  // namespace

void TellFileNotWritten(eUserFile kind, const std::string& path) {
  // errno is copied before ReportLog runs, because a later call may overwrite it. A value of 0 is
  // logged as an unknown error.
  const int error = errno;
  ReportLog("%s : could not be written (%s); the file on disk is unchanged", path.c_str(),
            error ? std::strerror(error) : "unknown error");
  PlayErrorBoxf(SJ("%s %s の保存に失敗しました！"), KindName(kind), path.c_str());
}

void TellFileLeftForNewerVersion(eUserFile kind, const std::string& path) {
  ReportLog("%s : written by a newer version; left as it is, this one is not saved", path.c_str());
  // The box says why: nothing is wrong with the disk, and nothing the player can
  // change here would let this save go through.
  PlayErrorBoxf(SJ("%s %s の保存に失敗しました！\n新しいバージョンで保存されたファイルのため、上書きしません。"),
                KindName(kind), path.c_str());
}

void TellDamagedFileKept(eUserFile kind, const std::string& path, const std::string& kept) {
  if (kept.empty()) {
    PlayErrorBoxf(SJ("%s %s は壊れているため読み込めません！\n初期設定で始めます。"), KindName(kind), path.c_str());
    return;
  }
  PlayErrorBoxf(SJ("%s %s は壊れているため読み込めません！\n初期設定で始めます（壊れたファイルは %s として残しました）。"),
                KindName(kind), path.c_str(), kept.c_str());
}

void KeepDamagedUserFile(eUserFile kind, const std::string& path) {
  // A negative size is taken as no file at all, so nothing is moved, logged or shown.
  if (plat::FileSize(path) < 0) return;
  const std::string kept = KeepDamagedFile(path);
  // An empty name from KeepDamagedFile means the move failed. In that case the log carries the
  // system's last error text, and the box below leaves out where the file went.
  if (!kept.empty())
    ReportLog("%s : damaged; kept as %s", path.c_str(), kept.c_str());
  else
    ReportLog("%s : damaged; it cannot be kept aside (%s)", path.c_str(), plat::LastErrorText().c_str());
  TellDamagedFileKept(kind, path, kept);
}

void TellFileLeftUnread(eUserFile kind, const std::string& path, plat::ReadStatus status, const char* instead) {
  // A non-file in the file's place gets its own wording, which adds that nothing can be saved
  // there. Every other status says the file was left as it is.
  if (status == plat::ReadStatus::kNotAFile) {
    ReportLog("%s : %s; left as it is, %s, and nothing can be saved there", path.c_str(),
              plat::ReadStatusText(status), instead);
    PlayErrorBoxf(SJ("%s %s を読み込めません（%s）！\n初期設定で始めます。ここには保存できません。"), KindName(kind),
                  path.c_str(), UnreadReason(status));
    return;
  }
  ReportLog("%s : cannot be read (%s); left as it is, %s", path.c_str(), plat::ReadStatusText(status), instead);
  PlayErrorBoxf(SJ("%s %s を読み込めません（%s）！\n初期設定で始めます（ファイルはそのまま残しました）。"), KindName(kind),
                path.c_str(), UnreadReason(status));
}

void TellFileNotSavedOverUnread(eUserFile kind, const std::string& path, plat::ReadStatus status) {
  ReportLog("%s : cannot be read (%s); left as it is, this one is not saved", path.c_str(),
            plat::ReadStatusText(status));
  PlayErrorBoxf(SJ("%s %s の保存に失敗しました！\n読み込めないファイルのため、上書きしません。"), KindName(kind),
                path.c_str());
}
