#pragma once
#include <cstdint>
#include <string>

// The editing caption, limits and default of one parameter of a definition (a
// character or screen effect, a shot pattern, a movement type). The defaults fill
// parameters that old files lack; play holds effect parameters to the limits.
struct cParamDesc {
  std::string strLabel;  // Shift-JIS; empty for a slot the kind does not use
  int16_t nMin = 0;
  int16_t nMax = 0;
  int16_t nDefault = 0;
};

// A row of a parameter table as written in the source (UTF-8 captions).
struct cParamDescText {
  const char* label;
  int16_t min, max, def;
};

// The row of a slot the kind does not use.
constexpr cParamDescText kUnusedParam = {"", 0, 0, 0};

// The Shift-JIS form of a row.
cParamDesc MakeParamDesc(const cParamDescText& text);

// A value held to the limits of its parameter: what the editor lets an author
// give, so a damaged or hand-made value plays at the nearer limit. A slot without
// limits (one the kind does not use) keeps its value.
int HeldToLimits(const cParamDesc& desc, int value);
