// Plays the play fuzzer's base (korvane-mkdemo --fuzz: the sweep's base with the
// kinds of commands and entries that base never holds, sweep_base.h and
// fuzz_base.h) with fuzzed values in its files. Each input is a list of changes,
// each naming a target and a value biased to the ends of its type (fuzz/
// play_fuzz_input.h): a field of the sweep's table (every numeric field of every
// file the game reads, from the records' own registrations, one of its places or
// all of them), System.ini's keys (the display settings: Direct3D, Bpp,
// WindowMode, VSync and the rest, which every play of the input then meets), a
// number of a run-code line, or a play of the sweep. The game plays each play a
// changed file's values meet (its first), each play the input names, or, when
// only System.ini changed, the title, at most 300 frames each, inside this
// process (the hall from the title's stage-file item, so that its clear goes on
// into the tower: tools/play_sweep/fuzz_plays.h). Nothing may crash, meet a sanitizer, end with anything but 0 or 1
// with the game's message, change a file of the player's, or lose a stage's
// characters or view without a word in the report log.
//
// Nor may a play stall. Each play is first played once on the unchanged base in
// this process, and the processor time of each part of its set-up that the game
// names (each start-up step, a stage file's load, the stage's pictures, sheets
// and set-up) and of each of its frames less those parts is kept; a part of a
// changed play that takes more than 100 times the base's dearest run of it, or a
// frame more than 100 times the base's dearest frame within 10 frames of it (the
// first frame against the base's first), plus 2 s, of the process's processor
// time is a stall, and ends the fuzzer as a crash does, with the play and the
// frame named, while it still runs (tools/play_sweep/play_stall.h). Processor
// time, not the clock on the wall: what the machine's other programs take is not
// counted, so a loaded machine makes no stall. Under the sanitizers a frame of
// the hall costs about 0.006 s and its dearest 0.03 to 0.05 s, so that a bound
// stands near 5 s, far above any frame of ordinary values, and a sword stroke
// walked cell by cell over a size at the int's end (past the bound within frames
// of its first swing) is caught. The first frame, 2 to 4 s, is mostly the
// start-up's and the stage's pictures; each part of it is held to its own base
// (the hall's set-up, about 0.02 s, to a bound near 4 s).
//
// KORVANE_PLAY_FUZZ_DESCRIBE=1 prints what each input changes, by name, and
// plays nothing; a failing input's changes are printed after its message too.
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

#include "app/base/report_log.h"
#include "fuzz/play_fuzz_input.h"
#include "tools/play_sweep/fuzz_plays.h"
#include "tools/play_sweep/play_stall.h"
#include "tools/play_sweep/project_copy.h"
#include "tools/play_sweep/sweep_cases.h"
#include "tools/play_sweep/sweep_play.h"

namespace fs = std::filesystem;

namespace {

cFuzzTable gTable;
// Each play on the unchanged project, once, at the fuzzer's length: its report
// log (a changed play that loses its stage's characters or view must say
// something the base does not) and what its frames and its set-up cost.
struct cBasePlay {
  cPlayBase report;
  cPlayCosts costs;
};
std::map<cPlayScript (*)(), cBasePlay> gBases;
cProjectCopy gPristine;
std::string gFolder;
std::string gStart;  // the folder the fuzzer started in
std::string gProject;
bool gDescribeOnly = false;

const cSweptFile* SystemIni() {
  for (const cSweptFile& f : SweptFiles())
    if (f.path == "System.ini") return &f;
  return nullptr;
}

const std::vector<uint8_t>& Pristine(const std::string& relative) { return *gPristine.Find(relative); }

// The fuzzer's base made by korvane-mkdemo beside this program, prepared once;
// the targets of the project's files and the sweep's plays.
void MakeProject() {
  char self[4096] = {};
  if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) std::abort();
  const fs::path bin = fs::path(self).parent_path();
  char folder[] = "/tmp/korvane-playfuzz-XXXXXX";
  if (!mkdtemp(folder)) std::abort();
  gFolder = folder;
  gStart = fs::current_path().string();
  gProject = gFolder + "/project";
  // In a coverage build, making the base counts nothing of play: its profile
  // goes into the fuzzer's own folder.
  const std::string mkdemo = "LLVM_PROFILE_FILE='" + gFolder + "/mkdemo.profraw' " +
                             (bin / "korvane-mkdemo").string() + " --fuzz '" + gProject + "' >/dev/null 2>&1";
  if (std::system(mkdemo.c_str()) != 0) {
    std::fprintf(stderr, "play fuzzer: korvane-mkdemo failed\n");
    std::abort();
  }
  std::string error;
  if (!PrepareSweepProject(gProject, error)) {
    std::fprintf(stderr, "play fuzzer: %s\n", error.c_str());
    std::abort();
  }
  // The files' readers may log (the base's lists longer than the game reads):
  // into a log of the fuzzer's own, as the plays' logs are removed.
  InitReportLog((gFolder + "/fields.log").c_str());
  for (const cSweptFile& f : SweptFiles()) {
    std::string why;
    for (const cSweepField& field : SweepFieldsOf(f.path, why))
      gTable.Add({&f, field, nullptr, f.path + " " + field.name});
  }
  for (cPlayScript (*make)() : SweepPlays()) gTable.Add({nullptr, {}, make, "play " + make().name});
  if (gTable.Count() == 0 || !gPristine.ReadFrom(".")) std::abort();
  // Inputs named on the command line are relative to where the fuzzer started.
  if (chdir(gStart.c_str()) != 0) std::abort();
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(gFolder, ec);
  });
}

