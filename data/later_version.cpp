#include "data/later_version.h"

#include <vector>

#include "app/base/data_file.h"
#include "app/base/record.h"
#include "platform/files.h"

namespace {

// Program versions are three digits (stage and replay files carry theirs in their
// names): a version word beyond them was never written by any program.
constexpr uint32_t kLastProgramVersion = 999;

}  // namespace

bool LaterVersionWord(uint32_t version) { return version > kDataVersion && version <= kLastProgramVersion; }

std::string VersionNotRead(uint32_t version) {
  const std::string word = "version " + std::to_string(version);
  if (LaterVersionWord(version))
    return word + " is a later program's (this one reads up to " + std::to_string(kDataVersion) + "): not read";
  if (version > kDataVersion)
    return word + " is no program's (theirs end at " + std::to_string(kLastProgramVersion) +
           "): the file is damaged";
  return std::string();
}

bool ReadsVersionOf(cDataFile& file) {
  const std::string why = VersionNotRead(file.Version());
  return why.empty() || file.FailAt(0, "%s", why.c_str());
}

bool ReadLaterProgramsRecord(cDataFile& file, size_t trailer) {
  if (file.Failed() || !LaterVersionWord(file.Version())) return false;
  // The counts are bounded by the bytes they walk: each field four of them, each
  // string at least its length word.
  uint32_t fields = 0, strings = 0;
  if (!file.ReadU32(fields, "field count") || !file.Skip(size_t{fields} * 4, "fields") ||
      !file.ReadU32(strings, "string count"))
    return false;
  for (uint32_t i = 0; i < strings; ++i) {
    uint32_t length = 0;
    if (!file.ReadU32(length, "string length")) return false;
    // The empty string is its length alone: 1, or 0 as this version's reader takes it.
    if (length > 1 && !file.Skip(length, "string")) return false;
  }
  return file.Remaining() >= trailer;
}

bool LaterProgramsRecord(const char* path, size_t trailer) {
  std::vector<uint8_t> bytes;
  if (plat::ReadWholeFile(path, bytes, cDataFile::kMaxFileSize) != plat::ReadStatus::kOk) return false;
  const DataFilePtr file = DataFileFromBytes(bytes, path);
  return ReadLaterProgramsRecord(*file, trailer);
}
