/*
 * Holds the parameter descriptions and display names of the screen-effect kinds and turns them
 * into the forms the editor and runtime read. Each kind has a row of parameter slots; every used
 * row starts with the same running-time slot, and row 0 has only unused slots. Both converted
 * tables are function-local statics, built on the first call and shared after it.
 */
#include "data/scr_effect_kinds.h"

#include "data/param_desc.h"
#include "platform/sjis.h"

namespace {

// Slot 0 of every used kind. PrepareScrEffect reads it as the running time or, when start and end
// are equal, as the wait limit.
constexpr cParamDescText kTime = {"実行時間(1/10s)", 1, 9999, 10};

// kind x (P0 .. P4)
constexpr cParamDescText kScrEffectDescs[kScrEffectKinds][kEffectParams] = {
    {kUnusedParam, kUnusedParam, kUnusedParam, kUnusedParam, kUnusedParam},
    {kTime, {"開始座標X(dot)", -640, 640, 0}, {"開始座標Y(dot)", -480, 480, 0}, {"終了座標X(dot)", -640, 640, 640},
     {"終了座標Y(dot)", -480, 480, 0}},
    {kTime, {"振動幅(dot)", 1, 640, 4}, {"振動回数", 1, 9999, 4}, kUnusedParam, kUnusedParam},
    {kTime, {"振動幅(dot)", 1, 480, 4}, {"振動回数", 1, 9999, 4}, kUnusedParam, kUnusedParam},
    {kTime, {"開始位置(dot)", 0, 640, 0}, {"終了位置(dot)", 0, 640, 640}, {"分割数", 2, 240, 15}, kUnusedParam},
    {kTime, {"開始位置(dot)", 0, 480, 0}, {"終了位置(dot)", 0, 480, 480}, {"分割数", 2, 320, 20}, kUnusedParam},
    {kTime, {"開始幅(dot)", 0, 640, 0}, {"終了幅(dot)", 0, 640, 640}, {"波の数", 2, 240, 4}, {"波の粗さ(dot)", 1, 48, 8}},
    {kTime, {"開始幅(dot)", 0, 480, 0}, {"終了幅(dot)", 0, 480, 480}, {"波の数", 2, 320, 4}, {"波の粗さ(dot)", 1, 64, 10}},
    {kTime, {"点滅間隔(1/60s)", 1, 9999, 10}, kUnusedParam, kUnusedParam, kUnusedParam},
    {kTime, {"開始角度", 0, 9999, 0}, {"終了角度", 0, 9999, 1440}, kUnusedParam, kUnusedParam},
    {kTime, {"開始半径(dot)", 0, 640, 640}, {"終了半径(dot)", 0, 640, 0}, {"円の粗さ(dot)", 1, 48, 8}, kUnusedParam},
    {kTime, {"開始幅(dot)", 0, 6400, 640}, {"終了幅(dot)", 0, 6400, 1280}, kUnusedParam, kUnusedParam},
    {kTime, {"開始距離", 0, 1500, 1500}, {"終了距離", 0, 1500, 5}, {"ズレX(dot)", -320, 320, 0}, {"ズレY(dot)", -240, 240, 0}},
    {kTime, {"開始強度", 1, 240, 1}, {"終了強度", 1, 240, 60}, kUnusedParam, kUnusedParam},
};

constexpr const char* kScrEffectNames[kScrEffectKinds] = {
    "移動", "振動（横）", "振動（縦）", "分割（横）", "分割（縦）", "波（横）", "波（縦）",
    "点滅", "回転", "円", "拡大", "レンズ", "モザイク", ""};

}  // namespace

const cVector<std::string>& ScrEffectKindNames() {
  // Each name is converted from UTF-8 to Shift-JIS once, on the first call; later calls return the
  // same list.
  static const cVector<std::string> names = [] {
    cVector<std::string> n;
    for (const char* s : kScrEffectNames) n.push_back(plat::Utf8ToSjis(s));
    return n;
  }();
  return names;
}

const cParamDesc& ScrEffectParamDesc(int kind, int slot) {
  // A flat table, row by row: with five slots per row, kind 2 slot 1 sits at 2 x 5 + 1 = 11.
  static const auto table = [] {
    std::vector<cParamDesc> t;
    for (const auto& row : kScrEffectDescs)
      for (const auto& desc : row) t.push_back(MakeParamDesc(desc));
    return t;
  }();
  static const cParamDesc empty;
  // A kind or slot out of range gives a default-constructed description instead of reading past
  // the table. HoldToLimits in PrepareScrEffect then receives that description for a kind with no
  // row.
  if (kind < 0 || kind >= kScrEffectKinds || slot < 0 || slot >= kEffectParams) return empty;
  return table[static_cast<size_t>(kind * kEffectParams + slot)];
}
