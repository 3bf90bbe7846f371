// korvane-playsweep: the play sweep's worker. Every numeric field of every file
// the game reads, set in turn to the ends of its type, played by the game inside
// this process (one process per core; the game's own start and shut-down reset
// its state between cases).
//
//   korvane-playsweep prepare DIR   plays the demo project in DIR so that it holds
//                                   every file of the player's (a story slot, the
//                                   challenge record, rankings, a replay, options,
//                                   keys, Window.dat, Boot.dat)
//   korvane-playsweep cases DIR     prints the table: "N FILE FIELD VALUE"
//   korvane-playsweep plays         prints each play's command line, frames,
//                                   answers and key script
//   korvane-playsweep base DIR      plays each play of the table once on the
//                                   unchanged project and judges it as a case
//                                   ("PASS PLAY" or "FAIL PLAY: WHY"); the
//                                   coverage of the base's plays is measured so
//                                   (tools/sweep_coverage.sh)
//   korvane-playsweep run DIR [--worker W --workers N] [--every K [--offset O]] [--from I] [--only I] [--pairs]
//                             [--cases FILE]
//                                   plays the cases whose position in the table
//                                   is O more than a multiple of K, the W-th of every N of
//                                   them, from position I on (--only: that case
//                                   alone, to replay one; --cases: only the
//                                   positions FILE lists, one a line; --pairs: only the cases
//                                   of a field with its switch or bound, and
//                                   with --every K the cases of every K-th pair
//                                   of the table, O past it, each pair whole); prints
//                                   "BEGIN I" before each and "PASS I NAME" or
//                                   "FAIL I NAME: WHY" after it, and after a case
//                                   of a pair that passed "PLAYED I DIGEST" (a hash
//                                   of its plays' traces and frames). A case of a
//                                   pair plays first in its process: before one,
//                                   a process that has played prints "FRESH I"
//                                   and ends with exit code 4, for the driver to
//                                   start a fresh one from case I. A play of a case that makes no frame
//                                   for KORVANE_SWEEP_TIMEOUT seconds (120) ends the
//                                   process with exit code 3; a sanitizer's report
//                                   ends it too: tests/sweep/play_sweep.sh starts
//                                   it again after the case.
// A game's standard error of the case is in the worker's folder as case.err
// (printed on the FAIL line's next lines). In a coverage build,
// KORVANE_SWEEP_PROFILES=DIR names the folder for the profiles that tell which
// case first runs each line (case_coverage.h).
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/svc/mode_manager.h"
#include "tools/play_sweep/case_coverage.h"
#include "tools/play_sweep/in_process_game.h"
#include "tools/play_sweep/project_copy.h"
#include "tools/play_sweep/sweep_cases.h"
#include "tools/play_sweep/sweep_play.h"

namespace fs = std::filesystem;

namespace {


int ListCases(const std::string& dir) {
  if (chdir(dir.c_str()) != 0) return 2;
  std::string error;
  const std::vector<cSweepCase> cases = SweepCases(error);
  if (cases.empty()) {
    std::fprintf(stderr, "cases: %s\n", error.c_str());
    return 1;
  }
  for (size_t i = 0; i < cases.size(); ++i) std::printf("%zu %s\n", i, cases[i].Name().c_str());
  return 0;
}

// The exit code that asks the driver for a fresh worker from the case it names.
constexpr int kFreshProcess = 4;

std::atomic<long> gCaseStarted{0};  // steady-clock seconds when the current play began; 0 between cases
std::atomic<long> gCaseIndex{-1};

long NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A play that stops making frames ends the worker (the driver goes on after it):
// a play slowed down by a value at its end (a copy count that copies every
// character a hundred times over) still counts as ending while its frames go on.
void Watchdog(long limit) {
  uint32_t lastFrame = 0;
  long lastProgress = NowSeconds();
  for (;;) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long started = gCaseStarted.load();
    const uint32_t frame = FrameNumber();
    if (!started || frame != lastFrame) {
      lastFrame = frame;
      lastProgress = NowSeconds();
      continue;
    }
    if (NowSeconds() - std::max(started, lastProgress) > limit) {
      std::printf("TIMEOUT %ld: no frame within %lds\n", gCaseIndex.load(), limit);
      std::fflush(stdout);
      _exit(3);
    }
  }
}

