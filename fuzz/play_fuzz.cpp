// Plays the sweep's base with fuzzed values in its files: each input is a list
// of changes, each a field of the sweep's table (every numeric field of every file
// the game reads, from the records' own registrations), one of its places or all
// of them, and a value biased to the ends of its type. The game then plays the
// files' scripted plays, at most 300 frames each, inside this process. Nothing
// may crash, hang, meet a sanitizer, end with anything but 0 or 1 with the game's
// message, change a file of the player's, or lose a stage's characters or view
// without a word in the report log.
//
// An input, in 8-byte changes (at most 8): u16 field, u8 place (0: every place,
// else place - 1 modulo the places), u8 value kind (0 the minimum, 1 the maximum,
// 2 -1, 3 0, 4 a count's huge value, otherwise the next four bytes as they are),
// u32 the value's bytes.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/play_sweep/project_copy.h"
#include "tools/play_sweep/sweep_cases.h"
#include "tools/play_sweep/sweep_play.h"

namespace fs = std::filesystem;

namespace {

struct cFuzzField {
  const cSweptFile* file;
  cSweepField field;
};

std::vector<cFuzzField> gFields;
// Each play's report log on the unchanged project, at the fuzzer's length: made
// when a play first needs it (its stage lost every character or its view left it).
std::map<cPlayScript (*)(), cPlayBase> gBases;
cProjectCopy gPristine;
std::string gFolder;
std::string gStart;  // the folder the fuzzer started in
std::string gProject;

// The sweep's base project made by korvane-mkdemo beside this program, prepared once.
void MakeProject() {
  char self[4096] = {};
  if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) std::abort();
  const fs::path bin = fs::path(self).parent_path();
  char folder[] = "/tmp/korvane-playfuzz-XXXXXX";
  if (!mkdtemp(folder)) std::abort();
  gFolder = folder;
  gStart = fs::current_path().string();
  gProject = gFolder + "/project";
  const std::string mkdemo = (bin / "korvane-mkdemo").string() + " --sweep '" + gFolder + "/project' >/dev/null 2>&1";
  if (std::system(mkdemo.c_str()) != 0) {
    std::fprintf(stderr, "play fuzzer: korvane-mkdemo failed\n");
    std::abort();
  }
  std::string error;
  if (!PrepareSweepProject(gFolder + "/project", error)) {
    std::fprintf(stderr, "play fuzzer: %s\n", error.c_str());
    std::abort();
  }
  for (const cSweptFile& f : SweptFiles()) {
    std::string why;
    for (const cSweepField& field : SweepFieldsOf(f.path, why)) gFields.push_back({&f, field});
  }
  if (gFields.empty() || !gPristine.ReadFrom(".")) std::abort();
  // Inputs named on the command line are relative to where the fuzzer started.
  if (chdir(gStart.c_str()) != 0) std::abort();
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(gFolder, ec);
  });
}

uint64_t RealBits(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  return bits;
}

// The value of a change: one of the field's ends, or the raw bytes (a whole
// number, taken as a real for a real field).
uint64_t ValueOf(const cSweepField& f, uint8_t kind, uint32_t raw) {
  static const char* const kLabels[] = {"min", "max", "-1", "0", "huge"};
  if (kind < 5)
    for (const cSweepValue& v : SweepValuesOf(f))
      if (std::strcmp(v.label, kLabels[kind]) == 0)
        return f.kind == eSweepKind::kReal ? RealBits(v.real) : static_cast<uint64_t>(v.whole);
  const int64_t whole = static_cast<int32_t>(raw);
  return f.kind == eSweepKind::kReal ? RealBits(static_cast<double>(whole)) : static_cast<uint64_t>(whole);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MakeProject();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Every play is in the project's folder; back where the fuzzer started after it.
  struct cInProject {
    cInProject() {
      if (chdir(gProject.c_str()) != 0) std::abort();
    }
    ~cInProject() { (void)!chdir(gStart.c_str()); }
  } inProject;
  std::map<const cSweptFile*, std::vector<uint8_t>> changed;
  for (size_t at = 0; at + 8 <= size && at < 64; at += 8) {
    uint16_t which;
    uint32_t raw;
    std::memcpy(&which, data + at, 2);
    std::memcpy(&raw, data + at + 4, 4);
    const cFuzzField& f = gFields[which % gFields.size()];
    // System.ini's numbers and those of run-code lines are text, not raw bytes.
    if (f.field.kind == eSweepKind::kIniNumber || f.field.kind == eSweepKind::kCodeNumber) continue;
    auto it = changed.find(f.file);
    if (it == changed.end()) it = changed.emplace(f.file, *gPristine.Find(RelativeOf(f.file->path))).first;
    const uint64_t value = ValueOf(f.field, data[at + 3], raw);
    const uint8_t place = data[at + 2];
    if (place == 0) {
      for (size_t i = 0; i < f.field.offsets.size(); ++i) SetRawValue(it->second, f.field, i, value);
    } else {
      SetRawValue(it->second, f.field, (place - 1u) % std::max<size_t>(f.field.offsets.size(), 1), value);
    }
  }
  if (changed.empty()) return 0;
  // Each play that a changed file's values meet, once, with every change in place.
  std::vector<cPlayScript (*)()> plays;
  for (const auto& [file, bytes] : changed) {
    WriteBytes(RelativeOf(file->path), bytes);
    if (std::find(plays.begin(), plays.end(), file->plays.front()) == plays.end()) plays.push_back(file->plays.front());
  }
  for (cPlayScript (*make)() : plays) {
    cPlayScript play = make();
    play.frames = std::min(play.frames, 300);
    const cPlayOutcome out = PlayInFolder(play);
    const std::string& err = out.err;
    std::vector<std::string> ignored = kWrittenByDesign;
    ignored.insert(ignored.end(), play.writes.begin(), play.writes.end());
    bool kept = true;
    for (const auto& [file, bytes] : changed) {
      std::vector<uint8_t> now;
      const std::string path = RelativeOf(file->path);
      if (std::find(ignored.begin(), ignored.end(), path) == ignored.end() &&
          (!ReadBytes(path, now) || now != bytes))
        kept = false;
      WriteBytes(path, bytes);
    }
    for (const auto& [file, bytes] : changed) ignored.push_back(RelativeOf(file->path));
    const std::vector<std::string> others = gPristine.Restore(".", ignored);
    const cPlayBase* base = nullptr;
    if (!out.stage.lost.empty() || !out.stage.viewLeft.empty()) {
      // The same play on the unchanged project, once.
      if (!gBases.count(make)) {
        gPristine.Restore(".", {});
        gBases[make] = BaseOf(PlayInFolder(play));
        gPristine.Restore(".", {});
      }
      base = &gBases.at(make);
    }
    for (const auto& [file, bytes] : changed) WriteBytes(RelativeOf(file->path), bytes);
    const std::string why = PlayVerdict(out, base);
    if (!why.empty() || !kept || !others.empty()) {
      std::fprintf(stderr, "play fuzzer: %s in the %s play%s%s\n%s\n", why.empty() ? "a file changed" : why.c_str(),
                   play.name.c_str(), kept ? "" : " (a changed file was rewritten)",
                   others.empty() ? "" : (" (" + others.front() + " changed)").c_str(), err.c_str());
      std::abort();
    }
  }
  gPristine.Restore(".", kWrittenByDesign);
  return 0;
}
