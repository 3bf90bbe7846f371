#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The numeric fields of a project's files as the game's readers take them: every
// registered member of every record a file holds (found by reading the file with
// a read watcher, so a field added to a record later is found too), every count
// of a list, every list of plain numbers, the key configuration's members and the
// integer keys of System.ini.
enum class eSweepKind : uint8_t { kSigned, kUnsigned, kReal, kCount, kIniNumber };

struct cSweepField {
  std::string file;             // the game path of the file ("data\System.dat")
  std::string name;             // "cEdSystem.nChallengeStages", "cEdChara.nSize[1]", "count Charas", ...
  uint8_t size = 4;             // bytes of one value (1, 2, 4 or 8)
  eSweepKind kind = eSweepKind::kSigned;
  std::vector<size_t> offsets;  // every place in the file that holds it (each element of a list)
};

// The fields of one file of the project in the current folder, in file order of
// their first place; empty with error set when the file cannot be read.
std::vector<cSweepField> SweepFieldsOf(const std::string& gamePath, std::string& error);

// One value a case sets: the field's type's minimum, maximum, -1, 0, or for a
// count a huge one.
struct cSweepValue {
  const char* label;  // "min", "max", "-1", "0", "huge"
  long long whole = 0;
  double real = 0;
};
std::vector<cSweepValue> SweepValuesOf(const cSweepField& field);

// Writes the value into every place of the field in the file's bytes (for
// System.ini: the key's line, added before "Exit" when the file lacks it).
void SetSweepValue(std::vector<uint8_t>& bytes, const cSweepField& field, const cSweepValue& value);
// System.ini's line "key=value", replacing the key's line or added before "Exit".
void SetIniValue(std::vector<uint8_t>& bytes, const std::string& key, const std::string& value);
// The same with any value of the field's size (the fuzzer's raw values).
void SetRawValue(std::vector<uint8_t>& bytes, const cSweepField& field, size_t place, uint64_t raw);
