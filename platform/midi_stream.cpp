/*
 * Plays MIDI streams inside the audio mixer. Each stream holds a queue of caller-owned buffers of
 * 12-byte events, given as a delta in ticks, a word that is not read, and an event word,
 * optionally followed by padded bytes. One MidiDevice audio source carries every open stream. On
 * each mix, MixInto cuts the block at the nearest event frame of any stream, DispatchDue sends the
 * events that are due to the shared synthesiser, and DeltaToFrames turns each tick delta into
 * frames. All state is guarded by AudioLock: the exported calls take it, and the helpers assume it
 * is held. A stream plays only after buffers are prepared, queued with MidiStreamOut and started
 * with MidiStreamRestart.
 */
#include "platform/midi_stream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/audio_output.h"
#include "platform/midi_synth.h"

namespace plat {

// Playback state of one stream. It is created by MidiStreamOpen, deleted by MidiStreamClose, and
// touched only under AudioLock.
class MidiStream {
 public:
  ThreadId callbackThread = 0;
  // Ticks per quarter note, or the SMPTE form when bit 15 is set.
  uint32_t division = 96;
  // Microseconds per quarter note, used only when division is not SMPTE.
  uint32_t tempo = 500000;
  // Queued headers, played front first; the caller owns the memory they point to.
  std::deque<MIDIHDR*> queue;
  uint32_t offset = 0;       // of the next event in the front buffer
  bool running = false;
  bool pending = false;      // the next event's time is known
  // Counts down as MixInto renders; zero means the event is due.
  int64_t untilNext = 0;     // frames until the next event
  unsigned __int128 remainder = 0;  // of the tick-to-frame division, carried on
};

namespace {

// All open streams, played by one mixer source so that the shared synthesiser is
// rendered once and every event lands on its own frame.
class MidiDevice : public AudioSource {
 public:
  // Raw handles in open order, each added by MidiStreamOpen and removed by MidiStreamClose.
  std::vector<MidiStream*> streams;
  bool MixInto(int32_t* mix, int frames) override;
};

MidiDevice& Device() {  // guarded by AudioLock; never destroyed
  static MidiDevice* d = new MidiDevice;
  return *d;
}

// Rejects null, closed and never-opened handles by a linear search of the open list; the caller
// must hold AudioLock.
bool Valid(HMIDISTRM s) {
  if (!s) return false;
  auto& v = Device().streams;
  return std::find(v.begin(), v.end(), s) != v.end();
}

// memcpy reads a possibly unaligned word in host byte order.
uint32_t ReadU32(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// With no callback thread nothing is posted; otherwise wParam carries the stream and lParam the
// header.
void PostStreamMessage(const MidiStream& s, UINT message, MIDIHDR* header) {
  if (s.callbackThread != 0) {
    PostThreadMessage(s.callbackThread, message, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(header));
    NoteAudioCallbackThread(s.callbackThread);
  }
}

// The front buffer is finished: it goes back to its owner.
void ReturnFront(MidiStream& s) {
  MIDIHDR* h = s.queue.front();
  s.queue.pop_front();
  s.offset = 0;
  s.pending = false;
  // INQUEUE is cleared and DONE set before the message goes out, so an owner woken by MM_MOM_DONE
  // can unprepare or requeue the buffer.
  h->dwFlags.store((h->dwFlags.load() & ~MHDR_INQUEUE) | MHDR_DONE);
  PostStreamMessage(s, MM_MOM_DONE, h);
}

void ReturnAll(MidiStream& s) {
  while (!s.queue.empty()) ReturnFront(s);
  // Dropping the carried fraction lets a restarted piece begin its timing afresh.
  s.remainder = 0;
}

// Frames for a delta in ticks at the stream's time division and tempo.
int64_t DeltaToFrames(MidiStream& s, uint32_t delta) {
  using u128 = unsigned __int128;
  u128 rate = static_cast<u128>(AudioRateLocked());
  u128 num, den;
  // In the SMPTE form the high byte holds minus the frames per second as a signed byte, and the
  // low byte holds ticks per frame.
  if (s.division & 0x8000) {
    // SMPTE: frames per second (29 meaning 30 drop-frame, 29.97) times ticks per frame.
    int fps = -static_cast<int8_t>(s.division >> 8);
    uint32_t tpf = s.division & 0xFF;
    num = rate * (fps == 29 ? 1001u : 1u);
    den = static_cast<u128>(fps == 29 ? 30000u : static_cast<uint32_t>(fps)) * tpf;
  } else {
    num = rate * s.tempo;
    den = static_cast<u128>(1000000u) * s.division;
  }
  // The remainder carries rounding so that errors never add up. For example, at 44100 Hz, a tempo
  // of 500000 and 96 ticks, one tick is 229.6875 frames: it gives 229 with remainder 66e6, and the
  // next tick gives 230 with remainder 36e6.
  u128 total = static_cast<u128>(delta) * num + s.remainder;
  s.remainder = total % den;
  u128 frames = total / den;
  // A hostile delta cannot stall the stream for more than a day.
  u128 cap = rate * 86400u;
  return static_cast<int64_t>(frames < cap ? frames : cap);
}

// Finds the next event's time; false when there is none queued.
bool Schedule(MidiStream& s) {
  while (!s.queue.empty()) {
    MIDIHDR* h = s.queue.front();
    // A full 12-byte event must fit at offset. Checking the size first keeps the subtraction from
    // wrapping. A buffer without room is returned, and the loop moves on to the next buffer.
    if (h->dwBytesRecorded < 12 || s.offset > h->dwBytesRecorded - 12) {
      ReturnFront(s);
      continue;
    }
    // The delta is read when the event is scheduled, so a tempo event just dispatched already
    // governs the next delta.
    s.untilNext = DeltaToFrames(s, ReadU32(h->lpData + s.offset));
    s.pending = true;
    return true;
  }
  return false;
}

// Requires that Schedule has made pending true, so at least 12 bytes are known to lie at offset in
// the front buffer.
void DispatchNext(MidiStream& s, uint64_t when, MidiSynth* synth) {
  MIDIHDR* h = s.queue.front();
  const char* e = h->lpData + s.offset;
  uint32_t word = ReadU32(e + 8);
  uint32_t size = 12;
  // Only the callback bit is masked out of the type, so a long event keeps bit 7 and compares
  // equal to MEVT_LONGMSG (0x80).
  uint8_t type = MEVT_EVENTTYPE(word) & static_cast<uint8_t>(~(MEVT_F_CALLBACK >> 24));
  uint32_t parm = MEVT_EVENTPARM(word);
  uint32_t room = h->dwBytesRecorded - s.offset - 12;
  bool whole = true;
  if (word & MEVT_F_LONG) {
    // Long data is padded to four bytes. For example, a parameter of 5 becomes 8, giving an event
    // of 20 bytes. Types not handled below, such as NOP or comment events, are skipped by this
    // size.
    uint32_t padded = (parm + 3) & ~3u;
    if (padded > room) {
      whole = false;  // a long event that runs past the recorded bytes ends the buffer
      size = h->dwBytesRecorded - s.offset;
    } else {
      size += padded;
    }
  }
  if (whole) {
    if (type == MEVT_SHORTMSG) {
      if (synth) synth->ShortMessage(when, parm);
    } else if (type == MEVT_TEMPO) {
      // A zero tempo would make every later delta zero frames, so it is ignored.
      if (parm != 0) s.tempo = parm;
    } else if (type == MEVT_LONGMSG) {
      if (synth && parm > 0) synth->LongMessage(when, reinterpret_cast<const uint8_t*>(e + 12), parm);
    }
  }
  uint32_t at = s.offset;
  s.offset += size;
  s.pending = false;
  // The buffer goes back before the position callback is posted, so that the
  // owner, woken by the callback, finds it free to be filled again.
  bool finished = h->dwBytesRecorded < 12 || s.offset > h->dwBytesRecorded - 12;
  if (finished) {
    s.queue.pop_front();
    s.offset = 0;
    h->dwFlags.store((h->dwFlags.load() & ~MHDR_INQUEUE) | MHDR_DONE);
  }
  // Only a wholly read event raises a position callback, and dwOffset holds where that event
  // started.
  if (whole && (word & MEVT_F_CALLBACK)) {
    h->dwOffset.store(at);
    PostStreamMessage(s, MM_MOM_POSITIONCB, h);
  }
  // DONE follows POSITIONCB, so the owner sees the position before the buffer is returned.
  if (finished) PostStreamMessage(s, MM_MOM_DONE, h);
}

// Sends every event that is due now, so a run of zero deltas all lands on the same frame. It stops
// when the stream is paused or empty, or when the next event lies in the future.
void DispatchDue(MidiStream& s, uint64_t when, MidiSynth* synth) {
  while (s.running) {
    if (!s.pending && !Schedule(s)) return;
    if (s.untilNext > 0) return;
    DispatchNext(s, when, synth);
  }
}

// Runs never cross an event. For example, with frames 256 and one stream at untilNext 100, it
// renders 100 frames, dispatches at base+100, then renders toward the next event or the end of the
// block.
bool MidiDevice::MixInto(int32_t* mix, int frames) {
  MidiSynth* synth = MidiSynthLocked();
  // While the synthesiser is still being made the streams wait for it: a piece
  // starts late rather than without its first notes.
  if (!synth && MidiSynthLoadingLocked()) return true;
  uint64_t base = RenderedFramesLocked();
  int done = 0;
  while (true) {
    // Dispatching before the end test lets events that fall due exactly at the block's end go out
    // stamped base+frames.
    for (MidiStream* s : streams) DispatchDue(*s, base + static_cast<uint64_t>(done), synth);
    if (done >= frames) break;
    int64_t n = frames - done;
    for (MidiStream* s : streams) {
      if (s->running && s->pending) n = std::min(n, s->untilNext);
    }
    // Without a synthesiser, time still passes and events are consumed unheard.
    if (synth) synth->Render(mix + static_cast<ptrdiff_t>(done) * kMixChannels, static_cast<int>(n));
    for (MidiStream* s : streams) {
      if (s->running && s->pending) s->untilNext -= n;
    }
    done += static_cast<int>(n);
  }
  return true;
}

}  // namespace

MMRESULT MidiStreamOpen(HMIDISTRM* stream, ThreadId callbackThread) {
  if (!stream) return MMSYSERR_INVALPARAM;
  *stream = nullptr;
  // The output opens first, so AudioRate is known when StartMidiSynthLoad reads it.
  OpenAudioOutput();
  // The synthesiser may still be loading: the stream opens at once and waits for it.
  StartMidiSynthLoad();
  // Only a finished failed try is seen here. A load still running lets the stream open, and
  // MixInto holds it until the load ends.
  if (MidiSynthFailed()) return MMSYSERR_NODRIVER;
  auto* s = new MidiStream;
  s->callbackThread = callbackThread;
  {
    std::lock_guard<std::mutex> lock(AudioLock());
    MidiDevice& d = Device();
    // The reset happens only for the first open stream, so a second opener does not disturb a
    // piece already playing.
    if (d.streams.empty()) {
      // A new piece starts from the synthesiser's defaults.
      if (MidiSynth* synth = MidiSynthLocked()) synth->Reset(RenderedFramesLocked());
    }
    d.streams.push_back(s);
    AddAudioSource(&d);
    PostStreamMessage(*s, MM_MOM_OPEN, nullptr);
  }
  *stream = s;
  return MMSYSERR_NOERROR;
}

MMRESULT MidiStreamProperty(HMIDISTRM stream, void* data, uint32_t flags) {
  std::lock_guard<std::mutex> lock(AudioLock());
  if (!Valid(stream)) return MMSYSERR_INVALHANDLE;
  if (!data) return MMSYSERR_INVALPARAM;
  bool set = flags & MIDIPROP_SET;
  bool get = flags & MIDIPROP_GET;
  // Exactly one of SET and GET must be given. TIMEDIV is tested before TEMPO, so a flag word with
  // both handles only the division.
  if (set == get) return MMSYSERR_INVALFLAG;
  if (flags & MIDIPROP_TIMEDIV) {
    auto* p = static_cast<MIDIPROPTIMEDIV*>(data);
    if (p->cbStruct < sizeof(MIDIPROPTIMEDIV)) return MMSYSERR_INVALPARAM;
    if (get) {
      p->dwTimeDiv = stream->division;
      return MMSYSERR_NOERROR;
    }
    // The upper 16 bits are dropped. For example, 0xE728 has high byte 0xE7, which is −25, so 25
    // fps with 40 ticks per frame.
    uint32_t div = p->dwTimeDiv & 0xFFFF;
    if (div & 0x8000) {
      int fps = -static_cast<int8_t>(div >> 8);
      if ((fps != 24 && fps != 25 && fps != 29 && fps != 30) || (div & 0xFF) == 0) return MMSYSERR_INVALPARAM;
    } else if (div == 0) {
      return MMSYSERR_INVALPARAM;  // no ticks per quarter note: time would never pass
    }
    stream->division = div;
    return MMSYSERR_NOERROR;
  }
  if (flags & MIDIPROP_TEMPO) {
    auto* p = static_cast<MIDIPROPTEMPO*>(data);
    if (p->cbStruct < sizeof(MIDIPROPTEMPO)) return MMSYSERR_INVALPARAM;
    if (get) {
      p->dwTempo = stream->tempo;
      return MMSYSERR_NOERROR;
    }
    // The limit matches the 24-bit parameter of a tempo event.
    if (p->dwTempo == 0 || p->dwTempo > 0xFFFFFF) return MMSYSERR_INVALPARAM;
    stream->tempo = p->dwTempo;
    return MMSYSERR_NOERROR;
  }
  return MMSYSERR_INVALFLAG;
}

MMRESULT MidiOutPrepareHeader(HMIDISTRM stream, MIDIHDR* header, uint32_t size) {
  std::lock_guard<std::mutex> lock(AudioLock());
  if (!Valid(stream)) return MMSYSERR_INVALHANDLE;
  // Preparing only sets the flag; no memory is locked or copied.
  if (!header || size < sizeof(MIDIHDR) || !header->lpData) return MMSYSERR_INVALPARAM;
  header->dwFlags.store(header->dwFlags.load() | MHDR_PREPARED);
  return MMSYSERR_NOERROR;
}

MMRESULT MidiOutUnprepareHeader(HMIDISTRM stream, MIDIHDR* header, uint32_t size) {
  std::lock_guard<std::mutex> lock(AudioLock());
  if (!Valid(stream)) return MMSYSERR_INVALHANDLE;
  if (!header || size < sizeof(MIDIHDR)) return MMSYSERR_INVALPARAM;
  uint32_t f = header->dwFlags.load();
  if (f & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
  header->dwFlags.store(f & ~MHDR_PREPARED);
  return MMSYSERR_NOERROR;
}

MMRESULT MidiStreamOut(HMIDISTRM stream, MIDIHDR* header, uint32_t size) {
  std::lock_guard<std::mutex> lock(AudioLock());
  if (!Valid(stream)) return MMSYSERR_INVALHANDLE;
  if (!header || size < sizeof(MIDIHDR) || !header->lpData) return MMSYSERR_INVALPARAM;
  uint32_t f = header->dwFlags.load();
  if (!(f & MHDR_PREPARED)) return MIDIERR_UNPREPARED;
  if (f & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
  // Playback later trusts dwBytesRecorded as the readable length, so it may not exceed the buffer.
  if (header->dwBytesRecorded > header->dwBufferLength) return MMSYSERR_INVALPARAM;
  header->dwFlags.store((f & ~MHDR_DONE) | MHDR_INQUEUE | MHDR_ISSTRM);
  stream->queue.push_back(header);
  return MMSYSERR_NOERROR;
}

MMRESULT MidiStreamRestart(HMIDISTRM stream) {
  std::lock_guard<std::mutex> lock(AudioLock());
  if (!Valid(stream)) return MMSYSERR_INVALHANDLE;
  // Playback resumes from the current offset and untilNext; nothing is reset.
  stream->running = true;
  return MMSYSERR_NOERROR;
}

MMRESULT MidiStreamPause(HMIDISTRM stream) {
  std::lock_guard<std::mutex> lock(AudioLock());
  if (!Valid(stream)) return MMSYSERR_INVALHANDLE;
  // Notes are released only on a real change from running to paused. The synthesiser is shared, so
  // notes of other streams are released too.
  if (stream->running) {
    stream->running = false;
    if (MidiSynth* synth = MidiSynthLocked()) synth->AllNotesOff(RenderedFramesLocked());
  }
  return MMSYSERR_NOERROR;
}

MMRESULT MidiStreamStop(HMIDISTRM stream) {
  std::lock_guard<std::mutex> lock(AudioLock());
  if (!Valid(stream)) return MMSYSERR_INVALHANDLE;
  stream->running = false;
  // Each queued buffer gets MM_MOM_DONE in queue order.
  ReturnAll(*stream);
  if (MidiSynth* synth = MidiSynthLocked()) synth->AllNotesOff(RenderedFramesLocked());
  return MMSYSERR_NOERROR;
}

MMRESULT MidiOutReset(HMIDISTRM stream) {
  std::lock_guard<std::mutex> lock(AudioLock());
  if (!Valid(stream)) return MMSYSERR_INVALHANDLE;
  stream->running = false;
  ReturnAll(*stream);
  // The synthesiser is shared, so its reset reaches every open stream.
  if (MidiSynth* synth = MidiSynthLocked()) synth->Reset(RenderedFramesLocked());
  return MMSYSERR_NOERROR;
}

std::vector<HMIDISTRM> OpenMidiStreams() {
  std::lock_guard<std::mutex> lock(AudioLock());
  // This is a copy taken under the lock; a handle in it may be closed afterwards.
  return Device().streams;
}

MMRESULT MidiStreamClose(HMIDISTRM stream) {
  std::lock_guard<std::mutex> lock(AudioLock());
  if (!Valid(stream)) return MMSYSERR_INVALHANDLE;
  // Queued buffers must first be returned by MidiStreamStop or MidiOutReset.
  if (!stream->queue.empty()) return MIDIERR_STILLPLAYING;
  MidiDevice& d = Device();
  // Valid has just found the stream, so find never returns end here.
  d.streams.erase(std::find(d.streams.begin(), d.streams.end(), stream));
  if (d.streams.empty()) RemoveAudioSource(&d);
  if (MidiSynth* synth = MidiSynthLocked()) synth->AllNotesOff(RenderedFramesLocked());
  PostStreamMessage(*stream, MM_MOM_CLOSE, nullptr);
  delete stream;
  return MMSYSERR_NOERROR;
}

bool MciGetErrorString(MMRESULT error, char* text, size_t size) {
  const char* t = nullptr;
  switch (error) {
    case MMSYSERR_NOERROR: t = "No error."; break;
    case MMSYSERR_ERROR: t = "Unspecified error."; break;
    case MMSYSERR_INVALHANDLE: t = "The stream handle is not valid."; break;
    case MMSYSERR_NODRIVER: t = "No MIDI synthesiser is available."; break;
    case MMSYSERR_NOMEM: t = "Not enough memory."; break;
    case MMSYSERR_INVALFLAG: t = "A flag is not valid."; break;
    case MMSYSERR_INVALPARAM: t = "A parameter is not valid."; break;
    case MIDIERR_UNPREPARED: t = "The buffer header is not prepared."; break;
    case MIDIERR_STILLPLAYING: t = "A buffer is still queued."; break;
    default: break;
  }
  // snprintf truncates to size−1 characters and always terminates. An unknown code still gets text
  // but returns false.
  if (text && size > 0) std::snprintf(text, size, "%s", t ? t : "Unknown error.");
  return t != nullptr;
}

}  // namespace plat
