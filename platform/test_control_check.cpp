#include "platform/test_control_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/env_value.h"
#include "platform/test_controls.h"

namespace plat {
namespace {

std::string Quoted(const std::string& value) { return "\"" + value + "\""; }

std::string ErrnoText(int error) { return std::strerror(error); }

// The dump folder is made as the capture makes it; a file is then made in it and
// removed again, which is what each frame will need.
std::string FolderProblem(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return ErrnoText(errno);
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return ErrnoText(errno);
  if (!S_ISDIR(st.st_mode)) return "not a folder";
  std::string probe = folder + "/.korvane-probe-XXXXXX";
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return ErrnoText(errno);
  ::close(fd);
  ::unlink(probe.c_str());
  return {};
}

// Opened for writing without truncating it: the trace itself starts the file anew.
std::string FileProblem(const std::string& path) {
  const int flags = O_WRONLY | O_NONBLOCK | O_CLOEXEC;
  int fd = ::open(path.c_str(), flags);
  bool made = false;
  if (fd < 0 && errno == ENOENT) {
    fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0644);
    made = fd >= 0;
  }
  // A FIFO without a reader yet: the trace waits for one when it opens it.
  if (fd < 0 && errno == ENXIO) return {};
  if (fd < 0) return ErrnoText(errno);
  ::close(fd);
  if (made) ::unlink(path.c_str());
  return {};
}

std::string FrameListProblem(const std::string& list) {
  size_t pos = 0;
  for (;;) {
    const size_t comma = list.find(',', pos);
    const std::string item = list.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    uint64_t frame = 0;
    // An empty entry (a comma at the end) names no frame and is let pass.
    if (!item.empty() && !ReadCount(item, UINT32_MAX, frame))
      return "KORVANE_DUMP_FRAMES : " + Quoted(item) + " is not a frame number (a whole number from 1)";
    if (comma == std::string::npos) return {};
    pos = comma + 1;
  }
}

}  // namespace

bool ReadCount(const std::string& text, uint64_t max, uint64_t& out) {
  if (text.empty() || text.size() > 19) return false;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value < 1 || value > max) return false;
  out = value;
  return true;
}

std::string TestControlProblem() {
  uint64_t count = 0;
  if (const std::string frames = EnvValue("KORVANE_FRAMES"); !frames.empty() && !ReadCount(frames, INT_MAX, count))
    return "KORVANE_FRAMES : " + Quoted(frames) + " is not a number of frames (a whole number from 1)";
  if (const std::string slow = EnvValue("KORVANE_SLOW_LOAD"); !slow.empty() && !ReadCount(slow, kMostSlowLoadMs, count))
    return "KORVANE_SLOW_LOAD : " + Quoted(slow) + " is not a number of milliseconds (a whole number from 1 to " +
           std::to_string(kMostSlowLoadMs) + ")";
  if (const std::string clock = EnvValue("KORVANE_CLOCK"); !clock.empty() && clock != "virtual" && clock != "real")
    return "KORVANE_CLOCK : " + Quoted(clock) + " is neither \"virtual\" nor \"real\"";
  if (const std::string list = EnvValue("KORVANE_DUMP_FRAMES"); !list.empty())
    if (std::string problem = FrameListProblem(list); !problem.empty()) return problem;
  if (const std::string dump = EnvValue("KORVANE_DUMP"); !dump.empty())
    if (std::string problem = FolderProblem(dump); !problem.empty())
      return "KORVANE_DUMP : " + dump + " : cannot be written (" + problem + ")";
  if (const std::string trace = EnvValue("KORVANE_TRACE"); !trace.empty())
    if (std::string problem = FileProblem(trace); !problem.empty())
      return "KORVANE_TRACE : " + trace + " : cannot be written (" + problem + ")";
  return {};
}

}  // namespace plat
