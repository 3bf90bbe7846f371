/*
 * Decodes BMP files with a Windows or OS/2 info header into a cBmpImage: palette indices and
 * 0x00RRGGBB pixels for 1-, 4- and 8-bit pictures, pixels alone for 16-, 24- and 32-bit ones.
 * cDecoder::Run checks the file header, the info header, the channel masks and the colour table,
 * sets width, height and bit count, then hands the pixels to DecodeUncompressed or DecodeRle and
 * expands indices through the palette. The public functions wrap it and reset the output to an
 * empty cBmpImage on any failure, so a caller never keeps a half-decoded picture.
 */
#include "platform/display/bmp_decoder.h"

#include <algorithm>
#include <cstring>

#include "platform/files.h"
#include "platform/little_endian.h"

namespace plat {
namespace {

// Values of the info header's compression field; a 12-byte header has none and stays kRgb.
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;
constexpr int32_t kMaxPixelsPerMetre = 1000000;

// Signed, because a negative height marks a top-down picture.
int32_t I32(const uint8_t* p) { return static_cast<int32_t>(LittleEndian32(p)); }

// shift is the position of the mask's lowest set bit and bits the width of its run.
struct Channel {
  uint32_t mask = 0;
  int shift = 0, bits = 0;
};

// A channel mask must be one run of set bits inside the pixel.
bool MakeChannel(uint32_t mask, int bitCount, Channel& c) {
  if (mask == 0) return false;
  // The bitCount < 32 guard keeps the shift defined; a set bit above the pixel's size is refused.
  if (bitCount < 32 && (mask >> bitCount) != 0) return false;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  uint32_t run = mask >> shift;
  // Zero only when run is all ones from bit 0: for 0x03E0, shift 5 gives run 0x1F, and 0x1F & 0x20
  // is 0, so bits becomes 5.
  if (run & (run + 1)) return false;  // not contiguous
  int bits = 0;
  while (run) {
    ++bits;
    run >>= 1;
  }
  c = {mask, shift, bits};
  return true;
}

// A channel value of n bits widened or narrowed to 8 bits: fewer bits are
// repeated into the low bits (5 bits: c << 3 | c >> 2), more bits keep the top 8.
uint32_t ToByte(uint32_t v, int bits) {
  if (bits == 8) return v;
  if (bits > 8) return v >> (bits - 8);
  uint32_t r = v << (8 - bits);
  // Each pass doubles the copied bits: 5-bit 0x13 gives r 0x98, then 0x98 | 0x04 is 0x9C; 1-bit 1
  // goes 0x80, 0xC0, 0xF0, 0xFF.
  for (int have = bits; have < 8; have *= 2) r |= r >> have;
  return r & 0xFF;
}

uint32_t Extract(uint32_t pixel, const Channel& c) { return ToByte((pixel & c.mask) >> c.shift, c.bits); }

class cDecoder {
 public:
  // Keeps only the pointer and a reference, so data and out must live for the whole Run.
  cDecoder(const uint8_t* data, size_t size, cBmpImage& out) : d(data), n(size), img(out) {}

  // headerOnly: every check of the headers and the colour table, no pixel decoded.
  bool Run(std::string& why, bool headerOnly = false);

 private:
  bool Fail(std::string& why, const char* text) {
    why = text;
    return false;
  }
  bool DecodeUncompressed(std::string& why);
  bool DecodeRle(std::string& why, bool four);
  // Every stored index is below paletteCount, which is what lets Run look each one up in the
  // palette without a check.
  bool SetIndex(int x, int row, uint32_t index) {
    if (index >= static_cast<uint32_t>(img.paletteCount)) return false;
    img.indices[static_cast<size_t>(row) * img.width + x] = static_cast<uint8_t>(index);
    return true;
  }
  // Bottom-up files store the picture's last row first.
  int OutRow(int fileRow) const { return topDown ? fileRow : img.height - 1 - fileRow; }

