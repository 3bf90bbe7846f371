#include "tools/play_sweep/play_scripts.h"

namespace {

// A key script written in the order things happen on screen: each step starts
// where the one before ended.
class cKeys {
 public:
  cKeys& Wait(int frames) {
    m_frame += frames;
    return *this;
  }
  // The key pressed for two frames, then `settle` frames for what it started.
  cKeys& Tap(const std::string& key, int settle = 10) {
    Hold(m_frame, key, 2);
    m_frame += settle;
    return *this;
  }
  // Button 1 where it starts a stage: the stage's first frame of play (the
  // fade-out, the fade-in and the start banner come between).
  int TapIntoStage() {
    const int at = m_frame;
    Tap("Z", 0);
    m_frame = at + kPressToPlay;
    return m_frame;
  }
  void Hold(int frame, const std::string& key, int frames) {
    Line(frame, key, 1);
    Line(frame + frames, key, 0);
  }
  int Now() const { return m_frame; }
  void At(int frame) { m_frame = frame; }
  const std::string& Text() const { return m_text; }

  static constexpr int kPressToPlay = 100;

 private:
  void Line(int frame, const std::string& key, int down) {
    m_text += std::to_string(frame) + " " + key + "=" + std::to_string(down) + "\n";
  }
  int m_frame = 0;
  std::string m_text;
};

void Shots(cKeys& k, int s, int end, int every) {
  for (int f = s + 5; f < end; f += every) k.Hold(f, "X", 2);
}
void Jump(cKeys& k, int frame) { k.Hold(frame, "Z", 28); }

// The demo's first stage from its first frame of play s: its goal at s + 855.
constexpr int kFirstStageClear = 855;
void FirstStage(cKeys& k, int s) {
  k.Hold(s + 10, "RIGHT", 846);
  for (int at : {249, 396, 558, 748}) Jump(k, s + at);
  Shots(k, s, s + 856, 12);
}
// The challenge stage: its goal at s + 548.
constexpr int kChallengeClear = 548;
void ChallengeStage(cKeys& k, int s) {
  k.Hold(s + 10, "RIGHT", 538);
  Jump(k, s + 224);
  Jump(k, s + 380);
  Shots(k, s, s + 548, 12);
}
// On the clear screen: F3 registers in the stage's ranking (the name answered),
// button 1 ends the ranking window; then button 1 leaves the clear screen.
void RegisterAndLeave(cKeys& k) {
  k.Wait(30).Tap("F3", 30).Tap("Z", 30);
  k.Wait(61).Tap("Z", 11);
}

// A stage's first frame of play when it is started from the command line.
constexpr int kCommandLinePlay = 90;

}  // namespace

const char* const kReplayName = "sweep.rpl4_752";

cPlayScript StagePlay(int playFrames) {
  cKeys k;
  FirstStage(k, kCommandLinePlay);
  return {"stage", {"data\\stg4\\w01-1.stg4"}, k.Text(), "", kCommandLinePlay + playFrames};
}

cPlayScript TitleMenusPlay() {
  cKeys k;
  // The options (up twice from the first item) entered and left.
  k.Wait(20).Tap("UP").Tap("UP").Tap("Z", 30).Tap("X", 40);
  // Back on the first item: the challenge list (down twice), its first stage.
  k.Tap("DOWN").Tap("DOWN").Tap("Z", 40);
  const int s = k.TapIntoStage();
  ChallengeStage(k, s);
  return {"title", {}, k.Text(), "", s + 300, {"user_data/Option.dat"}};
}

cPlayScript StoryContinuePlay() {
  cKeys k;
  // Continue (down once), slot 1.
  k.Wait(20).Tap("DOWN").Tap("Z", 30).Tap("Z", 70);
  // Right and back on the map, then the stage under the figure ("not now" first).
  k.Tap("RIGHT", 15).Tap("RIGHT", 25).Tap("LEFT", 15).Tap("LEFT", 25);
  k.Tap("Z").Tap("UP");
  const int s = k.TapIntoStage();
  FirstStage(k, s);
  return {"continue", {}, k.Text(), "", s + 300};
}

cPlayScript ReplayPlay() {
  cKeys k;
  // The title's replay item (up three times), the file chosen in the dialog.
  k.Wait(20).Tap("UP").Tap("UP").Tap("UP").Tap("Z");
  return {"replay", {}, k.Text(), std::string("file:") + kReplayName, k.Now() + 400};
}

std::vector<cPlayScript> PreparingPlays() {
  std::vector<cPlayScript> plays;
  {
    cKeys k;
    // A new story, its first stage cleared and registered.
    k.Wait(20).Tap("Z", 70);
    k.Tap("Z").Tap("UP");
    int s = k.TapIntoStage();
    FirstStage(k, s);
    k.At(s + kFirstStageClear);
    RegisterAndLeave(k);
    // The map's menu: saved to slot 1 ("not now" first, so up to yes), back to the
    // menu, down to "to the title" and yes.
    k.Wait(39 + 29);
    k.Tap("X", 30).Tap("Z").Tap("Z").Tap("UP").Tap("Z").Tap("X").Tap("DOWN").Tap("DOWN").Tap("DOWN").Tap("Z");
    k.Tap("UP").Tap("Z", 30);
    // The challenge (down twice), its first stage cleared and registered, the
    // list left to the title.
    k.Wait(31).Tap("DOWN").Tap("DOWN").Tap("Z", 40);
    s = k.TapIntoStage();
    ChallengeStage(k, s);
    k.At(s + kChallengeClear);
    RegisterAndLeave(k);
    k.Wait(49).Tap("X", 40);
    plays.push_back({"prepare-story", {}, k.Text(), "text:AKI,text:ZED", k.Now() + 60});
  }
  {
    cKeys k;
    FirstStage(k, kCommandLinePlay);
    k.At(kCommandLinePlay + kFirstStageClear);
    k.Wait(30).Tap("F1", 30);
    plays.push_back({"prepare-replay", {"data\\stg4\\w01-1.stg4"}, k.Text(), std::string("file:") + kReplayName,
                     k.Now()});
  }
  return plays;
}
