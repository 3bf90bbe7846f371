#include <gtest/gtest.h>

#include <dirent.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "app/sound/midi_player.h"
#include "platform/audio_output.h"
#include "platform/midi_synth.h"
#include "platform/sjis.h"
#include "tests/sound/sound_fixtures.h"

namespace {

using Bytes = std::vector<uint8_t>;

// At 96 ticks per quarter and 500,000 us per quarter, a tick is 114.84375 frames
// at 22,050 Hz: tick 96 is frame 11025, tick 144 frame 16537, tick 160 frame 18375.
const Bytes kPiece = {
    0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,
    0x00, 0xC0, 0x05,
    0x00, 0x90, 0x3C, 0x64,
    0x60, 0x3E, 0x64,
    0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7,
    0x30, 0x80, 0x3C, 0x00,
    0x10, 0x3E, 0x00,
    0x00, 0xFF, 0x2F, 0x00,
};

using Rec = MidiRec;

class MidiPlayerThread : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::UseOfflineAudio(22050);
    plat::UseMidiRecorder(true);
  }
  void TearDown() override { plat::CloseAudioOutput(); }

  // Renders in blocks, giving the callback thread time between blocks.
  void RenderFor(int frames, int block = 1000, int pauseMicros = 200) {
    while (frames > 0) {
      int n = std::min(frames, block);
      Render(n);
      frames -= n;
      std::this_thread::sleep_for(std::chrono::microseconds(pauseMicros));
    }
  }
  void Take() {
    for (const Rec& r : TakeMidiRecs()) records.push_back(r);
  }
  // The records of kind 'S' and 'L' (what the piece sends).
  std::vector<Rec> Sent() const {
    std::vector<Rec> out;
    for (const Rec& r : records) {
      if (r.kind == 'S' || r.kind == 'L') out.push_back(r);
    }
    return out;
  }
  std::string WritePiece(const Bytes& track = kPiece) {
    dir.Write("bgm/p.mid", MakeMidi(0, 96, {track}));
    return "bgm/p.mid";
  }

  cTempDir dir;
  std::vector<Rec> records;
};

const std::vector<Rec> kFirstPass = {
    {0, 0x05C0, 'S'}, {0, 0x643C90, 'S'}, {11025, 0x643E90, 'S'}, {11025, 0, 'L'},
    {16537, 0x3C80, 'S'}, {18375, 0x3E80, 'S'}, {18375, 0x2FFF, 'S'},
};

std::vector<Rec> Shifted(std::vector<Rec> v, uint64_t by, size_t first = 0, size_t count = SIZE_MAX) {
  v.erase(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(first));
  if (count < v.size()) v.resize(count);
  for (Rec& r : v) r.when += by;
  return v;
}

TEST_F(MidiPlayerThread, EventsLandOnTheirFramesAndTheSynthIsResetFirst) {
  cMidiPlayer p(WritePiece().c_str());
  ASSERT_TRUE(p.HasImage());
  p.Play(0);
  RenderFor(22050, 777);  // block size does not matter
  Take();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.front(), (Rec{0, 0, 'R'}));
  EXPECT_EQ(Sent(), kFirstPass);
  // The end of the piece stopped and rewound the player (its callback thread's
  // word; the bound only ends a hang).
  for (int i = 0; i < 10000 && p.State() != cMidiPlayer::kStopped; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(p.State(), cMidiPlayer::kStopped);
  EXPECT_EQ(p.Position(), kMidiImageHeader + p.EventDataLength());  // first buffer queued again
}

TEST_F(MidiPlayerThread, PauseHoldsTheClockAndPlayGoesOn) {
  cMidiPlayer p(WritePiece().c_str());
  p.Play(0);
  RenderFor(5000);
  p.Stop(1);
  EXPECT_EQ(p.State(), cMidiPlayer::kPaused);
  RenderFor(3000);
  p.Play(0);
  RenderFor(20000);
  Take();
  std::vector<Rec> expected(kFirstPass.begin(), kFirstPass.begin() + 2);
  std::vector<Rec> later = Shifted(kFirstPass, 3000, 2);
  expected.insert(expected.end(), later.begin(), later.end());
  EXPECT_EQ(Sent(), expected);
  bool released = false;
  for (const Rec& r : records) released |= r.kind == 'O' && r.when == 5000;
  EXPECT_TRUE(released);  // the sounding notes were released at the pause
}

