/*
 * Writes a play trace as one JSON object per line, each opening with the current frame number
 * under "f". The trace path comes from the platform test controls on first use, and an empty path
 * keeps tracing off. The file is created at the first line and flushed after every line; a failed
 * create stops all later tries until PlayTraceRedirect sets a path, closes any open file and
 * clears the failure. One mutex guards the file state, while the frame counter is atomic and is
 * set without the lock.
 */
#include "app/base/play_trace.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/test_controls.h"

namespace {

std::mutex gTraceMutex;
std::atomic<uint32_t> gTraceFrame{0};

struct cTraceFile {
  bool resolved = false;  // the control has been read
  std::string path;
  FILE* file = nullptr;   // opened at the first line
  bool failed = false;    // could not be created: nothing more is tried
};
cTraceFile gTrace;

// Under the lock.
cTraceFile& TraceFile() {
  // Marked resolved even when the path is empty, so the control is read only once and a trace that
  // is off stays off.
  if (!gTrace.resolved) {
    gTrace.path = plat::PlayTracePath();
    gTrace.resolved = true;
  }
  return gTrace;
}

}  // namespace

bool PlayTraceOn() {
  std::lock_guard<std::mutex> lock(gTraceMutex);
  return !TraceFile().path.empty();
}

bool PlayTraceDetailOn() { return PlayTraceOn() && plat::PlayTraceDetail(); }

void PlayTraceSetFrame(uint32_t frame) { gTraceFrame.store(frame); }
uint32_t PlayTraceFrame() { return gTraceFrame.load(); }

void PlayTraceLine(const std::string& fields) {
  std::lock_guard<std::mutex> lock(gTraceMutex);
  cTraceFile& t = TraceFile();
  if (t.path.empty() || t.failed) return;
  if (!t.file) {
    t.file = std::fopen(t.path.c_str(), "wb");
    if (!t.file) {
      t.failed = true;
      return;
    }
  }
  // For frame 12 and the fields "ev":"x" this writes {"f":12,"ev":"x"}; with no fields it writes
  // {"f":12}, with no stray comma.
  std::fprintf(t.file, "{\"f\":%u%s%s}\n", gTraceFrame.load(), fields.empty() ? "" : ",", fields.c_str());
  // Each line reaches the file at once: a run that ends abruptly keeps its trace.
  std::fflush(t.file);
}

void PlayTraceEvent(const char* name, std::initializer_list<std::pair<const char*, long long>> fields) {
  if (!PlayTraceOn()) return;
  std::string line = "\"ev\":" + TraceString(name);
  for (const auto& [key, value] : fields) line += "," + TraceString(key) + ":" + std::to_string(value);
  PlayTraceLine(line);
}

std::string TraceNumber(double value) {
  char buf[40];
  // %.17g keeps enough significant digits for the text to read back as the same double.
  std::snprintf(buf, sizeof buf, "%.17g", value);
  return buf;
}

void PlayTraceFile(const std::string& path) {
  if (PlayTraceOn()) PlayTraceLine("\"ev\":\"file\",\"path\":" + TraceString(path));
}

std::string TraceString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

void PlayTraceRedirect(const std::string& path) {
  std::lock_guard<std::mutex> lock(gTraceMutex);
  if (gTrace.file) std::fclose(gTrace.file);
  gTrace.file = nullptr;
  gTrace.failed = false;
  // Marked resolved so that TraceFile does not replace the given path with the control's; an empty
  // path turns tracing off.
  gTrace.resolved = true;
  gTrace.path = path;
}