// The play on the unchanged project (the folder put back before and after).
const cBasePlay& MeasuredBase(cPlayScript (*make)(), const cPlayScript& play) {
  auto it = gBases.find(make);
  if (it != gBases.end()) return it->second;
  gPristine.Restore(".", {});
  StartStallWatch(nullptr, play.name, "");
  const cPlayOutcome out = PlayInFolder(play);
  cBasePlay base{BaseOf(out), StopStallWatch()};
  gPristine.Restore(".", {});
  return gBases.emplace(make, std::move(base)).first->second;
}

std::string DescribeAll(const std::vector<cFuzzChange>& changes) {
  std::string text = "the input's changes:\n";
  for (const cFuzzChange& c : changes) text += "  " + Describe(c) + "\n";
  return text;
}

}  // namespace

extern "C" void __sanitizer_set_report_fd(void* fd) __attribute__((weak));

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gDescribeOnly = std::getenv("KORVANE_PLAY_FUZZ_DESCRIBE") != nullptr;
  // A play's standard error goes to a file of the project (its words are judged):
  // a sanitizer's report and a stall's message go where the fuzzer's own do.
  const int stderrCopy = dup(2);
  if (__sanitizer_set_report_fd) __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<intptr_t>(stderrCopy)));
  SetStallReportFd(stderrCopy);
  MakeProject();
  return 0;
}

// A coverage build's profile is written after every input, so that a run over a
// corpus that a failing input ends keeps what the inputs before it reached
// (tools/play_fuzz_reach.sh); elsewhere the call is not there.
extern "C" int __llvm_profile_write_file(void) __attribute__((weak));

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<cFuzzChange> changes = DecodeInput(gTable, data, size);
  const std::string described = DescribeAll(changes);
  if (gDescribeOnly) {
    std::fputs(described.c_str(), stderr);
    return 0;
  }
  // Every play is in the project's folder; back where the fuzzer started after it.
  struct cInProject {
    cInProject() {
      if (chdir(gProject.c_str()) != 0) std::abort();
    }
    ~cInProject() { (void)!chdir(gStart.c_str()); }
  } inProject;
  const std::map<const cSweptFile*, std::vector<uint8_t>> changed = ChangedFiles(changes, &Pristine);
  // Each play that a changed file's values meet, and each the input names, once.
  std::vector<cPlayScript (*)()> plays;
  auto add = [&](cPlayScript (*make)()) {
    if (std::find(plays.begin(), plays.end(), make) == plays.end()) plays.push_back(make);
  };
  for (const auto& [file, bytes] : changed)
    if (file != SystemIni()) add(file->plays.front());
  for (const cFuzzChange& c : changes)
    if (c.target->play) add(c.target->play);
  if (plays.empty() && changed.count(SystemIni())) add(SystemIni()->plays.front());
  for (cPlayScript (*make)() : plays) {
    const cPlayScript play = FuzzPlayOf(make);
    const cBasePlay& base = MeasuredBase(make, play);
    for (const auto& [file, bytes] : changed) WriteBytes(RelativeOf(file->path), bytes);
    StartStallWatch(&base.costs, play.name, described);
    const cPlayOutcome out = PlayInFolder(play);
    StopStallWatch();
    std::vector<std::string> ignored = kWrittenByDesign;
    ignored.insert(ignored.end(), play.writes.begin(), play.writes.end());
    bool kept = true;
    for (const auto& [file, bytes] : changed) {
      std::vector<uint8_t> now;
      const std::string path = RelativeOf(file->path);
      if (std::find(ignored.begin(), ignored.end(), path) == ignored.end() && (!ReadBytes(path, now) || now != bytes))
        kept = false;
    }
    for (const auto& [file, bytes] : changed) ignored.push_back(RelativeOf(file->path));
    const std::vector<std::string> others = gPristine.Restore(".", ignored);
    const std::string why = PlayVerdict(out, &base.report);
    if (!why.empty() || !kept || !others.empty()) {
      std::fprintf(stderr, "play fuzzer: %s in the %s play%s%s\n%s\n%s", why.empty() ? "a file changed" : why.c_str(),
                   play.name.c_str(), kept ? "" : " (a changed file was rewritten)",
                   others.empty() ? "" : (" (" + others.front() + " changed)").c_str(), out.err.c_str(),
                   described.c_str());
      std::abort();
    }
  }
  gPristine.Restore(".", kWrittenByDesign);
  if (__llvm_profile_write_file) __llvm_profile_write_file();
  return 0;
}