TEST_F(MidiPlayerThread, StopRewindsAndPlayStartsFromTheBeginning) {
  cMidiPlayer p(WritePiece().c_str());
  p.Play(0);
  RenderFor(5000);
  p.Stop(0);
  EXPECT_EQ(p.State(), cMidiPlayer::kStopped);
  RenderFor(1000);
  p.Play(0);
  RenderFor(20000);
  Take();
  std::vector<Rec> expected(kFirstPass.begin(), kFirstPass.begin() + 2);
  std::vector<Rec> again = Shifted(kFirstPass, 6000);
  expected.insert(expected.end(), again.begin(), again.end());
  EXPECT_EQ(Sent(), expected);
}

TEST_F(MidiPlayerThread, LoopingRestartsThePieceAtItsEnd) {
  cMidiPlayer p(WritePiece().c_str());
  p.Play(1);
  // The restart is the callback thread's: render until the third pass began. Each
  // block of the pulled mix waits for the callbacks it posted to be handled, so the
  // restart they queue is in the next block however slowly that thread wakes.
  for (int i = 0; i < 400; ++i) {
    Render(441);
    Take();
    int starts = 0;
    for (const Rec& r : Sent()) starts += r.message == 0x643C90;
    if (starts >= 3) break;
  }
  std::vector<Rec> sent = Sent();
  ASSERT_GE(sent.size(), kFirstPass.size() * 2 + 2);
  EXPECT_EQ(std::vector<Rec>(sent.begin(), sent.begin() + 7), kFirstPass);
  // The second pass starts after the end and keeps the piece's own spacing.
  uint64_t start = sent[7].when;
  EXPECT_GE(start, 18375u);
  EXPECT_LE(start, 18375u + 2205);  // within a tenth of a second
  EXPECT_EQ(std::vector<Rec>(sent.begin() + 7, sent.begin() + 14), Shifted(kFirstPass, start));
}

TEST_F(MidiPlayerThread, PieceOfSeveralBuffersPlaysWithoutGaps) {
  // 5,000 controller events one tick apart: three buffers, the third filled by the
  // callback thread while the second plays.
  Bytes t = {0x00, 0xB0, 0x07, 0x00};
  for (int i = 1; i < 5000; ++i) t.insert(t.end(), {0x01, 0x07, static_cast<uint8_t>(i & 0x7F)});
  t.insert(t.end(), {0x00, 0xFF, 0x2F, 0x00});
  cMidiPlayer p(WritePiece(t).c_str());
  p.Play(0);
  RenderFor(static_cast<int>(5000 * 114.84375) + 100, 2048);
  Take();
  std::vector<Rec> sent = Sent();
  ASSERT_EQ(sent.size(), 5001u);
  for (uint64_t k = 0; k < 5000; ++k) {
    ASSERT_EQ(sent[k].when, k * 11025 / 96) << k;  // 114.84375 frames a tick, rounded down
    ASSERT_EQ(sent[k].message, 0xB0u | 0x0700u | (k & 0x7F) << 16) << k;
  }
}

TEST_F(MidiPlayerThread, SmpteDivisionCountsFramesPerSecond) {
  // 25 frames per second of 40 ticks: a tick is 1 ms, 22.05 frames.
  Bytes t = {0x00, 0x90, 0x3C, 0x40, 0x83, 0x74, 0x80, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00};
  std::vector<unsigned char> file = MakeMidi(0, 0xE728, {t});
  dir.Write("s.mid", file);
  cMidiPlayer p("s.mid");
  p.Play(0);
  RenderFor(30000);
  Take();
  std::vector<Rec> sent = Sent();
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[1], (Rec{11025, 0x3C80, 'S'}));  // 500 ticks = 0.5 s
}

