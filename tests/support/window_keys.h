#pragma once
#include <functional>
#include <string>
#include <vector>

// Keys a test presses in a real window on an X server, as a player presses them:
// each one press and release at once (one xdotool call). A key is never held for
// a length of real time: a loaded machine stretches that into more of the game's
// frames than the test meant, and a menu's key repeat then moves its cursor
// again. Keys the window takes as messages (a box's or a dialog's keys, Esc) keep
// their order by themselves; the caller waits for the word of what they do. A
// key the game samples once a frame (a direction, a button) is waited for: the
// game's report log says it saw the key and then saw it let go
// (KORVANE_TRACE_INPUT=1) before the next one is pressed. The keyboard's state
// keeps a press and release that fall between two frames, so none is lost.
class cWindowKeys {
 public:
  using Reader = std::function<std::string()>;

  // `window` as xdotool prints it. `reportLog` and `trace` read the game's report
  // log and play trace as they are now (only the waits need them); a wait gives
  // up after patienceMs, which bounds a hang, not a speed.
  cWindowKeys(std::string display, std::string window, Reader reportLog = {}, Reader trace = {},
              int patienceMs = 60000);

  // Gives the window the focus and returns once the X server says it has it
  // (without a window manager the game runs its frames only while it has it).
  void Focus() const;
  // Presses and lets go of each key, in order, in one go.
  void Tap(const std::vector<std::string>& keys) const;
  // Taps a key the game samples once a frame and waits for the report log's word
  // that the game saw it pressed and then let go; false when no such word came.
  bool TapSeen(const std::string& key) const;
  // Moves the cursor of the menu on show `rows` rows down (up when below 0) by
  // the game's own count of its moves (the cursor sound in the play trace): Down
  // or Up tapped one at a time, each waited for as TapSeen waits, and a tap that
  // moved the cursor more than once (the key repeat, had the game seen it long)
  // put right with the other key. False when the cursor did not get there.
  bool MoveCursor(int rows) const;

 private:
  std::string m_display, m_window;
  Reader m_reportLog, m_trace;
  int m_patienceMs;
};
