/*
 * Builds byte images of sound files for the tests and reads back what the platform's offline mix
 * and MIDI recorder produce. MakeWav writes a RIFF header, a 16-byte "fmt " chunk and a "data"
 * chunk, and MakeWav8 and MakeWav16 wrap it for mono samples. MakeMidi writes a big-endian header
 * followed by one track chunk per given event list. MakeOggSine drives libvorbisenc to produce a
 * real stream. Render pulls interleaved stereo frames from the mix, and TakeMidiRecs copies
 * recorded MIDI messages into plain test records.
 */
#include "tests/sound/sound_fixtures.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/audio_output.h"
#include "platform/midi_synth.h"

std::vector<unsigned char> MakeWav(int channels, int rate, int bits, const std::vector<unsigned char>& data,
                                   uint16_t tag) {
  cBytes b;
  // Bytes per frame: 2 channels of 16 bits give 4, and the byte rate below is rate * align.
  int align = channels * bits / 8;
  // The RIFF size counts everything after its own 8 bytes: "WAVE" (4), the fmt chunk (8 + 16) and
  // the data header (8) make 36, plus the data.
  b.Raw({'R', 'I', 'F', 'F'}).U32(static_cast<uint32_t>(36 + data.size())).Raw({'W', 'A', 'V', 'E'});
  b.Raw({'f', 'm', 't', ' '}).U32(16).U16(tag).U16(static_cast<uint16_t>(channels)).U32(static_cast<uint32_t>(rate));
  b.U32(static_cast<uint32_t>(rate * align)).U16(static_cast<uint16_t>(align)).U16(static_cast<uint16_t>(bits));
  b.Raw({'d', 'a', 't', 'a'}).U32(static_cast<uint32_t>(data.size())).Raw(data);
  // Chunks are word-aligned, so odd-length data gets a pad byte that neither size above counts.
  if (data.size() & 1) b.U8(0);
  return b.v;
}

std::vector<unsigned char> MakeWav8(int rate, const std::vector<uint8_t>& samples) {
  return MakeWav(1, rate, 8, std::vector<unsigned char>(samples.begin(), samples.end()));
}

std::vector<unsigned char> MakeWav16(int rate, const std::vector<int16_t>& samples) {
  cBytes d;
  for (int16_t s : samples) d.U16(static_cast<uint16_t>(s));
  return MakeWav(1, rate, 16, d.v);
}

std::vector<unsigned char> MakeMidi(int format, int division, const std::vector<std::vector<uint8_t>>& tracks) {
  // The header length is 6: format, track count and division, each written big-endian by be16.
  std::vector<unsigned char> v = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
  auto be16 = [&](int x) {
    v.push_back(static_cast<unsigned char>(x >> 8));
    v.push_back(static_cast<unsigned char>(x));
  };
  be16(format);
  be16(static_cast<int>(tracks.size()));
  be16(division);
  for (const auto& t : tracks) {
    v.insert(v.end(), {'M', 'T', 'r', 'k'});
    uint32_t n = static_cast<uint32_t>(t.size());
    // The track length as four big-endian bytes, shifting by 24, 16, 8 and 0.
    for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<unsigned char>(n >> s));
    v.insert(v.end(), t.begin(), t.end());
  }
  return v;
}

std::vector<unsigned char> MakeOggSine(int rate, int frames, double hz, double amplitude) {
  std::vector<unsigned char> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  // Mono VBR at quality 0.4; if setup fails no stream can be made, so the run aborts.
  if (vorbis_encode_init_vbr(&vi, 1, rate, 0.4f) != 0) std::abort();
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1234);
  ogg_packet h0, h1, h2;
  vorbis_analysis_headerout(&vd, &vc, &h0, &h1, &h2);
  ogg_stream_packetin(&os, &h0);
  ogg_stream_packetin(&os, &h1);
  ogg_stream_packetin(&os, &h2);
  ogg_page og;
  auto put = [&](const ogg_page& p) {
    out.insert(out.end(), p.header, p.header + p.header_len);
    out.insert(out.end(), p.body, p.body + p.body_len);
  };
  while (ogg_stream_flush(&os, &og)) put(og);
  int done = 0;
  bool eos = false;
  while (!eos) {
    // Audio goes in blocks of at most 1024 frames; once every frame is in, n is 0 or below, and
    // writing 0 frames ends the input until the encoder emits the end-of-stream page that stops
    // the loop.
    int n = std::min(1024, frames - done);
    if (n > 0) {
      float** buf = vorbis_analysis_buffer(&vd, n);
      for (int i = 0; i < n; ++i) {
        // The phase uses the absolute frame index, so the tone stays continuous across blocks; 441
        // Hz at 22,050 Hz repeats every 50 frames.
        buf[0][i] = static_cast<float>(amplitude * std::sin(2 * M_PI * hz * (done + i) / rate));
      }
      vorbis_analysis_wrote(&vd, n);
      done += n;
    } else {
      vorbis_analysis_wrote(&vd, 0);
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) {
          put(og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

std::vector<int16_t> Render(int frames) {
  // Two samples per frame, left then right.
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  plat::RenderAudio(out.data(), frames);
  return out;
}

double Rms(const std::vector<int16_t>& samples) {
  // Empty input gives 0 instead of dividing by zero.
  if (samples.empty()) return 0;
  double sum = 0;
  for (int16_t s : samples) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

std::string TestData(const std::string& rel) { return std::string(KORVANE_TESTDATA_DIR) + "/" + rel; }

std::ostream& operator<<(std::ostream& os, const MidiRec& r) {
  // The message prints in hex, and the stream goes back to decimal for the frame number and any
  // later output.
  return os << r.kind << " " << std::hex << r.message << std::dec << " @" << r.when;
}

std::vector<MidiRec> TakeMidiRecs() {
  std::vector<MidiRec> out;
  for (const plat::MidiRecord& r : plat::TakeMidiRecords()) out.push_back({r.when, r.message, r.kind});
  return out;
}