TEST_F(MidiPlayerThread, ZeroDivisionIsRefusedByTheStreamAndLogged) {
  dir.Write("z.mid", MakeMidi(0, 0, {kPiece}));
  cMidiPlayer p("z.mid");
  EXPECT_TRUE(dir.ReportContains("Midi z.mid Property A parameter is not valid."));
  p.Play(0);
  RenderFor(30000);  // the stream kept its own division: the piece plays and ends
  Take();
  EXPECT_EQ(Sent().size(), kFirstPass.size());
}

TEST_F(MidiPlayerThread, SetRefusesOtherExtensionsAndDamagedFiles) {
  WritePiece();
  dir.Write("bgm/P.MID", MakeMidi(0, 96, {kPiece}));
  dir.Write("bgm/f2.mid", MakeMidi(2, 96, {kPiece}));
  cMidiSet set;
  set.SetSlotCount(1);
  EXPECT_EQ(set.Play(0, "bgm\\P.MID", 0), 0);
  EXPECT_EQ(set.Player(0), nullptr);
  EXPECT_EQ(set.Play(0, "bgm\\f2.mid", 0), 0);
  EXPECT_TRUE(dir.ReportContains(plat::Utf8ToSjis("Midi bgm\\f2.mid Init 対応フォーマットが2でない")));
  ASSERT_NE(set.Player(0), nullptr);  // the silent player stays until the next play
  EXPECT_FALSE(set.Player(0)->HasImage());
  EXPECT_EQ(set.Play(0, "bgm\\p.mid", 1), 1);
  EXPECT_EQ(set.Player(0)->State(), cMidiPlayer::kPlaying);
  EXPECT_EQ(set.Play(3, "bgm\\p.mid", 1), 0);  // no such slot: reported, nothing opened
  EXPECT_TRUE(dir.ReportContains("err V[3] ( 1 , 8 )"));
}

TEST_F(MidiPlayerThread, PlayersComeAndGoWhileTheMixerRuns) {
  WritePiece();
  std::atomic<bool> done{false};
  std::thread audio([&] {
    while (!done.load()) Render(256);
  });
  cMidiSet set;
  set.SetSlotCount(1);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(set.Play(0, "bgm/p.mid", i & 1), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (i % 3 == 0) set.Stop(i & 1);
  }
  set.Release();
  done = true;
  audio.join();
}

TEST_F(MidiPlayerThread, EveryPublicFilePlaysOrIsRefusedWithoutHanging) {
  DIR* d = opendir(TestData("midi").c_str());
  ASSERT_NE(d, nullptr);
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name.size() > 4 && name.substr(name.size() - 4) == ".mid") names.push_back(name);
  }
  closedir(d);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    cMidiPlayer p(TestData("midi/" + name).c_str());
    p.Play(1);
    RenderFor(22050, 4096);
  }
  plat::TakeMidiRecords();
}

