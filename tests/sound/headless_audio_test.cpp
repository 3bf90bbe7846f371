// The headless mix: no device, yet the sound objects play on in step with the
// program clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "app/sound/midi_player.h"
#include "platform/audio_output.h"
#include "platform/clock.h"
#include "platform/midi_synth.h"
#include "platform/test_controls.h"
#include "tests/sound/sound_fixtures.h"

namespace {

// A quarter note and the end: at 44,100 Hz the note lasts 22,050 frames.
const std::vector<uint8_t> kNote = {0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00};

using Rec = MidiRec;

class HeadlessAudioThread : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KORVANE_HEADLESS", "1", 1);
    plat::ReloadTestControls();
    plat::CloseAudioOutput();
    plat::UseMidiRecorder(true);
    dir.Write("bgm/n.mid", MakeMidi(0, 96, {kNote}));
  }
  void TearDown() override {
    plat::CloseAudioOutput();
    plat::UseVirtualClock(false);
  }


  // The looping note on the virtual clock: the output opened, 10 ms, the play,
  // then 150 frames of 16 ms.
  std::vector<Rec> LoopOnTheVirtualClock() {
    plat::UseVirtualClock(true);
    EXPECT_EQ(plat::OpenAudioOutput(), plat::AudioOutput::kSilent);
    plat::Sleep(10);
    EXPECT_EQ(plat::RenderedFrames(), 441u);  // the sleeper goes on with the mix caught up
    std::vector<Rec> records;
    {
      cMidiPlayer p("bgm/n.mid");
      p.Play(1);
      for (int i = 0; i < 150; ++i) plat::Sleep(16);
      EXPECT_EQ(plat::RenderedFrames(), 2410u * 441 / 10);
      EXPECT_EQ(p.State(), cMidiPlayer::kPlaying);
      records = TakeMidiRecs();
    }
    plat::CloseAudioOutput();
    plat::Sleep(100);  // a closed output is pulled no more
    EXPECT_EQ(plat::RenderedFrames(), 2410u * 441 / 10);
    plat::UseVirtualClock(false);
    TakeMidiRecs();
    return records;
  }

  cTempDir dir;
};

TEST_F(HeadlessAudioThread, OnTheVirtualClockTheMixMovesWithEachSleepAndPlaysTheSameEveryRun) {
  const std::vector<Rec> first = LoopOnTheVirtualClock();
  ASSERT_GE(first.size(), 7u);
  // The synthesiser's reset as the player opened its stream, then the first pass
  // from the play at frame 441: the note, its end 22,050 frames later and the
  // piece's end.
  const std::vector<Rec> pass = {{441, 0x643C90, 'S'}, {22491, 0x3C80, 'S'}, {22491, 0x2FFF, 'S'}};
  EXPECT_EQ(first[0], (Rec{441, 0, 'R'}));
  EXPECT_EQ(std::vector<Rec>(first.begin() + 1, first.begin() + 4), pass);
  // The end was played by the sleep that took the clock from 506 to 522 ms (frames
  // 22,314 to 23,020); the player's thread restarted the piece before that sleeper
  // went on, so the second pass starts at frame 23,020 sharp.
  EXPECT_EQ(first[4], (Rec{23020, 0, 'O'}));
  EXPECT_EQ(first[5], (Rec{23020, 0x643C90, 'S'}));
  EXPECT_EQ(first[6], (Rec{23020 + 22050, 0x3C80, 'S'}));
  // The same sleeps give the same events at the same frames.
  EXPECT_EQ(LoopOnTheVirtualClock(), first);
}

TEST_F(HeadlessAudioThread, OnTheRealClockAThreadPullsTheMixWhilePlayersComeAndGo) {
  ASSERT_FALSE(plat::IsVirtualClock());
  ASSERT_EQ(plat::OpenAudioOutput(), plat::AudioOutput::kSilent);
  cMidiSet set;
  set.SetSlotCount(1);
  // Until the pull has rendered a few blocks on its own, the players change
  // under it (a device's block is 1,024 frames, some 23 ms).
  int turns = 0;
  for (; (plat::RenderedFrames() < 4 * 1024 || turns < 20) && turns < 1000000; ++turns) {
    const int i = turns;
    EXPECT_EQ(set.Play(0, "bgm/n.mid", i & 1), 1);
    if (i % 3 == 0) set.Stop(i & 1);
    std::this_thread::yield();
  }
  EXPECT_GE(plat::RenderedFrames(), 4u * 1024);
  set.Release();
  plat::CloseAudioOutput();
  const uint64_t rendered = plat::RenderedFrames();
  std::this_thread::yield();
  EXPECT_EQ(plat::RenderedFrames(), rendered);  // the close ended the pull
}

}  // namespace
