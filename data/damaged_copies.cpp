/*
 * Finds and makes the numbered backup names of a file that cannot be read. DamagedCopyNumber
 * checks one directory entry against the file's name and returns its copy number. KeepDamagedFile
 * runs it over every entry of the file's folder to find the highest number in use. It then renames
 * the file to the next free name, sorts the copies it found together with the new one by number,
 * and removes the lowest-numbered ones beyond kKeptDamagedCopies.
 */
#include "data/damaged_copies.h"

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "app/base/report_log.h"
#include "platform/files.h"

namespace {

// Compares b with the bytes of a starting at from, folding only ASCII A to Z to lower case; every
// other byte, Shift-JIS bytes included, must match exactly. Returns false when fewer than b.size()
// bytes remain.
bool SameNoCase(const std::string& a, size_t from, const std::string& b) {
  if (a.size() - from < b.size()) return false;
  for (size_t i = 0; i < b.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[from + i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

// Copy numbers beyond this are no copies of ours.
constexpr size_t kMaxDigits = 15;

// Copy 0 has no number in its name: for "save.dat", 0 gives "save.dat.bak" and 3 gives
// "save.dat.3.bak".
std::string BackupCopyName(const std::string& fileName, long long number) {
  return number == 0 ? fileName + ".bak" : fileName + "." + std::to_string(number) + ".bak";
}

}  // namespace

long long DamagedCopyNumber(const std::string& name, const std::string& fileName) {
  if (fileName.empty() || !SameNoCase(name, 0, fileName)) return -1;
  const size_t at = fileName.size();
  // Exactly the file name plus ".bak" in any case, e.g. "Save.DAT.BAK" for "save.dat", is copy 0.
  if (name.size() == at + 4 && SameNoCase(name, at, ".bak")) return 0;
  // A numbered name needs '.', at least one digit and ".bak", so it is at least six bytes longer
  // than the file name.
  if (name.size() < at + 6 || name[at] != '.' || !SameNoCase(name, name.size() - 4, ".bak")) return -1;
  const std::string digits = name.substr(at + 1, name.size() - at - 5);
  // A leading zero rejects the name, so "x.0.bak" and "x.01.bak" are not copies. The 15-digit
  // limit keeps the value below 10^15, well inside long long.
  if (digits.size() > kMaxDigits || digits[0] == '0') return -1;
  long long n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::string KeepDamagedFile(const std::string& path) {
  if (plat::FileSize(path) < 0) {
    errno = ENOENT;
    return std::string();
  }
  const std::string fileName = plat::SplitGamePath(path).back();
  const std::string folder = path.substr(0, path.size() - fileName.size());
  // Every name of a copy, whatever stands there, counts for the next number.
  long long newest = -1;
  std::vector<std::pair<long long, std::string>> copies;
  // An empty folder part means the path was a bare name, so the current folder is listed.
  for (const std::string& name : plat::ListDirectory(folder.empty() ? "." : folder)) {
    const long long n = DamagedCopyNumber(name, fileName);
    if (n < 0) continue;
    newest = std::max(newest, n);
    // Only entries FileSize reports a size for become candidates for removal, but any matching
    // name still raises newest.
    if (plat::FileSize(folder + name) >= 0) copies.emplace_back(n, folder + name);
  }
  // A folder that cannot be listed hides its copies: never rename over one.
  long long number = newest + 1;
  while (plat::FileExists(folder + BackupCopyName(fileName, number))) ++number;
  const std::string kept = folder + BackupCopyName(fileName, number);
  // On a failed rename the empty result is returned before anything is removed.
  if (!plat::RenamePath(path, kept)) return std::string();
  copies.emplace_back(number, kept);
  // Pairs sort by number first, so the oldest copies come first. For example, copies 0 to 10 plus
  // the new 11 make twelve entries and a surplus of 2, so copies 0 and 1 are removed.
  std::sort(copies.begin(), copies.end());
  const size_t keep = static_cast<size_t>(kKeptDamagedCopies);
  const size_t surplus = copies.size() > keep ? copies.size() - keep : 0;
  for (size_t i = 0; i < surplus; ++i) {
    if (plat::RemoveFile(copies[i].second))
      ReportLog("%s : removed; the %d newest copies of %s are kept", copies[i].second.c_str(), kKeptDamagedCopies,
                path.c_str());
  }
  return kept;
}
