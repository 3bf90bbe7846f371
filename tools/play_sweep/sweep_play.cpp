#include "tools/play_sweep/sweep_play.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "app/svc/key_config.h"
#include "app/ui/boot_data.h"
#include "data/user_records.h"
#include "tools/play_sweep/in_process_game.h"
#include "tools/play_sweep/project_copy.h"
#include "tools/play_sweep/sweep_cases.h"

namespace fs = std::filesystem;

const std::vector<std::string> kWrittenByDesign = {"Report_Game.txt", "EC_Game.txt", "user_data/Window.dat",
                                                   "user_data/Boot.dat", "game.lock", "play.keys", "case.err"};

namespace {

bool Contains(const std::string& text, const char* what) { return text.find(what) != std::string::npos; }

// A sanitizer's report in what a case printed (a report that does not halt).
bool SanitizerReport(const std::string& err) {
  return Contains(err, "runtime error:") || Contains(err, "ERROR: AddressSanitizer") ||
         Contains(err, "SUMMARY: UndefinedBehavior") || Contains(err, "ERROR: LeakSanitizer");
}

}  // namespace

// One play of the game in the current folder, its standard error in case.err.
int PlayInFolder(const cPlayScript& play, std::string& err) {
  WriteBytes("play.keys", std::vector<uint8_t>(play.keys.begin(), play.keys.end()));
  cInProcessRun run;
  run.env = {"KORVANE_FRAMES=" + std::to_string(play.frames), "KORVANE_INPUT=play.keys", "KORVANE_LOCK=game.lock"};
  if (!play.answers.empty()) run.env.push_back("KORVANE_ANSWERS=" + play.answers);
  run.args = play.args;
  std::fflush(stderr);
  const int saved = dup(2);
  const int file = open("case.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(file, 2);
  close(file);
  const int code = RunGameInProcess(run);
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::vector<uint8_t> bytes;
  ReadBytes("case.err", bytes);
  err.assign(bytes.begin(), bytes.end());
  return code;
}

// The verdict on one play; empty when it passed.
std::string PlayVerdict(int code, const std::string& err) {
  if (SanitizerReport(err)) return "sanitizer report";
  if (code == -1) return "a thread of the game would not end";
  if (code != 0 && code != 1) return "exit code " + std::to_string(code);
  if (code == 1 && err.empty()) return "exit code 1 and nothing on standard error";
  return "";
}

bool PrepareSweepProject(const std::string& dir, std::string& error) {
  if (chdir(dir.c_str()) != 0) {
    error = dir + ": no such folder";
    return false;
  }
  PrepareInProcessGame();
  std::string err;
  // The files of a first start (folders, Window.dat).
  if (const std::string v = PlayVerdict(PlayInFolder({"first", {}, "", "", 2}, err), err); !v.empty()) {
    error = "the first start failed: " + v + "\n" + err;
    return false;
  }
  for (const cPlayScript& play : PreparingPlays()) {
    const int code = PlayInFolder(play, err);
    if (const std::string v = PlayVerdict(code, err); !v.empty()) {
      error = play.name + " failed: " + v + "\n" + err;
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
  for (const cSweptFile& f : SweptFiles())
    if (!fs::exists(RelativeOf(f.path))) error += (error.empty() ? "" : ", ") + f.path + " was not made";
  std::remove("Report_Game.txt");
  std::remove("play.keys");
  std::remove("case.err");
  return error.empty();
}
