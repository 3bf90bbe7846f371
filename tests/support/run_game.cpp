/*
 * Starts the game and its helper programs from the build's binary folder for tests. A program can
 * be run to its end through a shell pipeline that collects the merged output and exit code, or
 * forked into the background in a process group of its own, then polled, waited on and killed
 * together with whatever it started. GameEnv puts the headless, virtual-clock and lock settings
 * ahead of the caller's. When the tests run as root, the helpers find another user, a temporary
 * folder that user can pass through, and a way to hand folders to that user; the runner prefix and
 * uid they yield are what RunGame and GiveFolderTo take.
 */
#include "tests/support/run_game.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/temp_dir.h"

namespace {
// Single quotes for sh: an embedded quote closes the quoting, adds an escaped quote, then reopens,
// so it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Scripted answers and input that an in-process test of this program set for its
// own dialogs and keys: a child is given them only by its caller.
constexpr const char* kNotInherited[] = {"KORVANE_ANSWERS", "KORVANE_INPUT"};

// `setting` is an environ entry "NAME=value"; the name must be followed by '=', so a longer name
// such as KORVANE_INPUTS is still inherited.
bool Inherited(const char* setting) {
  for (const char* name : kNotInherited) {
    const size_t n = std::strlen(name);
    if (std::strncmp(setting, name, n) == 0 && setting[n] == '=') return false;
  }
  return true;
}
}  // namespace

cProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                          const std::string& folder, const std::vector<std::string>& env,
                          const std::vector<std::string>& runner) {
  // The command runs as: cd folder && runner... env -u NAME... settings program args 2>&1. The
  // runner prefix (setpriv) thus wraps env and the program, and env drops the two inherited names
  // before it applies the caller's settings, so a setting given explicitly still reaches the
  // child.
  std::string cmd = "cd " + Quote(folder) + " &&";
  for (const std::string& r : runner) cmd += " " + Quote(r);
  cmd += " env";
  for (const char* name : kNotInherited) cmd += std::string(" -u ") + name;
  for (const std::string& e : env) cmd += " " + Quote(e);
  cmd += " " + Quote(std::string(KORVANE_BIN_DIR) + "/" + program);
  for (const std::string& a : args) cmd += " " + Quote(a);
  cmd += " 2>&1";
  cProcessResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  int status = pclose(p);
  // As the shell reports it: a normal exit gives its status, and a signal gives 128 plus its
  // number, so SIGKILL gives 137.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

// Only standard output is collected; the command's exit status is dropped.
std::string CommandOutput(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

std::vector<std::string> GameEnv(const std::string& folder, const std::vector<std::string>& env) {
  std::vector<std::string> all = {"KORVANE_HEADLESS=1", "KORVANE_CLOCK=virtual", "KORVANE_LOCK=" + folder + "/game.lock"};
  all.insert(all.end(), env.begin(), env.end());  // later settings win
  return all;
}

std::vector<std::string> FrameLimitControl(int frames) {
  // kUntilTheGameEnds gives no KORVANE_FRAMES setting at all.
  if (frames == kUntilTheGameEnds) return {};
  return {"KORVANE_FRAMES=" + std::to_string(frames)};
}

cProcessResult RunGame(const std::string& folder, const std::vector<std::string>& env,
                       const std::vector<std::string>& args, const std::vector<std::string>& runner) {
  return RunProgram("korvane", args, folder, GameEnv(folder, env), runner);
}

// When not root, the runner is empty and the uid is the effective one. As root, it checks whether
// setpriv to uid and gid 65534 with no groups can execute the game: "yes" is echoed only when test
// -x passes under setpriv, and prints nothing when setpriv is absent.
bool UnprivilegedRunner(std::vector<std::string>& runner, int& uid, std::string& why) {
  runner.clear();
  uid = static_cast<int>(geteuid());
  if (uid != 0) return true;
  const std::vector<std::string> asNobody = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  // The user must reach the game itself: setpriv there, and the build's folders
  // open to others.
  std::string probe;
  for (const std::string& a : asNobody) probe += Quote(a) + " ";
  probe += "test -x " + Quote(std::string(KORVANE_BIN_DIR) + "/korvane") + " 2>/dev/null && echo yes";
  if (CommandOutput(probe).find("yes") == std::string::npos) {
    why = "run as root, and no other user can be had to run the game (setpriv to nobody, who must reach the build)";
    return false;
  }
  runner = asNobody;
  uid = 65534;
  return true;
}

// Owner and group both become `uid`, and links are not followed. The call is placed before "&&
// ok", so one failure does not stop the remaining entries from being changed.
bool GiveFolderTo(const std::string& folder, int uid) {
  const auto id = static_cast<uid_t>(uid);
  if (id == geteuid()) return true;
  bool ok = ::lchown(folder.c_str(), id, id) == 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    ok = ::lchown(e.path().c_str(), id, id) == 0 && ok;
  return ok;
}

// In a forked child, the groups are cleared, then the gid is set and only then the uid, because
// once root's uid is given up the gid can no longer be changed. The child exits 3 when it cannot
// switch users and 1 when it has no search permission; only exit 0 counts, and a failed fork gives
// false.
bool ReachableBy(int uid, const std::string& folder) {
  const auto id = static_cast<uid_t>(uid);
  const pid_t pid = fork();
  if (pid == 0) {
    if (id != geteuid() && (setgroups(0, nullptr) != 0 || setresgid(id, id, id) != 0 || setresuid(id, id, id) != 0))
      _exit(3);
    _exit(access(folder.c_str(), X_OK) == 0 ? 0 : 1);
  }
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The process's own temporary folder (empty when it cannot be found, and then skipped), then the
// usual three. Mode 0711 lets others pass through a probe folder but not list it; the first parent
// whose probe the user can enter is returned, otherwise an empty string with the folders tried in
// `why`.
std::string TempFolderReachableBy(int uid, std::string& why) {
  std::error_code error;
  const std::string own = std::filesystem::temp_directory_path(error).string();
  std::string tried;
  for (const std::string& parent : {own, std::string("/tmp"), std::string("/var/tmp"), std::string("/dev/shm")}) {
    if (parent.empty()) continue;
    // A folder of the test's own there, opened to others as the test will open its own.
    std::string probe = parent + "/korvane-reach-XXXXXX";
    if (!mkdtemp(probe.data())) continue;
    const bool reached = ::chmod(probe.c_str(), 0711) == 0 && ReachableBy(uid, probe);
    ::rmdir(probe.c_str());
    if (reached) return parent;
    tried += (tried.empty() ? "" : ", ") + parent;
  }
  why = "user " + std::to_string(uid) + " can pass through none of the temporary folders (" + tried + ")";
  return std::string();
}

// The demo maker gets the folder both as its argument and as its working folder. A given
// System.ini then replaces the file byte for byte; the file is always closed, and a short write or
// a failed close gives false.
bool MakeDemoProject(const std::string& folder, const std::string& systemIni) {
  if (RunProgram("korvane-mkdemo", {folder}, folder).exitCode != 0) return false;
  if (systemIni.empty()) return true;
  FILE* f = std::fopen((folder + "/System.ini").c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(systemIni.data(), 1, systemIni.size(), f) == systemIni.size();
  return std::fclose(f) == 0 && ok;
}

namespace {
// In the forked child: the standard streams as asked (system calls only).
void SetStandardStreams(const cStandardStreams& streams, const char* file) {
  // kFile reads stdin from /dev/null and appends stdout and stderr to the file. kClosed frees 0 to
  // 2, so the program's next opens take those numbers. kReaderGone points both outputs at a pipe
  // whose read end is closed, so writes to them fail. A failure exits with 127, like a failed
  // exec.
  switch (streams.kind) {
    case cStandardStreams::Kind::kInherit: return;
    case cStandardStreams::Kind::kFile: {
      const int in = open("/dev/null", O_RDONLY);
      const int out = open(file, O_WRONLY | O_CREAT | O_APPEND, 0644);
      if (in < 0 || out < 0) _exit(127);
      dup2(in, 0);
      dup2(out, 1);
      dup2(out, 2);
      return;
    }
    case cStandardStreams::Kind::kClosed:
      for (int fd = 0; fd <= 2; ++fd) close(fd);
      return;
    case cStandardStreams::Kind::kReaderGone: {
      int p[2];
      if (pipe(p) != 0) _exit(127);
      close(p[0]);
      dup2(p[1], 1);
      dup2(p[1], 2);
      return;
    }
  }
}
}  // namespace

// A path that starts with '/' is used as it is; anything else is taken from the build's binary
// folder. The environment is this process's own without the two names that are not inherited,
// followed by the caller's settings.
cBackgroundProgram::cBackgroundProgram(const std::string& program, const std::vector<std::string>& args,
                                       const std::string& folder, const std::vector<std::string>& env,
                                       const cStandardStreams& streams) {
  // Everything the child needs is made before the fork.
  std::string path = program.rfind('/', 0) == 0 ? program : std::string(KORVANE_BIN_DIR) + "/" + program;
  std::vector<std::string> argStrings{path};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<std::string> envStrings;
  for (char** e = environ; *e; ++e)
    if (Inherited(*e)) envStrings.push_back(*e);
  envStrings.insert(envStrings.end(), env.begin(), env.end());
  std::vector<char*> argv, envp;
  for (std::string& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  // A setting given twice: the later one is put first, so that it is the one found.
  for (auto it = envStrings.rbegin(); it != envStrings.rend(); ++it) envp.push_back(it->data());
  envp.push_back(nullptr);
  // A failed fork leaves m_pid negative; Running, Wait and GroupProcesses then treat the program
  // as never started.
  m_pid = fork();
  if (m_pid == 0) {
    // A group of its own, so that whatever it starts (a message box's helper
    // process) ends with it.
    setpgid(0, 0);
    // A folder it cannot enter gives the same 127 as a failed exec.
    if (chdir(folder.c_str()) != 0) _exit(127);
    SetStandardStreams(streams, streams.file.c_str());
    execve(path.c_str(), argv.data(), envp.data());
    _exit(127);
  }
}

// The whole group is killed through the negative pid even when the leader has already been reaped,
// as long as members are left. Then it waits up to 5 s to reap the leader.
cBackgroundProgram::~cBackgroundProgram() {
  if (Running() || GroupProcesses() > 0) {
    kill(-m_pid, SIGKILL);
    Wait(5000);
  }
}

// Counts, from /proc, the processes whose group is m_pid, the leader included while it lives;
// zombies and dead entries are left out. The last ')' is used because the command itself may
// contain one.
int cBackgroundProgram::GroupProcesses() const {
  if (m_pid <= 0) return 0;
  int count = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(it->path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // "pid (command) state ppid pgrp ...": the command may hold blanks.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    char state = 0;
    long ppid = 0, group = 0;
    if (rest >> state >> ppid >> group && group == m_pid && state != 'Z' && state != 'X') ++count;
  }
  return count;
}

// Once an exit code has been recorded this stays false; otherwise it polls once without waiting.
bool cBackgroundProgram::Running() {
  if (m_pid <= 0 || m_exitCode >= 0) return false;
  return Wait(0) < 0;
}

// Polls every 2 ms until the child is reaped or `ms` has passed; Wait(0) polls once. It returns
// the cached code, or -1 when the time runs out or nothing was started.
int cBackgroundProgram::Wait(int ms) {
  if (m_pid <= 0) return -1;
  if (m_exitCode >= 0) return m_exitCode;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    int status = 0;
    pid_t r = waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid) {
      m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return m_exitCode;
    }
    if (std::chrono::steady_clock::now() >= end) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Only rewrites options that are already there: {"--speed=1"} with ("speed", "4") becomes
// {"--speed=4"}, and an absent option is not added.
std::vector<std::string> WithOption(std::vector<std::string> args, const std::string& name, const std::string& value) {
  for (std::string& a : args)
    if (a.rfind("--" + name + "=", 0) == 0) a = "--" + name + "=" + value;
  return args;
}

// Without a folder, it runs in a fresh temporary one that lasts until the call returns; stderr
// lines are mixed into the returned lines.
std::vector<std::string> RunProbe(const std::vector<std::string>& args, int* code, const std::string& folder) {
  cTempDir dir(false);
  const cProcessResult r = RunProgram("korvane-probe", args, folder.empty() ? dir.Path() : folder);
  if (code) *code = r.exitCode;
  return SplitLines(r.output);
}