  const uint8_t* d;
  size_t n;
  cBmpImage& img;
  uint32_t offBits = 0;
  uint32_t compression = kRgb;
  bool topDown = false;
  Channel red, green, blue;
};

bool cDecoder::Run(std::string& why, bool headerOnly) {
  // The 14-byte file header plus the smallest (12-byte) info header.
  if (n < 14 + 12) return Fail(why, "file too short for a BMP header");
  if (d[0] != 'B' || d[1] != 'M') return Fail(why, "not a BMP file");
  uint32_t fileSize = LittleEndian32(d + 2);
  // A file longer than its header's size is accepted; only a shorter one is refused.
  if (fileSize > n) return Fail(why, "file shorter than its header says");
  offBits = LittleEndian32(d + 10);
  uint32_t headerSize = LittleEndian32(d + 14);
  if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
      headerSize != 124)
    return Fail(why, "unsupported info header size");
  if (14 + size_t(headerSize) > n) return Fail(why, "info header past the end of the file");
  const uint8_t* h = d + 14;

  int64_t width, height;
  int planes, bitCount;
  uint32_t sizeImage = 0, colorsUsed = 0;
  // The 12-byte header holds 16-bit unsigned sides and no compression, size, density or colour
  // count.
  if (headerSize == 12) {
    width = LittleEndian16(h + 4);
    height = LittleEndian16(h + 6);
    planes = LittleEndian16(h + 8);
    bitCount = LittleEndian16(h + 10);
  } else {
    width = I32(h + 4);
    height = I32(h + 8);
    planes = LittleEndian16(h + 12);
    bitCount = LittleEndian16(h + 14);
    compression = LittleEndian32(h + 16);
    sizeImage = LittleEndian32(h + 20);
    int32_t xppm = I32(h + 24), yppm = I32(h + 28);
    colorsUsed = LittleEndian32(h + 32);
    if (xppm < 0 || yppm < 0 || xppm > kMaxPixelsPerMetre || yppm > kMaxPixelsPerMetre)
      return Fail(why, "unreasonable pixel density");
  }
  if (planes != 1) return Fail(why, "planes is not 1");
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
    return Fail(why, "unsupported bits per pixel");
  // RLE8 needs 8 bits per pixel, RLE4 needs 4, bit fields need 16 or 32; any other value must be
  // plain RGB.
  if (compression == kRle8 ? bitCount != 8
      : compression == kRle4 ? bitCount != 4
      : compression == kBitFields ? (bitCount != 16 && bitCount != 32)
      : compression != kRgb)
    return Fail(why, "unsupported compression");
  if (width <= 0) return Fail(why, "width is not positive");
  if (height == 0) return Fail(why, "height is 0");
  // A negative height means the rows run top to bottom.
  topDown = height < 0;
  if (topDown) {
    if (compression == kRle8 || compression == kRle4) return Fail(why, "top-down RLE picture");
    height = -height;
  }
  // Sides are int64, so width * height cannot overflow before it is compared.
  if (width > kMaxBmpSide || height > kMaxBmpSide || width * height > kMaxBmpPixels)
    return Fail(why, "picture too large");

  size_t pos = 14 + size_t(headerSize);
  // Channel masks: in the header from 52 bytes on, else after a 40-byte header.
  if (bitCount == 16 || bitCount == 32) {
    uint32_t rm, gm, bm;
    // From 52 bytes on, the masks sit inside the header at offset 40; a 40-byte header has them
    // right after it, and pos moves past them.
    if (compression == kBitFields) {
      const uint8_t* m = h + 40;
      if (headerSize == 40) {
        if (pos + 12 > n) return Fail(why, "channel masks past the end of the file");
        m = d + pos;
        pos += 12;
      }
      rm = LittleEndian32(m), gm = LittleEndian32(m + 4), bm = LittleEndian32(m + 8);
    } else if (bitCount == 16) {
      // Without bit fields, 16 bits mean 5-5-5 and 32 bits mean 8-8-8.
      rm = 0x7C00, gm = 0x03E0, bm = 0x001F;
    } else {
      rm = 0xFF0000, gm = 0xFF00, bm = 0xFF;
    }
    // The masks must also be pairwise disjoint.
    if (!MakeChannel(rm, bitCount, red) || !MakeChannel(gm, bitCount, green) || !MakeChannel(bm, bitCount, blue) ||
        (rm & gm) || (rm & bm) || (gm & bm))
      return Fail(why, "bad channel masks");
  }

