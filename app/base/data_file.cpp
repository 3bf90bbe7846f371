/*
 * Reads and writes record files through cDataFile. Opening loads a whole file into memory under a
 * size cap, and ForReading takes the leading version word and puts the cursor past it. Each typed
 * read then moves the cursor after a check against Remaining(). Only the first failure is kept,
 * and every later read returns false at once, so one Failed() check can follow a run of reads. A
 * written file gathers its bytes in memory and reaches the disk only through Commit, which
 * CloseDataFile calls.
 */
#include "app/base/data_file.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/base/read_watcher.h"
#include "app/base/record.h"
#include "app/base/report_log.h"
#include "platform/files.h"

std::unique_ptr<cDataFile> cDataFile::ForReading(std::string path, std::vector<uint8_t> bytes) {
  std::unique_ptr<cDataFile> f(new cDataFile);
  f->m_path = std::move(path);
  f->m_bytes = std::move(bytes);
  // A buffer shorter than the version word keeps version 0 and the cursor at 0;
  // OpenDataFileQuietly refuses such bytes, and DataFileFromBytes fails them.
  if (f->m_bytes.size() >= 4) {
    std::memcpy(&f->m_version, f->m_bytes.data(), 4);
    f->m_pos = 4;
  }
  return f;
}

std::unique_ptr<cDataFile> cDataFile::ForWriting(std::string path) {
  std::unique_ptr<cDataFile> f(new cDataFile);
  f->m_path = std::move(path);
  f->m_writing = true;
  f->m_version = nDataVersion;
  f->WriteU32(nDataVersion);
  return f;
}

bool cDataFile::ReadBytes(void* dst, size_t n, const char* what) {
  if (Failed()) return false;
  // The check comes before the copy, so a short file leaves dst untouched and the cursor in place:
  // 8 bytes asked with 3 left fails.
  if (n > Remaining()) return Fail("%s: %zu bytes expected, %zu remain", what, n, Remaining());
  if (n) std::memcpy(dst, m_bytes.data() + m_pos, n);
  if (pReadWatcher) pReadWatcher->BytesRead(*this, m_pos, n, what);
  m_pos += n;
  return true;
}

bool cDataFile::Skip(size_t n, const char* what) {
  if (Failed()) return false;
  if (n > Remaining()) return Fail("%s: %zu bytes expected, %zu remain", what, n, Remaining());
  if (pReadWatcher) {
    pReadWatcher->LayoutRead(*this, m_pos, n, what);
    pReadWatcher->BytesRead(*this, m_pos, n, what);
  }
  m_pos += n;
  return true;
}

bool cDataFile::ReadLayoutWord(uint32_t& v, const char* what) {
  // The watcher hears of the word as layout first; the read inside ReadU32 then reports the same
  // four bytes as read.
  if (pReadWatcher && !Failed()) pReadWatcher->LayoutRead(*this, m_pos, 4, what);
  return ReadU32(v, what);
}

bool cDataFile::ReadCount(uint32_t& count, size_t minElementSize, uint32_t maxCount, const char* what) {
  // Kept so that a refused count's error names the offset of the count, not the offset past it.
  size_t at = m_pos;
  if (pReadWatcher) pReadWatcher->CountRead(*this, at, what);
  uint32_t n = 0;
  if (!ReadU32(n, what)) return false;
  if (n > maxCount) return FailAt(at, "%s: count %u is above the limit %u", what, n, maxCount);
  // The product is taken in 64 bits so that it cannot wrap: count 1,000,000 at 8 bytes each needs
  // 8,000,000 bytes and is refused when fewer remain.
  if (minElementSize && static_cast<uint64_t>(n) * minElementSize > Remaining()) {
    return FailAt(at, "%s: count %u needs at least %llu bytes, %zu remain", what, n,
                static_cast<unsigned long long>(static_cast<uint64_t>(n) * minElementSize), Remaining());
  }
  count = n;
  return true;
}

