#include "tests/support/window_keys.h"

#include <cstdlib>
#include <utility>

#include "tests/support/run_game.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace {

// The report log's lines of the sampled input ("Input : frame F direction D
// buttons B"), each a change of what the game saw.
std::vector<std::string> InputLines(const std::string& reportLog) {
  std::vector<std::string> lines;
  for (const std::string& line : SplitLines(reportLog))
    if (line.rfind("Input : frame ", 0) == 0) lines.push_back(line);
  return lines;
}

bool NothingHeld(const std::string& inputLine) {
  const std::string none = " direction 0 buttons 0";
  return inputLine.size() >= none.size() && inputLine.compare(inputLine.size() - none.size(), none.size(), none) == 0;
}

// The cursor's moves so far: each plays the system sound 0.
int CursorMoves(const std::string& trace) {
  int n = 0;
  const std::string move = R"("ev":"se","n":0})";
  for (size_t at = trace.find(move); at != std::string::npos; at = trace.find(move, at + 1)) ++n;
  return n;
}

}  // namespace

cWindowKeys::cWindowKeys(std::string display, std::string window, Reader reportLog, Reader trace, int patienceMs)
    : m_display(std::move(display)),
      m_window(std::move(window)),
      m_reportLog(std::move(reportLog)),
      m_trace(std::move(trace)),
      m_patienceMs(patienceMs) {}

void cWindowKeys::Focus() const {
  CommandOutput("DISPLAY=" + m_display + " xdotool windowfocus --sync " + m_window + " 2>/dev/null");
}

void cWindowKeys::Tap(const std::vector<std::string>& keys) const {
  std::string names;
  for (const std::string& key : keys) names += " " + key;
  CommandOutput("DISPLAY=" + m_display + " xdotool key --window " + m_window + names + " 2>/dev/null");
}

bool cWindowKeys::TapSeen(const std::string& key) const {
  if (!m_reportLog) return false;  // no log: no word to wait for
  const size_t before = InputLines(m_reportLog()).size();
  Tap({key});
  return WaitUntil(
      [&] {
        const std::vector<std::string> lines = InputLines(m_reportLog());
        bool pressed = false;
        for (size_t i = before; i < lines.size(); ++i) {
          if (!NothingHeld(lines[i]))
            pressed = true;
          else if (pressed)
            return true;
        }
        return false;
      },
      m_patienceMs, 10);
}

bool cWindowKeys::MoveCursor(int rows) const {
  if (!m_trace || !m_reportLog) return false;  // the moves are counted in the trace
  // Taps the menu did not take (before its cursor runs, while the title fades in)
  // move nothing and are tapped again; the bound only ends a menu that never moves.
  const int mostTaps = 4 * std::abs(rows) + 60;
  int moved = 0;
  for (int taps = 0; moved != rows; ++taps) {
    if (taps == mostTaps) return false;
    const int way = rows > moved ? 1 : -1;
    const int before = CursorMoves(m_trace());
    if (!TapSeen(way > 0 ? "Down" : "Up")) return false;
    moved += way * (CursorMoves(m_trace()) - before);
  }
  return true;
}
