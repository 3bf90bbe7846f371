#pragma once

// Palette indexes of the made-up status pictures (the bar, the icons, the gauge
// rows and the word sheet's digits): every cell one plain colour, so that a probe
// names what it shows.
enum : int {
  kBar = 20,      // the bar picture
  kIcon = 60,     // icon i: kIcon + i
  kHpBack = 100,  // HP rows: background, normal bar, warning bar
  kSpBack = 110,  // SP rows the same
  kDigit = 120,   // digit d: kDigit + d
};