namespace {
std::string ErrorText(const std::string& path, size_t offset, const char* format, va_list args) {
  char buf[1024];
  std::vsnprintf(buf, sizeof buf, format, args);
  char head[64];
  std::snprintf(head, sizeof head, " : offset %zu : ", offset);
  return path + head + buf;
}
}  // namespace

bool cDataFile::Fail(const char* format, ...) {
  // Later errors leave the first as it is, and it still returns false, so a caller can write
  // return Fail(...) in any state.
  if (!m_error.empty()) return false;
  va_list args;
  va_start(args, format);
  m_error = ErrorText(m_path, m_pos, format, args);
  va_end(args);
  return false;
}

bool cDataFile::FailAt(size_t offset, const char* format, ...) {
  if (!m_error.empty()) return false;
  va_list args;
  va_start(args, format);
  m_error = ErrorText(m_path, offset, format, args);
  va_end(args);
  return false;
}

bool cDataFile::WriteBytes(const void* src, size_t n) {
  const auto* p = static_cast<const uint8_t*>(src);
  m_bytes.insert(m_bytes.end(), p, p + n);
  return true;
}

bool cDataFile::Commit() {
  if (!m_writing) return true;
  return plat::WriteFileAtomic(m_path, m_bytes.data(), m_bytes.size());
}

DataFilePtr OpenDataFileQuietly(const char* path, plat::ReadStatus& status, std::string& problem) {
  std::string p = (path && *path) ? path : "err";
  std::vector<uint8_t> bytes;
  status = plat::ReadWholeFile(p, bytes, cDataFile::kMaxFileSize);
  problem.clear();
  if (status == plat::ReadStatus::kTooLarge) {
    problem = p + " : larger than " + std::to_string(cDataFile::kMaxFileSize) + " bytes";
    return nullptr;
  }
  // A file that is there but cannot be read says why; a missing one is the caller's to report.
  if (status != plat::ReadStatus::kOk && status != plat::ReadStatus::kMissing)
    problem = p + " : " + plat::ReadStatusText(status);
  if (status != plat::ReadStatus::kOk) return nullptr;
  // Checked here so that every file handed out holds its version word; the text takes Fail's form
  // at offset 0.
  if (bytes.size() < 4) {
    problem = p + " : offset 0 : version word: 4 bytes expected, " + std::to_string(bytes.size()) + " remain";
    return nullptr;
  }
  DataFilePtr f = cDataFile::ForReading(p, std::move(bytes));
  nReadVersion = f->Version();
  return f;
}

DataFilePtr OpenDataFile(const char* path) {
  plat::ReadStatus status;
  std::string problem;
  DataFilePtr f = OpenDataFileQuietly(path, status, problem);
  if (!problem.empty()) ReportLog("%s", problem.c_str());
  return f;
}

DataFilePtr CreateDataFile(const char* path) {
  if (!path || !*path) return nullptr;
  // The target must be creatable: its folder has to exist now.
  std::string p = path;
  auto parts = plat::SplitGamePath(p);
  if (parts.size() > 1) {
    // Everything before the last part of the path; the file is refused only when that folder is
    // named and does not exist.
    std::string folder = p.substr(0, p.size() - parts.back().size());
    if (!folder.empty() && !plat::DirectoryExists(folder)) return nullptr;
  }
  return cDataFile::ForWriting(p);
}

bool CloseDataFile(DataFilePtr file) {
  if (!file) return false;
  // Commit writes a file in writing mode and gives true in reading mode; the file is destroyed on
  // return either way, since it was taken by value.
  return file->Commit();
}

DataFilePtr DataFileFromBytes(const std::vector<uint8_t>& bytes, const char* name) {
  DataFilePtr f = cDataFile::ForReading(name, bytes);
  // Unlike the opening path, too few bytes still give a file, but one that has already failed, so
  // that every read on it returns false.
  if (bytes.size() < 4) f->Fail("version word: 4 bytes expected, %zu remain", bytes.size());
  return f;
}
