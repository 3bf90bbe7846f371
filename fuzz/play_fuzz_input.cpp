/*
 * Turns raw fuzzer bytes into changes to the sweep's files, or into a play, and builds the changed
 * files' bytes from them. DecodeInput cuts the input into 8-byte records and resolves each
 * record's key through cFuzzTable, which maps FuzzKeyOf of each added target's name to its index.
 * Describe renders a decoded change as text, and ChangedFiles applies the changes to copies of the
 * pristine files. Decoded changes point into the table's vector of targets, so the table must
 * outlive them and gain no targets while they are used.
 */
#include "fuzz/play_fuzz_input.h"

#include <algorithm>
#include <cstring>
#include <tuple>

uint16_t FuzzKeyOf(const std::string& name) {
  uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  // Folds the 32-bit hash into 16 bits by XORing its upper half onto its lower half.
  return static_cast<uint16_t>((h >> 16) ^ (h & 0xffffu));
}

void cFuzzTable::Add(cFuzzTarget target) {
  // emplace leaves an existing key untouched, so of two names sharing a key the first keeps it;
  // the index is taken before the push, so it is the new target's place.
  m_byKey.emplace(FuzzKeyOf(target.name), m_targets.size());
  m_targets.push_back(std::move(target));
}

const cFuzzTarget& cFuzzTable::Find(uint16_t key) const {
  const auto it = m_byKey.find(key);
  return m_targets[it != m_byKey.end() ? it->second : key % m_targets.size()];
}

namespace {

cSweepValue ValueOf(const cSweepField& f, uint8_t kind, uint32_t raw) {
  static const char* const kLabels[] = {"min", "max", "-1", "0", "huge"};
  // Kinds 0 to 4 pick the field's sweep value with the matching label; a field with no value of
  // that label falls through to the raw bytes, as does any kind of 5 or more.
  if (kind < 5)
    for (const cSweepValue& v : SweepValuesOf(f))
      if (std::strcmp(v.label, kLabels[kind]) == 0) return v;
  // The raw bytes are read as a signed 32-bit number, so 0xFFFFFFFF gives -1 and -1.0.
  const long long whole = static_cast<int32_t>(raw);
  return {"raw", whole, static_cast<double>(whole)};
}

}  // namespace

std::vector<cFuzzChange> DecodeInput(const cFuzzTable& table, const uint8_t* data, size_t size) {
  std::vector<cFuzzChange> changes;
  // A trailing record shorter than kFuzzChangeBytes is ignored, and records past the eighth change
  // are dropped.
  for (size_t at = 0; at + kFuzzChangeBytes <= size && changes.size() < kFuzzMaxChanges; at += kFuzzChangeBytes) {
    uint16_t key;
    uint32_t raw;
    // The key comes from bytes 0-1 and the value from bytes 4-7, in the machine's byte order; byte
    // 2 is the place and byte 3 the value kind.
    std::memcpy(&key, data + at, 2);
    std::memcpy(&raw, data + at + 4, 4);
    const cFuzzTarget& t = table.Find(key);
    cFuzzChange c;
    c.target = &t;
    c.place = data[at + 2];
    // A play target has no file, so its change keeps the default value.
    if (t.file) c.value = ValueOf(t.field, data[at + 3], raw);
    changes.push_back(c);
  }
  return changes;
}

std::string Describe(const cFuzzChange& c) {
  const cFuzzTarget& t = *c.target;
  if (!t.file) return t.name;
  std::string where;
  if (c.place != 0 && t.field.offsets.size() > 1)
    where = " at place " + std::to_string((c.place - 1u) % t.field.offsets.size());
  const std::string value = t.field.kind == eSweepKind::kReal ? std::to_string(c.value.real)
                                                               : std::to_string(c.value.whole);
  return t.name + where + " = " + value + (std::strcmp(c.value.label, "raw") == 0 ? "" : std::string(" (") +
                                                                                      c.value.label + ")");
}

std::map<const cSweptFile*, std::vector<uint8_t>> ChangedFiles(
    const std::vector<cFuzzChange>& changes, const std::vector<uint8_t>& (*pristine)(const std::string& path)) {
  std::map<const cSweptFile*, std::vector<uint8_t>> files;
  std::vector<const cFuzzChange*> code;
  for (const cFuzzChange& c : changes) {
    const cFuzzTarget& t = *c.target;
    if (!t.file) continue;
    auto it = files.find(t.file);
    // Each file's pristine copy is fetched once, on its first change, and later changes edit those
    // same bytes.
    if (it == files.end()) it = files.emplace(t.file, pristine(RelativeOf(t.file->path))).first;
    std::vector<uint8_t>& bytes = it->second;
    const cSweepField& f = t.field;
    if (f.kind == eSweepKind::kCodeNumber) {
      code.push_back(&c);
    } else if (f.kind == eSweepKind::kIniNumber) {
      SetSweepValue(bytes, f, c.value);
    } else {
      // A real field's double is written as its 64-bit pattern; other kinds write the whole
      // number's two's-complement bits.
      uint64_t raw = static_cast<uint64_t>(c.value.whole);
      if (f.kind == eSweepKind::kReal) std::memcpy(&raw, &c.value.real, 8);
      const size_t places = f.offsets.size();
      for (size_t i = 0; i < places; ++i)
        if (c.place == 0 || i == (c.place - 1u) % places) SetRawValue(bytes, f, i, raw);
    }
  }
  // A number of a run-code line moves what follows it: the last one first, each
  // field once (its last change).
  auto where = [](const cFuzzChange* c) {
    return std::make_tuple(c->target->file, c->target->field.offsets.empty() ? 0 : c->target->field.offsets[0],
                           c->target->field.textAt);
  };
  // Sorting descending by file, first offset and text position puts later positions first;
  // stable_sort keeps input order among a field's changes, so the loop below can keep the last.
  std::stable_sort(code.begin(), code.end(),
                   [&](const cFuzzChange* a, const cFuzzChange* b) { return where(a) > where(b); });
  std::vector<const cFuzzChange*> once;
  for (size_t i = 0; i < code.size(); ++i) {
    const cFuzzChange* last = code[i];
    while (i + 1 < code.size() && code[i + 1]->target == last->target) last = code[++i];
    once.push_back(last);
  }
  for (const cFuzzChange* c : once) SetSweepValue(files[c->target->file], c->target->field, c->value);
  return files;
}
