/*
 * Lists the fields of a game data file that the play sweep can change, and writes a chosen value
 * into a file's bytes. For most files the data tool's dump is run with a cFieldCollector installed
 * as the global read watcher. The collector turns each reported field, count, list and run-code
 * number into a named cSweepField holding every byte offset where it sits, and rejects the file
 * when any byte read went unnamed. System.ini and KeyConfig.dat are listed from the project
 * settings and the key-config layout instead. SweepValuesOf gives each kind its edge values, and
 * SetSweepValue writes one: ini keys as text, run-code numbers by rewriting the string, everything
 * else as bytes at every offset.
 */
#include "tools/play_sweep/sweep_fields.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cctype>
#include <cstring>
#include <map>

#include "app/base/read_watcher.h"
#include "app/base/record.h"
#include "app/svc/key_config.h"
#include "app/svc/system_ini.h"
#include "data/project_globals.h"
#include "platform/files.h"
#include "tools/data_tool/data_tool.h"

namespace {

// Cuts at the last '\' or '/', so "data\\database\\Anime.dat" gives "Anime.dat"; a path with
// neither is returned whole.
std::string BaseNameOf(const std::string& path) {
  const size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Byte-by-byte comparison ignoring ASCII case; strings of different lengths differ at once.
bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Collects the values read from the one file being read (a kind's reading also
// reads the project files its records are checked against: those are left out),
// and every run of bytes read that no call named: a value read so would be left
// out of the table unseen.
class cFieldCollector : public cReadWatcher {
 public:
  // m_name is the base name Ours compares against, so the file counts as ours whatever folder it
  // is read from.
  cFieldCollector(std::string gamePath) : m_path(std::move(gamePath)), m_name(BaseNameOf(m_path)) {}

  // A member met again in a later record adds only an offset to the existing field, so one field
  // gathers every place of that member in the file.
  void FieldRead(const cDataFile& file, size_t offset, const FIELDREF& f, const char* recordClass) override {
    if (!Ours(file)) return;
    Named(offset, static_cast<size_t>(f.size) * static_cast<size_t>(f.count));
    // A command's set and type, for the text read right after its fields.
    if (std::strcmp(recordClass, "cEdCommand") == 0 && offset < file.Bytes().size()) {
      if (std::strcmp(f.name, "nSet") == 0) m_textSet = file.Bytes()[offset];
      if (std::strcmp(f.name, "nType") == 0) m_textType = file.Bytes()[offset];
    }
    // Every kind other than real or unsigned is swept as signed.
    const eSweepKind kind = f.kind == eFieldKind::kReal       ? eSweepKind::kReal
                            : f.kind == eFieldKind::kUnsigned ? eSweepKind::kUnsigned
                                                              : eSweepKind::kSigned;
    // Each array element becomes a field of its own, "Class.member[i]", at offset + i * size.
    for (int i = 0; i < f.count; ++i) {
      std::string name = std::string(recordClass) + "." + f.name;
      if (f.count > 1) name += "[" + std::to_string(i) + "]";
      Add(name, f.size, kind, offset + static_cast<size_t>(i) * f.size);
    }
  }
  // A count is always one 4-byte word, named "count WHAT".
  void CountRead(const cDataFile& file, size_t offset, const char* what) override {
    if (!Ours(file)) return;
    Named(offset, 4);
    Add(std::string("count ") + what, 4, eSweepKind::kCount, offset);
  }
  void NumberListRead(const cDataFile& file, size_t offset, uint32_t count, uint8_t size, eFieldKind kind,
                      const char* what) override {
    if (!Ours(file)) return;
    Named(offset, static_cast<size_t>(count) * size);
    const eSweepKind k = kind == eFieldKind::kSigned ? eSweepKind::kSigned : eSweepKind::kUnsigned;
    for (uint32_t i = 0; i < count; ++i) Add(std::string("list ") + what + "[]", size, k, offset + size * i);
    // A command's parameters, each place of each kind apart.
    if (m_command.empty() || std::strcmp(what, "Values") != 0) return;
    for (uint32_t i = 0; i < count; ++i)
      Add("Values." + m_command + "[" + std::to_string(i) + "]", size, k, offset + size * i);
    m_command.clear();
  }
  void CommandKindRead(const cDataFile& file, int set, int type) override {
    // Set 1 gives "item", set 0 "chara", any other set "setN-"; for example set 3, type 5 gives
    // "set3-5".
    if (Ours(file)) m_command = (set == 1 ? "item" : set == 0 ? "chara" : "set" + std::to_string(set) + "-") +
                                std::to_string(type);
  }
  void LayoutRead(const cDataFile& file, size_t offset, size_t n, const char*) override {
    if (Ours(file)) Named(offset, n);
  }
  void BytesRead(const cDataFile& file, size_t offset, size_t n, const char* what) override {
    // Only recorded here; Unnamed checks it at the end against every byte the other calls named.
    if (Ours(file) && n) m_read.push_back({offset, n, what});
  }
  void StringRead(const cDataFile& file, size_t offset, uint32_t length, const char* name,
                  const char* recordClass) override {
    if (!Ours(file)) return;
    // A string is a 4-byte length word and then its text; a length of 0 or 1 names just the word.
    Named(offset, 4 + (length > 1 ? size_t{length} : 0));
    if (std::strcmp(recordClass, "cEdCommand") != 0 || std::strcmp(name, "strText") != 0) return;
    // Only the run-code command of each set carries a code line; its set and type came from the
    // FieldRead calls before.
    const bool runCode = (m_textSet == 0 && m_textType == kCharaRunCode) || (m_textSet == 1 && m_textType == kItemRunCode);
    const std::vector<uint8_t>& bytes = file.Bytes();
    if (!runCode || length <= 1 || offset + 4 + length > bytes.size()) return;
    // The line leaves out the text's last byte.
    const std::string line(reinterpret_cast<const char*>(&bytes[offset + 4]), length - 1);
    const std::string stem = "RunCode[" + std::to_string(m_runCodes++) + "].number";
    int n = 0;
    // Example "v1=C5+12": the '1' follows the name char 'v' and is skipped; the '5' follows a 'C'
    // that starts a name, so it is number [0] at 4, length 1; "12" follows '+' and is number [1]
    // at 6, length 2.
    for (size_t i = 0; i < line.size() && line[i] != '\0';) {
      const bool digit = std::isdigit(static_cast<unsigned char>(line[i])) != 0;
      // Digits that end a name ("v1", "my.v2") are not a number; those of a common
      // or stage variable ("C5", "S2") are its number.
      auto nameChar = [&](size_t at) {
        return std::isalnum(static_cast<unsigned char>(line[at])) || line[at] == '_' || line[at] == '.';
      };
      const bool variable = i > 0 && (line[i - 1] == 'C' || line[i - 1] == 'S') && (i == 1 || !nameChar(i - 2));
      const bool partOfName = i > 0 && nameChar(i - 1) && !variable;
      if (!digit || partOfName) {
        ++i;
        continue;
      }
      // The run of digits is taken whole, so "12" is one number, not two.
      size_t end = i;
      while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
      cSweepField f;
      f.file = m_path;
      f.name = stem + "[" + std::to_string(n++) + "]";
      f.kind = eSweepKind::kCodeNumber;
      // The one offset is the string's length word; textAt counts from the first text byte after
      // it, as SetCodeNumber expects.
      f.offsets = {offset};
      f.textAt = i;
      f.textLength = end - i;
      // The line counter in the name keeps fields of different lines apart.
      m_fields.emplace(f.name, f);
      m_order.push_back(f.name);
      i = end;
    }
  }

  std::vector<cSweepField> Fields() const {
    std::vector<cSweepField> out;
    // m_order keeps first-seen order; the map serves only lookups by name.
    for (const std::string& name : m_order) out.push_back(m_fields.at(name));
    return out;
  }

  // The first run of bytes read that no call named, as "N bytes at offset O
  // (WHAT)"; empty when every byte read was named.
  std::string Unnamed() const {
    // Runs are checked in the order they were read, and the message names the whole run holding
    // the first unnamed byte.
    for (const cRead& r : m_read) {
      for (size_t at = r.offset; at < r.offset + r.n; ++at) {
        if (at < m_named.size() && m_named[at]) continue;
        return std::to_string(r.n) + " bytes at offset " + std::to_string(r.offset) + " (" + r.what +
               ") are read as no field, count, list, string or layout word";
      }
    }
    return "";
  }

 private:
  struct cRead {
    size_t offset, n;
    std::string what;
  };
  bool Ours(const cDataFile& file) const { return SameName(BaseNameOf(file.Path()), m_name); }
  void Named(size_t offset, size_t n) {
    // The mask grows with zeros, so a byte beyond any named range reads as unnamed.
    if (m_named.size() < offset + n) m_named.resize(offset + n, 0);
    std::fill(m_named.begin() + static_cast<std::ptrdiff_t>(offset),
              m_named.begin() + static_cast<std::ptrdiff_t>(offset + n), 1);
  }
  // Size and kind come from the first sighting of a name; later sightings only add offsets.
  void Add(const std::string& name, uint8_t size, eSweepKind kind, size_t offset) {
    auto it = m_fields.find(name);
    if (it == m_fields.end()) {
      cSweepField f;
      f.file = m_path;
      f.name = name;
      f.size = size;
      f.kind = kind;
      it = m_fields.emplace(name, f).first;
      m_order.push_back(name);
    }
    it->second.offsets.push_back(offset);
  }

  // The run-code command of each set (its text is the line).
  static constexpr int kCharaRunCode = 37, kItemRunCode = 22;

  std::string m_path, m_name;
  int m_textSet = -1, m_textType = -1;  // the set and type of the command being read
  int m_runCodes = 0;                   // run-code lines met so far
  std::string m_command;                // "chara18": the kind of the parameters read next
  std::map<std::string, cSweepField> m_fields;
  std::vector<std::string> m_order;
  std::vector<uint8_t> m_named;  // per byte of the file: named by a call
  std::vector<cRead> m_read;     // every run of bytes read
};

// The key configuration is a fixed block of members, not a record.
std::vector<cSweepField> KeyConfigFields(const std::string& gamePath) {
  std::vector<cSweepField> out;
  auto add = [&](const std::string& name, uint8_t size, eSweepKind kind, size_t offset) {
    out.push_back(cSweepField{gamePath, name, size, kind, {offset}});
  };
  for (int i = 0; i < kKeyConfigEntries; ++i) {
    // Entry i's members lie at i * sizeof(KEYCONFIGENTRY) plus their place inside the entry, the
    // counts at their place in KEYCONFIGDATA.
    const size_t at = static_cast<size_t>(i) * sizeof(KEYCONFIGENTRY);
    const std::string e = "KEYCONFIGDATA.Entry[" + std::to_string(i) + "].";
    add(e + "nDevice", 4, eSweepKind::kSigned, at + offsetof(KEYCONFIGENTRY, nDevice));
    add(e + "wCode", 2, eSweepKind::kUnsigned, at + offsetof(KEYCONFIGENTRY, wCode));
    add(e + "wUnused", 2, eSweepKind::kUnsigned, at + offsetof(KEYCONFIGENTRY, wUnused));
  }
  add("KEYCONFIGDATA.nCount", 4, eSweepKind::kSigned, offsetof(KEYCONFIGDATA, nCount));
  add("KEYCONFIGDATA.nJoyCount", 4, eSweepKind::kSigned, offsetof(KEYCONFIGDATA, nJoyCount));
  add("KEYCONFIGDATA.bUse", 4, eSweepKind::kSigned, offsetof(KEYCONFIGDATA, bUse));
  return out;
}

// The integer keys of System.ini, as the project's settings list them.
std::vector<cSweepField> SystemIniFields(const std::string& gamePath) {
  // The project's System.dat in the current folder decides which keys exist; only kind 0 keys are
  // swept, with no offsets, because SetIniValue finds them by name.
  cEdSystem settings;
  settings.Load("data\\System.dat");
  std::vector<cSweepField> out;
  for (const SYSTEMINIKEY& k : SystemIniKeysOf(settings))
    if (k.nKind == 0) out.push_back(cSweepField{gamePath, k.strName, 4, eSweepKind::kIniNumber, {}});
  return out;
}

}  // namespace

std::vector<cSweepField> SweepFieldsOf(const std::string& gamePath, std::string& error) {
  const std::string name = BaseNameOf(gamePath);
  // The two files that are not read through a data kind are matched by base name, ignoring case.
  if (SameName(name, "System.ini")) return SystemIniFields(gamePath);
  if (SameName(name, "KeyConfig.dat")) return KeyConfigFields(gamePath);
  const cDataKind* kind = FindDataKind(DataKinds(), gamePath, "");
  if (!kind) {
    error = gamePath + ": no kind of data file";
    return {};
  }
  return FieldsRead(gamePath, [&] {
    // The dump's output is thrown away; only its return code of 0 counts as a successful read.
    std::FILE* sink = std::fopen("/dev/null", "w");
    const int code = DumpDataFile(*kind, gamePath, sink, sink);
    std::fclose(sink);
    return code == 0;
  }, error);
}

std::vector<cSweepField> FieldsRead(const std::string& gamePath, const std::function<bool()>& read,
                                    std::string& error) {
  cFieldCollector collector(gamePath);
  // The previous watcher is put back after the read, so a watcher installed around the sweep keeps
  // working.
  cReadWatcher* before = pReadWatcher;
  pReadWatcher = &collector;
  const bool ok = read();
  pReadWatcher = before;
  if (!ok) {
    error = gamePath + ": cannot be read";
    return {};
  }
  const std::string unnamed = collector.Unnamed();
  // A file with an unnamed run yields no fields at all, so no value goes unseen by the table.
  if (!unnamed.empty()) {
    error = gamePath + ": " + unnamed;
    return {};
  }
  return collector.Fields();
}

std::vector<cSweepValue> SweepValuesOf(const cSweepField& f) {
  switch (f.kind) {
    // Real values carry their number in the third member; the whole part stays 0.
    case eSweepKind::kReal: return {{"min", 0, -DBL_MAX}, {"max", 0, DBL_MAX}, {"-1", 0, -1.0}, {"0", 0, 0.0}};
    // "huge" is the largest signed 32-bit count, "max" all 32 bits set.
    case eSweepKind::kCount: return {{"0", 0, 0}, {"huge", 0x7fffffff, 0}, {"max", 0xffffffffLL, 0}};
    // For example a 2-byte field gets 0 and 65535.
    case eSweepKind::kUnsigned: return {{"0", 0, 0}, {"max", static_cast<long long>((1ULL << (8 * f.size)) - 1), 0}};
    case eSweepKind::kIniNumber: return {{"min", INT_MIN, 0}, {"max", INT_MAX, 0}, {"-1", -1, 0}, {"0", 0, 0}};
    case eSweepKind::kCodeNumber:
      // "huge" lies beyond 32 bits and can only be written as text in a code line.
      return {{"min", INT_MIN, 0}, {"max", INT_MAX, 0}, {"-1", -1, 0}, {"0", 0, 0}, {"huge", 99999999999LL, 0}};
    case eSweepKind::kSigned: break;
  }
  // For example size 1 gives top 127, so min is -128.
  const long long top = static_cast<long long>((1ULL << (8 * f.size - 1)) - 1);
  return {{"min", -top - 1, 0}, {"max", top, 0}, {"-1", -1, 0}, {"0", 0, 0}};
}

// System.ini: "Name=value" replaced, or added before the "Exit" line.
void SetIniValue(std::vector<uint8_t>& bytes, const std::string& key, const std::string& value) {
  // Lines are copied with their own endings, so only the changed or added line differs.
  std::string text(bytes.begin(), bytes.end());
  std::string out;
  bool done = false;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(at, end - at);
    const size_t eq = line.find('=');
    // Only the first matching key is replaced, matched ignoring case but written with key's
    // spelling; a line holding '\r' keeps CRLF.
    if (!done && eq != std::string::npos && SameName(line.substr(0, eq), key)) {
      line = key + "=" + value + (line.find('\r') != std::string::npos ? "\r\n" : "\n");
      done = true;
    } else if (!done && line.rfind("Exit", 0) == 0) {
      out += key + "=" + value + "\n";
      done = true;
    }
    out += line;
    at = end;
  }
  // With neither a key nor an Exit line, the key is appended at the end.
  if (!done) out += key + "=" + value + "\n";
  bytes.assign(out.begin(), out.end());
}

void SetRawValue(std::vector<uint8_t>& bytes, const cSweepField& field, size_t place, uint64_t raw) {
  // A place or offset past the end writes nothing.
  if (place >= field.offsets.size()) return;
  const size_t at = field.offsets[place];
  if (at + field.size > bytes.size()) return;
  // The low byte is written first.
  for (uint8_t i = 0; i < field.size; ++i) bytes[at + i] = static_cast<uint8_t>(raw >> (8 * i));
}

// A number of a run-code line written anew: the text and its length change, the
// bytes after it move.
void SetCodeNumber(std::vector<uint8_t>& bytes, const cSweepField& field, long long value) {
  if (field.offsets.empty()) return;
  const size_t at = field.offsets[0];
  if (at + 4 > bytes.size()) return;
  uint32_t length = 0;
  std::memcpy(&length, &bytes[at], 4);
  const size_t first = at + 4 + field.textAt;
  // The number must end before the text's last byte and the whole string must lie inside the file.
  if (field.textAt + field.textLength >= length || at + 4 + length > bytes.size()) return;
  const std::string text = std::to_string(value);
  bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(first),
              bytes.begin() + static_cast<std::ptrdiff_t>(first + field.textLength));
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(first), text.begin(), text.end());
  // The length word follows the text; for example "5" replaced by "-2147483648" grows it by 10.
  length = static_cast<uint32_t>(length - field.textLength + text.size());
  std::memcpy(&bytes[at], &length, 4);
}

void SetSweepValue(std::vector<uint8_t>& bytes, const cSweepField& field, const cSweepValue& value) {
  // A keep value, as the pair references use, leaves the bytes as they are.
  if (value.keep) return;
  if (field.kind == eSweepKind::kIniNumber) {
    SetIniValue(bytes, field.name, std::to_string(value.whole));
    return;
  }
  if (field.kind == eSweepKind::kCodeNumber) {
    SetCodeNumber(bytes, field, value.whole);
    return;
  }
  uint64_t raw = static_cast<uint64_t>(value.whole);
  // For reals the double's own bits are written in place of the whole number.
  if (field.kind == eSweepKind::kReal) std::memcpy(&raw, &value.real, 8);
  // Every place of the field receives the same value.
  for (size_t i = 0; i < field.offsets.size(); ++i) SetRawValue(bytes, field, i, raw);
}