TEST_F(MidiPlayerThread, ALoopingPieceThatTakesNoTimePlaysOnceAndStaysSilent) {
  // The public empty file (only an end of track), and a piece whose events all
  // stand at tick 0.
  WritePiece({0x00, 0xC0, 0x05, 0x00, 0x90, 0x3C, 0x64, 0x00, 0xFF, 0x2F, 0x00});
  struct Case {
    std::string path;
    std::vector<Rec> sent;
  };
  const Case cases[] = {
      {TestData("midi/test-empty.mid"), {{0, 0x2FFF, 'S'}}},
      {"bgm/p.mid", {{0, 0x05C0, 'S'}, {0, 0x643C90, 'S'}, {0, 0x2FFF, 'S'}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    records.clear();
    plat::TakeMidiRecords();
    {
      cMidiPlayer p(c.path.c_str());
      ASSERT_TRUE(p.HasImage());
      EXPECT_EQ(p.LengthTicks(), 0u);
      p.Play(1);
      Render(22050 * 30);  // 30 s: restarting at each end would mean some 650 restarts
      Take();
      EXPECT_EQ(p.State(), cMidiPlayer::kStopped);
      EXPECT_EQ(Sent(), Shifted(c.sent, plat::RenderedFrames() - 22050 * 30));
      int notesOff = 0;
      for (const Rec& r : records) notesOff += r.kind == 'O';
      EXPECT_EQ(notesOff, 1);  // the one end
      p.Play(1);  // asked again, it plays once more
      Render(22050);
      records.clear();
      Take();
      EXPECT_EQ(Sent(), Shifted(c.sent, plat::RenderedFrames() - 22050));
    }
  }
}

// The event streams of public files, compared with what their bytes hold. Each
// record is what reached the synthesiser, at the frame it was sent (22,050 Hz).
struct Event {
  uint64_t tick;
  uint32_t message;  // 0 for a system-exclusive message
  Bytes bytes = {};  // a system-exclusive message
};

// A C major scale of quarter notes (96 ticks) from tick `from` on channel
// `channel`, each note ended by a note-on of velocity 0 or by a note-off of
// velocity 64, as the files write them.
std::vector<Event> Scale(uint64_t from, const std::vector<uint8_t>& keys, int channel, bool offByVelocityZero) {
  std::vector<Event> v;
  for (size_t k = 0; k < keys.size(); ++k) {
    const uint64_t on = from + 96 * k;
    const uint32_t key = static_cast<uint32_t>(keys[k]) << 8;
    v.push_back({on, 0x7F0090u | key | static_cast<uint32_t>(channel)});
    v.push_back({on + 96, offByVelocityZero ? (0x90u | key | static_cast<uint32_t>(channel))
                                             : (0x400080u | key | static_cast<uint32_t>(channel))});
  }
  return v;
}

const std::vector<uint8_t> kCMajor = {0x3C, 0x3E, 0x40, 0x41, 0x43, 0x45, 0x47, 0x48};

class PublicMidiStream : public MidiPlayerThread {
 protected:
  // Plays a file to its end; what was sent, with each tick's frame checked against
  // frameOfTick.
  void ExpectStream(const std::string& name, const std::vector<Event>& expected,
                    const std::function<uint64_t(uint64_t)>& frameOfTick) {
    SCOPED_TRACE(name);
    cMidiPlayer p(TestData("midi/" + name).c_str());
    ASSERT_TRUE(p.HasImage());
    const uint64_t start = plat::RenderedFrames();
    p.Play(0);
    Render(static_cast<int>(frameOfTick(p.LengthTicks())) + 1000);
    std::vector<plat::MidiRecord> got;
    for (plat::MidiRecord& r : plat::TakeMidiRecords())
      if (r.kind == 'S' || r.kind == 'L') got.push_back(std::move(r));
    EXPECT_EQ(p.State(), cMidiPlayer::kStopped);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(got[i].kind, expected[i].bytes.empty() ? 'S' : 'L');
      EXPECT_EQ(got[i].when - start, frameOfTick(expected[i].tick));
      EXPECT_EQ(got[i].message, expected[i].message) << std::hex << got[i].message;
      EXPECT_EQ(got[i].bytes, expected[i].bytes);
    }
  }
};

// 96 ticks a quarter note at 500,000 us: a quarter note is 11,025 frames.
uint64_t DefaultTempo(uint64_t tick) { return tick * 11025 / 96; }

TEST_F(PublicMidiStream, RunningStatusGoesOnAcrossAMetaEventAndASysEx) {
  // Notes ended by velocity 0 in running status; after the fourth note a text
  // event (or a SysEx), then the scale goes on still in running status.
  std::vector<Event> meta = Scale(0, kCMajor, 0, true);
  meta.push_back({768, 0x2FFF});
  ExpectStream("test-running-status-metaevent.mid", meta, DefaultTempo);
  std::vector<Event> sysex = Scale(0, kCMajor, 0, true);
  sysex.insert(sysex.begin() + 8, Event{384, 0, {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}});
  sysex.push_back({768, 0x2FFF});
  ExpectStream("test-running-status-sysex.mid", sysex, DefaultTempo);
}

TEST_F(PublicMidiStream, StraySystemMessagesAreSkippedWithTheirDataBytes) {
  // F1 7F, F2 7F 7F, F3 7F and F4 to FE before the scale: none reaches the
  // synthesiser, and none of their data bytes is taken for a note.
  std::vector<Event> v = Scale(0, kCMajor, 0, false);
  v.push_back({768, 0x2FFF});
  ExpectStream("test-illegal-message-all.mid", v, DefaultTempo);
}

TEST_F(PublicMidiStream, TwoTracksOfFormatOneAreMergedByTick) {
  // Track 1 a C major scale on channel 1, track 2 another on channel 2, both from
  // tick 96; on each tick track 1's events come first.
  std::vector<Event> one = Scale(96, kCMajor, 0, false);
  std::vector<Event> two = Scale(96, {0x3D, 0x3F, 0x41, 0x42, 0x44, 0x46, 0x48, 0x49}, 1, false);
  std::vector<Event> v;
  for (size_t i = 0; i < one.size(); i += 2) {
    if (i > 0) v.push_back(one[i - 1]);
    v.push_back(one[i]);
    if (i > 0) v.push_back(two[i - 1]);
    v.push_back(two[i]);
  }
  v.push_back(one.back());
  v.push_back(two.back());
  v.push_back({864, 0x2FFF});
  ExpectStream("test-2-tracks-type-1.mid", v, DefaultTempo);
}

TEST_F(PublicMidiStream, TheKaraokeFileKeepsItsTempoAcrossItsLyricsTrack) {
  // Track 0 sets 666,667 us a quarter note at 100 ticks a quarter; track 1 holds
  // the lyrics (text events only); track 2 the tune on channel 1: "Mary had a
  // little lamb", note by note, then a chord.
  struct Note {
    uint64_t on, off;
    uint8_t key;
  };
  const Note tune[] = {
      {0, 75, 0x40},      {75, 100, 0x3E},    {100, 150, 0x3C},   {150, 200, 0x3E},   {200, 250, 0x40},
      {250, 300, 0x40},   {300, 390, 0x40},   {400, 450, 0x3E},   {450, 500, 0x3E},   {500, 590, 0x3E},
      {600, 650, 0x40},   {650, 700, 0x43},   {700, 790, 0x43},   {800, 875, 0x40},   {875, 900, 0x3E},
      {900, 950, 0x3C},   {950, 1000, 0x3E},  {1000, 1050, 0x40}, {1050, 1100, 0x40}, {1100, 1150, 0x40},
      {1175, 1200, 0x40}, {1200, 1250, 0x3E}, {1250, 1300, 0x3E}, {1300, 1350, 0x40}, {1350, 1400, 0x3E},
  };
  std::vector<Event> v = {{0, 0x0BC0}};  // program 11
  for (const Note& n : tune) {
    v.push_back({n.on, 0x7F0090u | static_cast<uint32_t>(n.key) << 8});
    v.push_back({n.off, 0x400080u | static_cast<uint32_t>(n.key) << 8});
  }
  // The chord: 3C at 1400, then 40 and 43 at velocity 100 and 48 in running status.
  const std::vector<Event> chord = {
      {1400, 0x7F3C90}, {1500, 0x644090}, {1500, 0x644390}, {1500, 0x7F4890},
      {1590, 0x403C80}, {1590, 0x404080}, {1590, 0x404380}, {1590, 0x404880}, {1590, 0x2FFF},
  };
  v.insert(v.end(), chord.begin(), chord.end());
  // 22,050 x 666,667 / (1,000,000 x 100) frames a tick: 147.0000735, where the
  // default tempo would give 114.84375.
  ExpectStream("test-karaoke-kar.mid", v, [](uint64_t tick) { return tick * 22050 * 666667 / 100000000; });
}

// Not a thread test: FluidSynth brings its own (uninstrumented) OpenMP threads.
TEST(SoundFontRender, TwoSecondsOfAMidiFileAreNotSilent) {
  cTempDir dir;
  plat::UseOfflineAudio(44100);
  plat::UseMidiRecorder(false);
  cMidiPlayer p(TestData("midi/test-c-major-scale.mid").c_str());
  ASSERT_TRUE(p.HasImage());
  p.Play(0);
  std::vector<int16_t> all;
  for (int i = 0; i < 44; ++i) {
    std::vector<int16_t> part = Render(2005);
    all.insert(all.end(), part.begin(), part.end());
  }
  EXPECT_GT(Rms(all), 200.0);
  plat::CloseAudioOutput();
}

}  // namespace
