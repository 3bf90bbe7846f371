#include "tools/play_sweep/sweep_play.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "app/svc/key_config.h"
#include "app/ui/boot_data.h"
#include "data/user_records.h"
#include "platform/present_slot.h"
#include "tools/play_sweep/in_process_game.h"
#include "tools/play_sweep/project_copy.h"
#include "tools/play_sweep/sweep_cases.h"
#include "tools/play_sweep/sweep_fields.h"
#include "tools/play_sweep/stage_watch.h"

namespace fs = std::filesystem;

const std::vector<std::string> kWrittenByDesign = {"Report_Game.txt", "EC_Game.txt", "user_data/Window.dat",
                                                   "user_data/Boot.dat", "game.lock", "play.keys", "case.err",
                                                   "play.trace"};

namespace {

// The challenge stage's first part, and the second part the sweep makes of it.
constexpr const char* kChallengeFirstPart = "data/stg4/c01-1.stg4_752";
constexpr const char* kChallengeSecondPart = "data/stg4/c01-2.stg4_752";

bool Contains(const std::string& text, const char* what) { return text.find(what) != std::string::npos; }

// A sanitizer's report in what a case printed (a report that does not halt).
bool SanitizerReport(const std::string& err) {
  return Contains(err, "runtime error:") || Contains(err, "ERROR: AddressSanitizer") ||
         Contains(err, "SUMMARY: UndefinedBehavior") || Contains(err, "ERROR: LeakSanitizer");
}

std::vector<std::string> LinesOf(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::vector<std::string> lines;
  if (!ReadBytes(path, bytes)) return lines;
  std::string line;
  for (uint8_t b : bytes) {
    if (b == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(b);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The "NAME" of a "NAME : VALUE" line; empty for another line.
std::string KeyOf(const std::string& line) {
  const size_t at = line.find(" : ");
  return at == std::string::npos ? std::string() : line.substr(0, at);
}

// The path of a trace line {"f":F,"ev":"file","path":"user_data\\x.dat"}, relative
// with '/'; empty for another line.
std::string SavedPathOf(const std::string& line) {
  static const std::string kFileEvent = "\"ev\":\"file\",\"path\":\"";
  const size_t at = line.find(kFileEvent);
  if (at == std::string::npos) return "";
  std::string path;
  for (size_t i = at + kFileEvent.size(); i < line.size() && line[i] != '"'; ++i) {
    if (line[i] == '\\') {
      if (i + 1 < line.size()) ++i;  // a JSON escape: "\\" is one backslash
      path += '/';
    } else {
      path += line[i];
    }
  }
  return path;
}

// FNV-1a, carried on from h.
uint64_t Hash(uint64_t h, const void* data, size_t n) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}
constexpr uint64_t kHashStart = 1469598103934665603ull;

// The presented frames' pixels, hashed in the order the game presents them.
std::atomic<uint64_t> gFrameHash{kHashStart};
void HashFrame(const plat::PresentedFrame& frame) {
  uint64_t h = gFrameHash.load();
  h = Hash(h, frame.pixels.data(), frame.pixels.size() * sizeof(uint32_t));
  gFrameHash.store(h);
}

}  // namespace

cPlayOutcome PlayInFolder(const cPlayScript& play, bool digest) {
  WriteBytes("play.keys", std::vector<uint8_t>(play.keys.begin(), play.keys.end()));
  cInProcessRun run;
  // The trace gives the deaths the stage watch checks against.
  run.env = {"KORVANE_FRAMES=" + std::to_string(play.frames), "KORVANE_INPUT=play.keys", "KORVANE_LOCK=game.lock",
             "KORVANE_TRACE=play.trace"};
  if (!play.answers.empty()) run.env.push_back("KORVANE_ANSWERS=" + play.answers);
  run.args = play.args;
  std::fflush(stderr);
  const int saved = dup(2);
  const int file = open("case.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(file, 2);
  close(file);
  std::remove("Report_Game.txt");
  std::remove("play.trace");
  // The play's own display settings, put back after it.
  std::vector<uint8_t> ini;
  const bool ownIni = !play.ini.empty() && ReadBytes("System.ini", ini);
  if (ownIni) {
    std::vector<uint8_t> changed = ini;
    for (const auto& [key, value] : play.ini) SetIniValue(changed, key, value);
    WriteBytes("System.ini", changed);
  }
  StartStageWatch();
  cPlayOutcome out;
  if (digest) {
    gFrameHash.store(kHashStart);
    plat::SetFrameSink(&HashFrame);
  }
  out.code = RunGameInProcess(run);
  if (digest) plat::SetFrameSink(nullptr);
  out.stage = StopStageWatch();
  if (ownIni) WriteBytes("System.ini", ini);
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::vector<uint8_t> bytes;
  ReadBytes("case.err", bytes);
  out.err.assign(bytes.begin(), bytes.end());
  out.report = LinesOf("Report_Game.txt");
  std::set<int> deaths;
  const std::vector<std::string> trace = LinesOf("play.trace");
  if (digest) {
    out.digest = gFrameHash.load();
    for (const std::string& line : trace) out.digest = Hash(out.digest, line.data(), line.size() + 1);
  }
  for (const std::string& line : trace) {
    const size_t at = line.find("\"ev\":\"dead\",\"id\":");
    if (at != std::string::npos) deaths.insert(std::atoi(line.c_str() + at + 17));
    if (std::string path = SavedPathOf(line); path.rfind("user_data/", 0) == 0) out.saved.push_back(path);
  }
  FinishStageWatch(out.stage, deaths);
  return out;
}

cPlayBase BaseOf(const cPlayOutcome& base) {
  cPlayBase b;
  for (const std::string& line : base.report) {
    b.lines.insert(line);
    if (const std::string key = KeyOf(line); !key.empty()) b.keys.insert(key);
  }
  return b;
}

std::string PlayVerdict(const cPlayOutcome& out, const cPlayBase* base) {
  if (SanitizerReport(out.err)) return "sanitizer report";
  if (out.code == -1) return "a thread of the game would not end";
  if (out.code != 0 && out.code != 1) return "exit code " + std::to_string(out.code);
  if (out.code == 1 && out.err.empty()) return "exit code 1 and nothing on standard error";
  if (out.stage.lost.empty() && out.stage.viewLeft.empty()) return "";
  // Said in the report log: a line that the base's play does not write.
  if (base)
    for (const std::string& line : out.report)
      if (!base->lines.count(line) && !base->keys.count(KeyOf(line))) return "";
  return (out.stage.lost.empty() ? out.stage.viewLeft : out.stage.lost) + ", with nothing in the report log";
}

bool PrepareSweepProject(const std::string& dir, std::string& error) {
  if (chdir(dir.c_str()) != 0) {
    error = dir + ": no such folder";
    return false;
  }
  PrepareInProcessGame();
  // The files of a first start (folders, Window.dat).
  const cPlayOutcome first = PlayInFolder({"first", {}, "", "", 2});
  if (const std::string v = PlayVerdict(first, nullptr); !v.empty()) {
    error = "the first start failed: " + v + "\n" + first.err;
    return false;
  }
  for (const cPlayScript& play : PreparingPlays()) {
    const cPlayOutcome out = PlayInFolder(play);
    if (const std::string v = PlayVerdict(out, nullptr); !v.empty()) {
      error = play.name + " failed: " + v + "\n" + out.err;
      return false;
    }
  }
  // The keys in use (so that every member is read), the options and the
  // drawing-mode choice as the game writes them.
  KEYCONFIGDATA keys;
  SetDefaultKeyConfig(keys);
  keys.bUse = 1;
  WriteBytes("user_data/KeyConfig.dat", KeyConfigToBytes(keys));
  if (!fs::exists("user_data/Option.dat")) cOptionData().Save("user_data\\Option.dat");
  if (!fs::exists("user_data/Boot.dat")) cBootData().Save("user_data\\Boot.dat");
  // The challenge stage's second part, where a clear of the first sets the next
  // stage up from the stage-clear command's start position (made after the plays
  // above, which clear the first part to write the challenge record).
  std::vector<uint8_t> part;
  if (!ReadBytes(kChallengeFirstPart, part) || !WriteBytes(kChallengeSecondPart, part))
    error += std::string(error.empty() ? "" : ", ") + kChallengeSecondPart + " was not made";
  for (const cSweptFile& f : SweptFiles())
    if (!fs::exists(RelativeOf(f.path))) error += (error.empty() ? "" : ", ") + f.path + " was not made";
  std::remove("Report_Game.txt");
  std::remove("play.keys");
  std::remove("case.err");
  std::remove("play.trace");
  return error.empty();
}
