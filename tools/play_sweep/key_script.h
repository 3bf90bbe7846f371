#pragma once
#include <string>

// A key script for KORVANE_INPUT written in the order things happen on screen:
// each step starts where the one before ended, so a step's timing is read beside
// its purpose. Keys of a stage are placed from the stage's first frame of play
// instead. Shared by the play sweep's plays and the demo's playthrough test.
class cKeyScript {
 public:
  cKeyScript& Wait(int frames) {
    m_frame += frames;
    return *this;
  }
  cKeyScript& WaitUntil(int frame) {
    m_frame = frame;
    return *this;
  }
  // The key pressed for two frames, then `settle` frames for what it started (a
  // menu's answer, a fade).
  cKeyScript& Tap(const std::string& key, int settle = 10) {
    Key(m_frame, key, 2);
    m_frame += settle;
    return *this;
  }
  // Button 1 where it starts a stage: returns the stage's first frame of play (the
  // fade-out, the fade-in and the start banner come between).
  int TapIntoStage() {
    const int at = m_frame;
    Tap("Z", 0);
    return at + kPressToPlay;
  }
  // The key down at `frame` for `frames` frames (0: to the end).
  void Key(int frame, const std::string& key, int frames = 0) {
    Line(frame, key, 1);
    if (frames > 0) Line(frame + frames, key, 0);
  }
  int Now() const { return m_frame; }
  const std::string& Text() const { return m_text; }

  static constexpr int kPressToPlay = 100;

 private:
  void Line(int frame, const std::string& key, int down) {
    m_text += std::to_string(frame) + " " + key + "=" + std::to_string(down) + "\n";
  }
  int m_frame = 0;
  std::string m_text;
};
