#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The numeric fields of a project's files as the game's readers take them: every
// registered member of every record a file holds (found by reading the file with
// a read watcher, so a field added to a record later is found too), every count
// of a list, every list of plain numbers, the key configuration's members and the
// integer keys of System.ini. A command's parameters are a field of their own for
// every kind of command and place in its list (all of a file's parameters
// together are one field too), and each number written in a run-code line (a
// common or stage variable's number too) is one: a parameter swept alone meets
// the other parameters of its command as the base sets them (a time and the mode
// that counts it).
enum class eSweepKind : uint8_t { kSigned, kUnsigned, kReal, kCount, kIniNumber, kCodeNumber };

struct cSweepField {
  std::string file;             // the game path of the file ("data\System.dat")
  std::string name;             // "cEdSystem.nChallengeStages", "cEdChara.nSize[1]", "count Charas", ...
  uint8_t size = 4;             // bytes of one value (1, 2, 4 or 8)
  eSweepKind kind = eSweepKind::kSigned;
  std::vector<size_t> offsets;  // every place in the file that holds it (each element of a list)
  // A number in a run-code line: offsets holds the text's u32 length, the number
  // is the digits at textAt (from the text's first byte), textLength of them.
  size_t textAt = 0, textLength = 0;
};

// The fields of one file of the project in the current folder, in file order of
// their first place; empty with error set when the file cannot be read, or when
// its readers take bytes that they name to the read watcher as no field, count,
// list, string or layout word (a value the table would leave out unseen).
std::vector<cSweepField> SweepFieldsOf(const std::string& gamePath, std::string& error);
// The same for any read: read() reads the file named gamePath (false when it
// cannot) while its fields are collected.
std::vector<cSweepField> FieldsRead(const std::string& gamePath, const std::function<bool()>& read,
                                    std::string& error);

// One value a case sets: the field's type's minimum, maximum, -1, 0, or for a
// count a huge one (a number of a run-code line: the int's ends, -1, 0 and one
// too long for an int).
struct cSweepValue {
  const char* label;  // "min", "max", "-1", "0", "huge"; "base": as the base has it
  long long whole = 0;
  double real = 0;
  bool keep = false;  // the field is left as the base has it
};
std::vector<cSweepValue> SweepValuesOf(const cSweepField& field);

// Writes the value into every place of the field in the file's bytes (for
// System.ini: the key's line, added before "Exit" when the file lacks it).
void SetSweepValue(std::vector<uint8_t>& bytes, const cSweepField& field, const cSweepValue& value);
// System.ini's line "key=value", replacing the key's line or added before "Exit".
void SetIniValue(std::vector<uint8_t>& bytes, const std::string& key, const std::string& value);
// The same with any value of the field's size (the fuzzer's raw values).
void SetRawValue(std::vector<uint8_t>& bytes, const cSweepField& field, size_t place, uint64_t raw);
