#pragma once
#include <string>

#include "app/base/vector.h"
#include "data/param_desc.h"

// The character effect kinds: 0 none, 1 to 16 as named in CharaEffectKindNames.
constexpr int kCharaEffectKinds = 17;

// Whether a running effect of this kind comes to an end: kind 0 draws plainly for
// ever, and a kind outside the table (only a damaged effect file holds one) has
// no drawer at all.
constexpr bool CharaEffectKindEnds(int kind) { return kind >= 1 && kind < kCharaEffectKinds; }

// Kind names in kind order 1 to 16, then an empty entry (Shift-JIS).
const cVector<std::string>& CharaEffectKindNames();
// Caption, limits and default of parameter `slot` (0 to 4) of a kind; kind 0, the
// slots a kind does not use and anything out of range are empty.
const cParamDesc& CharaEffectParamDesc(int kind, int slot);
