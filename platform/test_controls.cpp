#include "platform/test_controls.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/env_value.h"
#include "platform/messages.h"
#include "platform/test_control_check.h"

namespace plat {
namespace {

struct Controls {
  bool headless = false;
  int frames = 0;
  bool virtualClock = false;
  bool testPlay = false;
  bool traceInput = false;
  bool traceDetail = false;
  std::string trace;
  std::string lock;
  std::string notice;
  uint32_t slowLoadMs = 0;
  std::vector<std::string> answers;
  size_t nextAnswer = 0;
};

std::mutex gControlsMutex;
Controls* gControls = nullptr;  // kept for the whole run: threads may ask during exit

Controls& CurrentControls() {
  if (!gControls) {
    auto* c = new Controls;
    c->headless = EnvValue("KORVANE_HEADLESS") == "1";
    // A value that is no count is refused at start-up (test_control_check.h).
    uint64_t frames = 0;
    c->frames = ReadCount(EnvValue("KORVANE_FRAMES"), INT_MAX, frames) ? static_cast<int>(frames) : 0;
    c->virtualClock = EnvValue("KORVANE_CLOCK") == "virtual";
    c->testPlay = EnvValue("KORVANE_TESTPLAY") == "1";
    c->traceInput = EnvValue("KORVANE_TRACE_INPUT") == "1";
    c->trace = EnvValue("KORVANE_TRACE");
    c->traceDetail = EnvValue("KORVANE_TRACE_DETAIL") == "1";
    c->lock = EnvValue("KORVANE_LOCK");
    c->notice = EnvValue("KORVANE_NOTICE");
    uint64_t slow = 0;
    c->slowLoadMs = ReadCount(EnvValue("KORVANE_SLOW_LOAD"), kMostSlowLoadMs, slow) ? static_cast<uint32_t>(slow) : 0;
    std::string answers = EnvValue("KORVANE_ANSWERS");
    std::string raw;
    for (size_t i = 0; i <= answers.size(); ++i) {
      if (i < answers.size() && answers[i] != ',') {
        raw += answers[i];
        continue;
      }
      // Words are matched without regard to case or blanks; the text typed by
      // "text:" is kept as it stands (after the blanks around the whole answer).
      const size_t first = raw.find_first_not_of(" \t\r\n");
      const size_t last = raw.find_last_not_of(" \t\r\n");
      const std::string trimmed = first == std::string::npos ? std::string() : raw.substr(first, last - first + 1);
      std::string word;
      for (char ch : trimmed)
        if (!std::isspace(static_cast<unsigned char>(ch))) word += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      if (word.rfind("text:", 0) == 0) word = "text:" + trimmed.substr(trimmed.find(':') + 1);
      if (!word.empty()) c->answers.push_back(word);
      raw.clear();
    }
    gControls = c;
  }
  return *gControls;
}

}  // namespace

bool IsHeadless() {
  std::lock_guard<std::mutex> lock(gControlsMutex);
  return CurrentControls().headless;
}

int FrameLimit() {
  std::lock_guard<std::mutex> lock(gControlsMutex);
  return CurrentControls().frames;
}

bool WantsVirtualClock() {
  std::lock_guard<std::mutex> lock(gControlsMutex);
  return CurrentControls().virtualClock;
}

bool IsTestPlayStart() {
  std::lock_guard<std::mutex> lock(gControlsMutex);
  return CurrentControls().testPlay;
}

std::string PlayTracePath() {
  std::lock_guard<std::mutex> lock(gControlsMutex);
  return CurrentControls().trace;
}

bool PlayTraceDetail() {
  std::lock_guard<std::mutex> lock(gControlsMutex);
  return CurrentControls().traceDetail;
}

bool TraceInput() {
  std::lock_guard<std::mutex> lock(gControlsMutex);
  return CurrentControls().traceInput;
}

std::string LockPathSetting() {
  std::lock_guard<std::mutex> lock(gControlsMutex);
  return CurrentControls().lock;
}

std::string NoticePath() {
  std::lock_guard<std::mutex> lock(gControlsMutex);
  return CurrentControls().notice;
}

uint32_t SlowLoadMs() {
  std::lock_guard<std::mutex> lock(gControlsMutex);
  return CurrentControls().slowLoadMs;
}

void WaitForSlowLoad() {
  const uint32_t ms = SlowLoadMs();
  if (ms == 0) return;
  // Real time, as a disk takes it, whatever clock the game runs on. The wait ends
  // when the loader thread is asked to quit (the game closing), as a read that is
  // given up would: a close during the load then waits for no disk.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  const auto isQuit = [](const MSG& m) { return m.message == WM_QUIT; };
  for (;;) {
    if (HasPostedMessage(isQuit)) return;
    // Nothing else is for the loader thread to take: what is posted to it waits no wait.
    MSG other;
    while (PeekMessageIf(&other, [](const MSG& m) { return m.message != WM_QUIT; })) {
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    WaitMessageTimeout(static_cast<uint32_t>(std::min<int64_t>(left.count(), 1000)));
  }
}

std::string NextScriptedAnswer() {
  std::lock_guard<std::mutex> lock(gControlsMutex);
  Controls& c = CurrentControls();
  if (c.nextAnswer >= c.answers.size()) return {};
  return c.answers[c.nextAnswer++];
}

std::string TestControlsState() {
  std::lock_guard<std::mutex> lock(gControlsMutex);
  const Controls& c = CurrentControls();
  std::string s = "headless=" + std::to_string(c.headless) + " frames=" + std::to_string(c.frames) +
                  " clock=" + std::to_string(c.virtualClock) + " testplay=" + std::to_string(c.testPlay) +
                  " traceinput=" + std::to_string(c.traceInput) + " tracedetail=" + std::to_string(c.traceDetail) +
                  " trace=" + c.trace + " lock=" + c.lock + " notice=" + c.notice +
                  " slowload=" + std::to_string(c.slowLoadMs) + " answers left=";
  for (size_t i = c.nextAnswer; i < c.answers.size(); ++i) s += c.answers[i] + ",";
  return s;
}

void ReloadTestControls() {
  std::lock_guard<std::mutex> lock(gControlsMutex);
  delete gControls;
  gControls = nullptr;
}

}  // namespace plat
