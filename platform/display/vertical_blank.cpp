#include "platform/display/vertical_blank.h"

#include "platform/clock.h"

namespace plat {

uint32_t NextVerticalBlank(uint32_t now, int hz) {
  const uint64_t rate = hz > 0 ? static_cast<uint64_t>(hz) : 60;
  // Blank k falls on millisecond ceil(k x 1000 / rate): the blanks keep the rate
  // exactly over a second however it divides it.
  const uint64_t k = static_cast<uint64_t>(now) * rate / 1000 + 1;
  return static_cast<uint32_t>((k * 1000 + rate - 1) / rate);
}

void WaitForVerticalBlank(int hz) {
  const uint32_t blank = NextVerticalBlank(TimeGetTime(), hz);
  for (int32_t left = static_cast<int32_t>(blank - TimeGetTime()); left > 0;
       left = static_cast<int32_t>(blank - TimeGetTime()))
    Sleep(static_cast<uint32_t>(left));
}

}  // namespace plat
