#include "data/later_version.h"

#include <vector>

#include "app/base/data_file.h"
#include "app/base/record.h"
#include "platform/files.h"

namespace {

// Program versions are three digits (stage and replay files carry theirs in their
// names): a version word beyond them was never written by any program.
constexpr uint32_t kLastProgramVersion = 999;
// No version comes near these.
constexpr uint32_t kMostFields = 4096, kMostStrings = 256;

}  // namespace

bool LaterVersionWord(uint32_t version) { return version > kDataVersion && version <= kLastProgramVersion; }

bool ReadLaterProgramsRecord(cDataFile& file, const cRecordShape& own) {
  if (file.Failed() || !LaterVersionWord(file.Version())) return false;
  uint32_t fields = 0, strings = 0;
  if (!file.ReadU32(fields, "field count") || fields < own.nFields || fields > kMostFields ||
      !file.Skip(size_t{fields} * 4, "fields") || !file.ReadU32(strings, "string count") ||
      strings < own.nStrings || strings > kMostStrings)
    return false;
  for (uint32_t i = 0; i < strings; ++i) {
    uint32_t length = 0;
    if (!file.ReadU32(length, "string length") || length == 0) return false;
    if (length == 1) continue;  // the empty string: its length alone
    uint8_t last = 1;
    if (!file.Skip(length - 1, "string") || !file.ReadU8(last, "string end") || last != 0) return false;
  }
  return file.Remaining() >= own.nTrailer;
}

bool LaterProgramsRecord(const char* path, const cRecordShape& own) {
  std::vector<uint8_t> bytes;
  if (plat::ReadWholeFile(path, bytes, cDataFile::kMaxFileSize) != plat::ReadStatus::kOk) return false;
  const DataFilePtr file = DataFileFromBytes(bytes, path);
  return ReadLaterProgramsRecord(*file, own);
}
