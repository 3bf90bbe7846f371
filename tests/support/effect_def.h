#pragma once
#include <array>

#include "data/effect_defs.h"

// A database effect definition (a character or screen effect) of a kind with its five parameters.
template <class Def>
Def EffectDef(int kind, std::array<int, 5> params) {
  Def d;
  d.nKind = kind;
  for (int i = 0; i < 5; ++i) d.Params[i] = params[static_cast<size_t>(i)];
  return d;
}
inline cEdCharaEffect CharaEffectDef(int kind, std::array<int, 5> params) {
  return EffectDef<cEdCharaEffect>(kind, params);
}
inline cEdScrEffect ScrEffectDef(int kind, std::array<int, 5> params) { return EffectDef<cEdScrEffect>(kind, params); }
