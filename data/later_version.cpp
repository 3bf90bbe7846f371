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

// Walks the base part of a later version's record by the counts it holds, at
// least `least` of each. With `asWritten` its strings are held to what a program
// writes (the length 1 alone for an empty one, else the bytes ending in their
// zero); without it they are taken as this version's own reader takes them (the
// lengths 0 and 1 are empty, a text ends at its first zero).
bool WalkLaterRecordBase(cDataFile& file, const cRecordShape& least, bool asWritten) {
  if (file.Failed() || !LaterVersionWord(file.Version())) return false;
  uint32_t fields = 0, strings = 0;
  if (!file.ReadU32(fields, "field count") || fields < least.nFields || fields > kMostFields ||
      !file.Skip(size_t{fields} * 4, "fields") || !file.ReadU32(strings, "string count") ||
      strings < least.nStrings || strings > kMostStrings)
    return false;
  for (uint32_t i = 0; i < strings; ++i) {
    uint32_t length = 0;
    if (!file.ReadU32(length, "string length")) return false;
    // The empty string is its length alone: 1, or 0 as this version's reader takes it.
    if (length <= 1) {
      if (length == 0 && asWritten) return false;
      continue;
    }
    if (!asWritten) {
      if (!file.Skip(length, "string")) return false;
      continue;
    }
    uint8_t last = 1;
    if (!file.Skip(length - 1, "string") || !file.ReadU8(last, "string end") || last != 0) return false;
  }
  return file.Remaining() >= least.nTrailer;
}

}  // namespace

bool LaterVersionWord(uint32_t version) { return version > kDataVersion && version <= kLastProgramVersion; }

bool ReadLaterProgramsRecord(cDataFile& file, const cRecordShape& own) {
  return WalkLaterRecordBase(file, own, true);
}

bool SkipLaterRecordBase(cDataFile& file) { return WalkLaterRecordBase(file, cRecordShape{}, false); }

bool LaterProgramsRecord(const char* path, const cRecordShape& own) {
  std::vector<uint8_t> bytes;
  if (plat::ReadWholeFile(path, bytes, cDataFile::kMaxFileSize) != plat::ReadStatus::kOk) return false;
  const DataFilePtr file = DataFileFromBytes(bytes, path);
  return ReadLaterProgramsRecord(*file, own);
}
