#pragma once
// The play fuzzer's inputs: what each of its 8-byte changes names and sets, and
// the changed files' bytes they make.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/play_sweep/sweep_cases.h"

// What a change can name: a field of a file of the sweep (System.ini's keys, the
// display settings among them, and each number of a run-code line too), or a
// play of the sweep, which the input then plays.
struct cFuzzTarget {
  const cSweptFile* file = nullptr;  // null for a play
  cSweepField field;
  cPlayScript (*play)() = nullptr;
  std::string name;  // "FILE FIELD", or "play NAME"
};

// The key of a target's name (FNV-1a, folded to 16 bits): an input names its
// targets by their keys, so that it keeps its meaning when fields are added to a
// record or the base. fuzz/play_seeds.py computes the same keys.
uint16_t FuzzKeyOf(const std::string& name);

class cFuzzTable {
 public:
  void Add(cFuzzTarget target);
  // The first target whose name has the key; for a key no name has, the target
  // at the key's place modulo their count, so that every key names one.
  const cFuzzTarget& Find(uint16_t key) const;
  size_t Count() const { return m_targets.size(); }

 private:
  std::vector<cFuzzTarget> m_targets;
  std::unordered_map<uint16_t, size_t> m_byKey;
};

// One change: u16 key of its target, u8 place (0: every place, else place - 1
// modulo the places), u8 value kind (0 the minimum, 1 the maximum, 2 -1, 3 0,
// 4 a count's huge value, where the field has it; otherwise the next four bytes,
// a signed whole number, taken as a real for a real field), u32 the value's bytes.
struct cFuzzChange {
  const cFuzzTarget* target = nullptr;
  uint8_t place = 0;
  cSweepValue value;
};
inline constexpr size_t kFuzzChangeBytes = 8, kFuzzMaxChanges = 8;
std::vector<cFuzzChange> DecodeInput(const cFuzzTable& table, const uint8_t* data, size_t size);
// "FILE FIELD [at place N] = VALUE", or "play NAME".
std::string Describe(const cFuzzChange& change);

// The bytes of each changed file, from the pristine copies `pristine(path)` gives:
// the values at fixed places first, then System.ini's keys, then the run-code
// numbers from the file's end back (each moves the bytes after it); the last
// change of a field wins.
std::map<const cSweptFile*, std::vector<uint8_t>> ChangedFiles(
    const std::vector<cFuzzChange>& changes, const std::vector<uint8_t>& (*pristine)(const std::string& path));