  // The colour table.
  const int entrySize = headerSize == 12 ? 3 : 4;
  int64_t count;
  if (bitCount <= 8) {
    int64_t most = int64_t(1) << bitCount;
    if (headerSize == 12) {
      // OS/2 pictures imply a full table; a shorter one ends where the pixels start.
      if (offBits < pos + 3) return Fail(why, "no room for the colour table");
      // The entries that fit before the pixels, capped at the full table: pos 26 and offBits 50
      // give 8 entries.
      count = std::min<int64_t>(most, (int64_t(offBits) - int64_t(pos)) / 3);
    } else {
      // A colour count of 0 means the full table for the bit depth.
      count = colorsUsed == 0 ? most : colorsUsed;
      if (count > most) return Fail(why, "more colours than the bits per pixel allow");
    }
  } else {
    // Above 8 bits a table is only checked for room, never stored.
    if (colorsUsed > 256) return Fail(why, "colour table too large");
    count = colorsUsed;
  }
  // The table must end before both the pixel data and the file's end.
  if (pos + size_t(count) * entrySize > n || pos + size_t(count) * entrySize > offBits)
    return Fail(why, "colour table overlaps the pixels or the end of the file");
  if (bitCount <= 8) {
    for (int64_t i = 0; i < count; ++i) {
      const uint8_t* e = d + pos + i * entrySize;
      // Entries are stored blue, green, red.
      img.palette[i] = PaletteEntry{e[2], e[1], e[0], 0};
    }
    img.paletteCount = static_cast<int>(count);
  }
  if (offBits >= n) return Fail(why, "pixel offset past the end of the file");
  // offBits < n was checked first, so n - offBits cannot wrap.
  if (sizeImage != 0 && sizeImage > n - offBits) return Fail(why, "pixel data size past the end of the file");

  img.width = static_cast<int>(width);
  img.height = static_cast<int>(height);
  img.bitCount = bitCount;
  // A header-only run stops before any pixel memory is allocated.
  if (headerOnly) return true;
  bool ok;
  if (compression == kRle8 || compression == kRle4) {
    ok = DecodeRle(why, compression == kRle4);
  } else {
    ok = DecodeUncompressed(why);
  }
  if (!ok) return false;

