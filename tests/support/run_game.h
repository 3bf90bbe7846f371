#pragma once
#include <string>
#include <vector>

// Runs a built program (by its name in the build's bin folder) in a folder with
// extra environment settings, through `runner` when one is given (a command that
// runs the program, such as one that runs it as another user); returns its exit
// code and what it printed.
struct cProcessResult {
  int exitCode = -1;
  std::string output;

  bool Printed(const std::string& text) const { return output.find(text) != std::string::npos; }
};
cProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                          const std::string& folder, const std::vector<std::string>& env = {},
                          const std::vector<std::string>& runner = {});

// What a shell command printed on its standard output.
std::string CommandOutput(const std::string& command);

// korvane-probe run with args in folder (a fresh empty one when none is given): the
// lines it printed, and its exit code in *code when asked.
std::vector<std::string> RunProbe(const std::vector<std::string>& args, int* code = nullptr,
                                  const std::string& folder = "");

// Probe arguments with the value of one option (--name=value) replaced.
std::vector<std::string> WithOption(std::vector<std::string> args, const std::string& name, const std::string& value);

// The game run headless on the virtual clock in folder, with its own lock file
// there (so that tests may run side by side); env adds or overrides settings.
cProcessResult RunGame(const std::string& folder, const std::vector<std::string>& env,
                       const std::vector<std::string>& args = {}, const std::vector<std::string>& runner = {});

// The frame limit of a run (KORVANE_FRAMES=frames), or none for kUntilTheGameEnds:
// a run that the game must end by itself (its exit item, a key, a failure). The
// game thread plays on until the window thread takes the close, for as long as the
// machine makes it wait, so no frame after the close is a sure sign that the game
// ran too long; such a run has no bound of its own, and the test's time bound
// catches a game that never ends.
constexpr int kUntilTheGameEnds = 0;
std::vector<std::string> FrameLimitControl(int frames);

// A command that runs a program as an unprivileged user, for a test run by root
// (who reads every file) of a file that cannot be read: setpriv to nobody, whose
// user id goes to `uid`. Empty, with the test's own user id, when the test does
// not run as root; false, `why` saying why, when no other user can be had.
bool UnprivilegedRunner(std::vector<std::string>& runner, int& uid, std::string& why);
// Gives the folder and everything in it to the user `uid` (a test run by root
// lets that user work in a project of its own).
bool GiveFolderTo(const std::string& folder, int uid);
// Whether the user `uid` can reach the folder (pass through every folder on the
// way to it), asked of the system as that user in a child process.
bool ReachableBy(int uid, const std::string& folder);
// Where a test makes a folder that the user `uid` must reach as well (a test run
// by root that has another user work in it): the temporary folder when that user
// can pass through it, else the first of /tmp, /var/tmp and /dev/shm that the
// user can. The temporary folder may lie in a folder of its owner's alone (a
// TMPDIR inside one of mode 700). Empty, `why` saying so, when there is none.
std::string TempFolderReachableBy(int uid, std::string& why);
std::vector<std::string> GameEnv(const std::string& folder, const std::vector<std::string>& env);

// System.ini for a DirectDraw game in a window that exits when asked.
inline const std::string kWindowedDirectDrawIni = "Direct3D=0\nWindowMode=1\nExit\n";

// Writes the demo project (korvane-mkdemo) into folder; then, when systemIni is
// not empty, replaces its "System.ini" with that text. True when it was written.
bool MakeDemoProject(const std::string& folder, const std::string& systemIni = "");

// Where a background program's standard streams go: the caller's (by default), a
// file that takes its output and errors (input from /dev/null), all three closed,
// or output and errors into a pipe whose reader has gone.
struct cStandardStreams {
  enum class Kind { kInherit, kFile, kClosed, kReaderGone };
  Kind kind = Kind::kInherit;
  std::string file;  // kFile
};

// A program started in the background (by its name in the build's bin folder, or
// by an absolute path), in a process group of its own; the destructor ends the
// group when the program still runs.
class cBackgroundProgram {
 public:
  cBackgroundProgram(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                     const std::vector<std::string>& env, const cStandardStreams& streams = {});
  ~cBackgroundProgram();
  cBackgroundProgram(const cBackgroundProgram&) = delete;
  cBackgroundProgram& operator=(const cBackgroundProgram&) = delete;

  bool Running();
  int Pid() const { return m_pid; }
  // How many processes of the program's group are alive, the program itself and
  // the helpers it started (zombies waiting to be reaped count as ended).
  int GroupProcesses() const;
  // Waits up to ms for the end; the exit code, or -1 when it still runs.
  int Wait(int ms);

 private:
  int m_pid = -1;
  int m_exitCode = -1;
};
