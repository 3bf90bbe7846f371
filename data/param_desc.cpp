/*
 * Converts UTF-8 parameter rows to Shift-JIS descriptors and clamps values to their limits; for
 * example, 120 with limits 0..100 gives 100.
 */
#include "data/param_desc.h"

#include "platform/sjis.h"

cParamDesc MakeParamDesc(const cParamDescText& text) {
  cParamDesc p;
  p.strLabel = plat::Utf8ToSjis(text.label ? text.label : "");
  p.nMin = text.min;
  p.nMax = text.max;
  p.nDefault = text.def;
  return p;
}

int HeldToLimits(const cParamDesc& desc, int value) {
  if (desc.strLabel.empty() || desc.nMin > desc.nMax) return value;
  return value < desc.nMin ? desc.nMin : value > desc.nMax ? desc.nMax : value;
}