// A file the game cannot read may be set aside as a damaged copy (NAME.bak,
// NAME.N.bak) and replaced by a fresh one, as the rankings are: nothing of it is
// lost. The name of the copy that holds the bytes, or empty.
std::string KeptAside(const std::string& relative, const std::vector<uint8_t>& bytes) {
  const fs::path file(relative);
  std::error_code ec;
  for (fs::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(file.filename().string() + ".", 0) != 0 || name.size() < 4 ||
        name.compare(name.size() - 4, 4, ".bak") != 0)
      continue;
    std::vector<uint8_t> kept;
    if (ReadBytes(it->path().string(), kept) && kept == bytes) return (file.parent_path() / name).generic_string();
  }
  return "";
}

// The base of each play (its report log on the unchanged project), made when a
// case first needs it: only a play whose stage lost every character or whose view
// left it is judged against it. The folder holds the unchanged project then.
const cPlayBase* BaseFor(cPlayScript (*make)(), const cPlayOutcome& out, const cProjectCopy& pristine) {
  static std::map<cPlayScript (*)(), cPlayBase> bases;
  if (out.stage.lost.empty() && out.stage.viewLeft.empty()) return nullptr;
  auto it = bases.find(make);
  if (it != bases.end()) return &it->second;
  gCaseStarted = NowSeconds();
  const cPlayOutcome base = PlayInFolder(make());
  pristine.Restore(".", {});
  return &bases.emplace(make, BaseOf(base)).first->second;
}