  // Every index was checked by SetIndex, so each palette lookup is in range.
  if (bitCount <= 8) {
    img.pixels.resize(img.indices.size());
    for (size_t i = 0; i < img.indices.size(); ++i) {
      const PaletteEntry& e = img.palette[img.indices[i]];
      img.pixels[i] = uint32_t(e.red) << 16 | uint32_t(e.green) << 8 | e.blue;
    }
  }
  return true;
}

bool cDecoder::DecodeUncompressed(std::string& why) {
  const int w = img.width, h = img.height, bits = img.bitCount;
  // Rows are padded to 4 bytes: 5 pixels of 24 bits take (120 + 31) / 32 = 4 words, 16 bytes.
  const size_t stride = ((size_t(w) * bits + 31) / 32) * 4;
  if (stride * size_t(h) > n - offBits) return Fail(why, "pixel data cut short");
  if (bits <= 8) {
    img.indices.assign(size_t(w) * h, 0);
  } else {
    img.pixels.assign(size_t(w) * h, 0);
  }
  for (int fileRow = 0; fileRow < h; ++fileRow) {
    const uint8_t* src = d + offBits + stride * fileRow;
    int row = OutRow(fileRow);
    switch (bits) {
      case 1:
      case 4:
      case 8: {
        // The leftmost pixel sits in a byte's highest bits: at 4 bits, pixel 3 has shift 8 - 4 * 2
        // = 0, the low nibble of byte 1.
        const int perByte = 8 / bits;
        const uint32_t mask = (1u << bits) - 1;
        for (int x = 0; x < w; ++x) {
          uint32_t byte = src[x / perByte];
          int shift = 8 - bits * (x % perByte + 1);
          if (!SetIndex(x, row, (byte >> shift) & mask)) return Fail(why, "pixel index beyond the colour table");
        }
        break;
      }
      case 16: {
        uint32_t* out = &img.pixels[size_t(row) * w];
        for (int x = 0; x < w; ++x) {
          uint32_t p = LittleEndian16(src + 2 * x);
          out[x] = Extract(p, red) << 16 | Extract(p, green) << 8 | Extract(p, blue);
        }
        break;
      }
      case 24: {
        uint32_t* out = &img.pixels[size_t(row) * w];
        for (int x = 0; x < w; ++x)
          out[x] = uint32_t(src[3 * x + 2]) << 16 | uint32_t(src[3 * x + 1]) << 8 | src[3 * x];
        break;
      }
      case 32: {
        uint32_t* out = &img.pixels[size_t(row) * w];
        for (int x = 0; x < w; ++x) {
          uint32_t p = LittleEndian32(src + 4 * x);
          out[x] = Extract(p, red) << 16 | Extract(p, green) << 8 | Extract(p, blue);
        }
        break;
      }
    }
  }
  return true;
}

// RLE8 and RLE4: pairs (count, value) with the escapes 0 0 (end of line), 0 1 (end
// of picture), 0 2 dx dy (move) and 0 n (n literal pixels, padded to two bytes).
// Pixels that the data skips keep index 0. Data that writes past its row or below
// the last row, or that ends without the end-of-picture mark, is refused.
bool cDecoder::DecodeRle(std::string& why, bool four) {
  const int w = img.width, h = img.height;
  img.indices.assign(size_t(w) * h, 0);
  size_t p = offBits;
  int x = 0, y = 0;
  for (;;) {
    if (p + 2 > n) return Fail(why, "RLE data ends without the end-of-picture mark");
    int count = d[p], value = d[p + 1];
    p += 2;
    if (count > 0) {
      // count > w - x rather than x + count > w; y >= h refuses a run after the last row.
      if (y >= h || count > w - x) return Fail(why, "RLE run past the end of its row");
      for (int i = 0; i < count; ++i, ++x) {
        // RLE4 runs alternate the value's high and low nibbles.
        uint32_t index = four ? ((i & 1) ? value & 15 : value >> 4) : uint32_t(value);
        if (!SetIndex(x, OutRow(y), index)) return Fail(why, "pixel index beyond the colour table");
      }
      continue;
    }
    if (value == 0) {
      x = 0;
      ++y;
      // y may equal h after the last row's end, but any run or literal there is refused, so only
      // the end mark can follow.
      if (y > h) return Fail(why, "RLE data past the last row");
    } else if (value == 1) {
      return true;
    } else if (value == 2) {
      if (p + 2 > n) return Fail(why, "RLE move cut short");
      x += d[p];
      y += d[p + 1];
      p += 2;
      // x may reach w, which leaves no room for any pixel on that row.
      if (x > w || y > h) return Fail(why, "RLE move outside the picture");
    } else {
      // Literal bytes pad to an even count: RLE4 with 5 pixels takes 3 bytes, padded to 4.
      size_t bytes = four ? (size_t(value) + 1) / 2 : size_t(value);
      bytes = (bytes + 1) & ~size_t(1);
      if (p + bytes > n) return Fail(why, "RLE literal run cut short");
      if (y >= h || value > w - x) return Fail(why, "RLE literal run past the end of its row");
      for (int i = 0; i < value; ++i, ++x) {
        uint32_t index = four ? ((i & 1) ? d[p + i / 2] & 15 : d[p + i / 2] >> 4) : d[p + i];
        if (!SetIndex(x, OutRow(y), index)) return Fail(why, "pixel index beyond the colour table");
      }
      p += bytes;
    }
  }
}

}  // namespace

bool DecodeBmp(const uint8_t* data, size_t size, cBmpImage& out, std::string* why) {
  out = cBmpImage{};
  std::string reason;
  cDecoder decoder(data, size, out);
  // Run is reached only with data present.
  if (data && decoder.Run(reason)) return true;
  if (!data) reason = "no data";
  out = cBmpImage{};
  if (why) *why = reason;
  return false;
}

// Reads at most kMaxBmpFileBytes and runs only the header checks; the reason for a failure is
// dropped.
bool LoadBmpHeader(std::string_view gamePath, cBmpImage& out) {
  out = cBmpImage{};
  std::vector<uint8_t> bytes;
  if (ReadWholeFile(gamePath, bytes, kMaxBmpFileBytes) != ReadStatus::kOk) return false;
  std::string reason;
  cDecoder decoder(bytes.data(), bytes.size(), out);
  if (decoder.Run(reason, true)) return true;
  out = cBmpImage{};
  return false;
}

bool LoadBmpFile(std::string_view gamePath, cBmpImage& out, std::string* why) {
  std::vector<uint8_t> bytes;
  ReadStatus status = ReadWholeFile(gamePath, bytes, kMaxBmpFileBytes);
  if (status == ReadStatus::kOk) return DecodeBmp(bytes.data(), bytes.size(), out, why);
  // A read failure is reported by its status text.
  if (why) *why = ReadStatusText(status);
  out = cBmpImage{};
  return false;
}

}  // namespace plat
