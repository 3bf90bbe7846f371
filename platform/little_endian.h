#pragma once
#include <cstdint>

// Numbers stored least significant byte first, as the BMP and WAV formats store
// them, read byte by byte (the buffer needs no alignment).
namespace plat {

inline uint16_t LittleEndian16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

inline uint32_t LittleEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace plat