int RunCases(const std::string& dir, int worker, int workers, int every, int offset, long from, long only,
             bool pairsOnly, const std::set<long>& listed) {
  std::string error;
  if (chdir(dir.c_str()) != 0) return 2;
  const std::vector<cSweepCase> cases = SweepCases(error);
  if (cases.empty()) {
    std::fprintf(stderr, "run: %s\n", error.c_str());
    return 2;
  }
  cProjectCopy pristine;
  if (!pristine.ReadFrom(".")) return 2;
  // A folder of this worker's own, where every case plays.
  char folder[] = "/tmp/korvane-playsweep-XXXXXX";
  if (!mkdtemp(folder) || !pristine.WriteTo(folder) || chdir(folder) != 0) return 2;
  std::printf("FOLDER %s\n", folder);
  PrepareInProcessGame();
  const char* limitText = std::getenv("KORVANE_SWEEP_TIMEOUT");
  std::thread(Watchdog, limitText && std::atol(limitText) > 0 ? std::atol(limitText) : 120L).detach();
  const char* profiles = std::getenv("KORVANE_SWEEP_PROFILES");
  cCaseCoverage coverage(profiles ? profiles : "");
  long chosen = -1;
  bool played = false;  // a case has played in this process
  // Of the pairs, every K-th pair is played whole, so that each one is judged.
  const std::vector<long> pairPlaces = PairPlaces(cases);
  for (size_t i = 0; i < cases.size(); ++i) {
    if (pairsOnly && cases[i].also.empty()) continue;
    if (!listed.empty() && !listed.count(static_cast<long>(i))) continue;
    const long place = pairsOnly ? pairPlaces[i] : static_cast<long>(i);
    if (place % every != offset) continue;
    ++chosen;
    if (chosen % workers != worker || static_cast<long>(i) < from) continue;
    if (only >= 0 && static_cast<long>(i) != only) continue;
    const cSweepCase& c = cases[i];
    // A case of a pair is judged by what it played beside the pair's other cases:
    // it plays first in a process of its own, since a play after others in one
    // process does not start from quite the same state (the clock's seed of a
    // stage, the trace's mode before the first).
    if (!c.also.empty() && played) {
      std::printf("FRESH %zu\n", i);
      std::fflush(stdout);
      return kFreshProcess;
    }
    played = true;
    const std::string relative = RelativeOf(c.file->path);
    std::vector<uint8_t> bytes = *pristine.Find(relative);
    c.Apply(bytes);
    std::printf("BEGIN %zu\n", i);
    std::fflush(stdout);
    gCaseIndex = static_cast<long>(i);
    gCaseStarted = NowSeconds();
    std::string why;
    // A case of a pair: what it played, so that the driver can tell whether the
    // pair's values made any difference.
    const bool pair = !c.also.empty();
    uint64_t digest = 0;
    for (cPlayScript (*make)() : c.plays) {
      // Each play of the case has the time limit of its own.
      gCaseStarted = NowSeconds();
      WriteBytes(relative, bytes);
      const cPlayScript play = make();
      const cPlayOutcome out = PlayInFolder(play, pair);
      digest = digest * 1099511628211ull ^ out.digest;
      // The changed file is the player's or the project's: it stays as it was.
      std::vector<std::string> ignored = kWrittenByDesign;
      ignored.insert(ignored.end(), play.writes.begin(), play.writes.end());
      ignored.insert(ignored.end(), out.saved.begin(), out.saved.end());
      const bool written = std::find(ignored.begin(), ignored.end(), relative) != ignored.end();
      ignored.push_back(relative);
      std::vector<uint8_t> after;
      std::string changedWhy;
      // A damaged file the game moved aside before saving a sound one in its place
      // leaves its copy beside it.
      if (!ReadBytes(relative, after) || after != bytes) {
        const std::string aside = KeptAside(relative, bytes);
        if (!aside.empty())
          ignored.push_back(aside);
        else if (!written)
          changedWhy = relative + " changed";
      }
      const std::vector<std::string> changed = pristine.Restore(".", ignored);
      if (changedWhy.empty() && !changed.empty()) changedWhy = changed.front() + " changed";
      why = PlayVerdict(out, BaseFor(make, out, pristine));
      if (why.empty()) why = changedWhy;
      if (out.code == -1) {
        std::printf("FAIL %zu %s: %s (%s)\n", i, c.Name().c_str(), why.c_str(), play.name.c_str());
        std::fflush(stdout);
        return 3;
      }
      if (!why.empty()) {
        why += " (" + play.name + ")";
        if (!out.err.empty()) why += "\n" + out.err.substr(0, 2000);
        break;
      }
    }
    gCaseStarted = 0;
    if (why.empty())
      std::printf("PASS %zu %s\n", i, c.Name().c_str());
    else
      std::printf("FAIL %zu %s: %s\n", i, c.Name().c_str(), why.c_str());
    if (pair && why.empty()) std::printf("PLAYED %zu %016llx\n", i, static_cast<unsigned long long>(digest));
    coverage.CaseEnded(static_cast<long>(i));
    std::fflush(stdout);
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
  return 0;
}

// The processor time this process has taken so far, every thread's.
double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// Every play of the table once, on the project as it was prepared.
int PlayBase(const std::string& dir) {
  if (chdir(dir.c_str()) != 0) return 2;
  cProjectCopy pristine;
  if (!pristine.ReadFrom(".")) return 2;
  PrepareInProcessGame();
  const std::vector<cPlayScript (*)()> plays = SweepPlays();
  int failed = 0;
  for (cPlayScript (*make)() : plays) {
    const cPlayScript play = make();
    const double began = CpuSeconds();
    const cPlayOutcome out = PlayInFolder(play);
    const double seconds = CpuSeconds() - began;
    // The base may not lose its stages' characters or view at all, nor end
    // otherwise than by its last frame.
    std::string why = PlayVerdict(out, nullptr);
    if (why.empty() && (out.code != 0 || !out.err.empty())) why = "exit code " + std::to_string(out.code);
    std::vector<std::string> ignored = kWrittenByDesign;
    ignored.insert(ignored.end(), play.writes.begin(), play.writes.end());
    const std::vector<std::string> changed = pristine.Restore(".", ignored);
    if (why.empty() && !changed.empty()) why = changed.front() + " changed";
    if (why.empty()) {
      std::printf("PASS %s (%d logic steps of stage play, %.1fs of the processor)\n", play.name.c_str(),
                  out.stage.steps, seconds);
    } else {
      ++failed;
      std::printf("FAIL %s: %s\n%s\n", play.name.c_str(), why.c_str(), out.err.substr(0, 2000).c_str());
    }
    std::fflush(stdout);
    if (out.code == -1) return 3;
  }
  return failed ? 1 : 0;
}

// The plays of the table: each one's command line, frames, answers and key script
// (to play one again by hand with the game's test controls).
int ShowPlays() {
  const std::vector<cPlayScript (*)()> plays = SweepPlays();
  for (cPlayScript (*make)() : plays) {
    const cPlayScript p = make();
    std::printf("== %s: KORVANE_FRAMES=%d%s%s", p.name.c_str(), p.frames, p.answers.empty() ? "" : " KORVANE_ANSWERS=",
                p.answers.c_str());
    for (const std::string& a : p.args) std::printf(" '%s'", a.c_str());
    std::printf("\n%s", p.keys.c_str());
  }
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: korvane-playsweep prepare DIR\n"
               "       korvane-playsweep cases DIR\n"
               "       korvane-playsweep base DIR\n"
               "       korvane-playsweep plays\n"
               "       korvane-playsweep run DIR [--worker W --workers N] [--every K [--offset O]] [--from I] [--only I]"
               " [--pairs] [--cases FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "plays") return ShowPlays();
  if (args.size() < 2) return Usage();
  const std::string dir = fs::absolute(args[1]).string();
  if (args[0] == "prepare") {
    std::string error;
    if (PrepareSweepProject(dir, error)) return 0;
    std::fprintf(stderr, "prepare: %s\n", error.c_str());
    return 1;
  }
  if (args[0] == "cases") return ListCases(dir);
  if (args[0] == "plays") return ShowPlays();
  if (args[0] == "base") return PlayBase(dir);
  if (args[0] != "run") return Usage();
  int worker = 0, workers = 1, every = 1, offset = 0;
  long from = 0, only = -1;
  bool pairsOnly = false;
  std::set<long> listed;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--pairs") {
      pairsOnly = true;
      continue;
    }
    if (i + 1 >= args.size()) return Usage();
    if (args[i] == "--cases") {
      FILE* list = std::fopen(args[++i].c_str(), "r");
      if (!list) return Usage();
      // A line that is no position stops the run rather than leaving its case out.
      long position = 0;
      int read = 0;
      while ((read = std::fscanf(list, "%ld", &position)) == 1) listed.insert(position);
      std::fclose(list);
      if (read != EOF || listed.empty()) return Usage();
      continue;
    }
    const long v = std::atol(args[++i].c_str());
    const std::string& name = args[i - 1];
    if (name == "--worker") worker = static_cast<int>(v);
    else if (name == "--workers") workers = static_cast<int>(v);
    else if (name == "--every") every = static_cast<int>(v);
    else if (name == "--offset") offset = static_cast<int>(v);
    else if (name == "--from") from = v;
    else if (name == "--only") only = v;
    else return Usage();
  }
  if (workers < 1 || every < 1 || worker < 0 || worker >= workers || offset < 0 || offset >= every) return Usage();
  return RunCases(dir, worker, workers, every, offset, from, only, pairsOnly, listed);
}
