/*
 * Describes each character effect kind's five parameters (caption, limits and default) and the
 * kinds' display names. The constexpr tables are turned into lookups only on the first call, and
 * the names are converted to Shift-JIS then.
 */
#include "data/chara_effect_kinds.h"

#include "data/param_desc.h"
#include "platform/sjis.h"

namespace {

constexpr int kParams = 5;
// The two running-time parameters share limits 1 to 9999 and differ only in their default, 5 or
// 10.
constexpr cParamDescText kShort = {"実行時間(1/10s)", 1, 9999, 5};
constexpr cParamDescText kLong = {"実行時間(1/10s)", 1, 9999, 10};
// Shared by kinds 2 and 3.
constexpr cParamDescText kSplit[] = {{"開始位置(dot)", 0, 999, 0}, {"終了位置(dot)", 0, 999, 32}, {"分割数", 2, 16, 4}};
constexpr cParamDescText kWave[] = {
    {"開始幅(dot)", 0, 999, 0}, {"終了幅(dot)", 0, 999, 32}, {"波の数", 2, 16, 2}, {"波の粗さ(dot)", 1, 4, 2}};
constexpr cParamDescText kTurnAngles[] = {{"開始角度", 0, 9999, 0}, {"終了角度", 0, 9999, 1440}};

// kind x (P0 .. P4)
constexpr cParamDescText kCharaEffectDescs[kCharaEffectKinds][kParams] = {
    {kUnusedParam, kUnusedParam, kUnusedParam, kUnusedParam, kUnusedParam},
    {kShort, {"開始位置(dot)", 0, 999, 0}, {"終了位置(dot)", 0, 999, 32}, kUnusedParam, kUnusedParam},
    {kShort, kSplit[0], kSplit[1], kSplit[2], kUnusedParam},
    {kShort, kSplit[0], kSplit[1], kSplit[2], kUnusedParam},
    {kShort, kWave[0], kWave[1], kWave[2], kWave[3]},
    {kShort, kWave[0], kWave[1], kWave[2], kWave[3]},
    {kLong, {"点滅間隔(1/60s)", 1, 9999, 2}, kUnusedParam, kUnusedParam, kUnusedParam},
    {kLong, kTurnAngles[0], kTurnAngles[1], kUnusedParam, kUnusedParam},
    {kLong, kTurnAngles[0], kTurnAngles[1], kUnusedParam, kUnusedParam},
    {kLong, {"開始位置(dot)", 0, 9999, 0}, {"終了位置(dot)", 0, 9999, 256}, kUnusedParam, kUnusedParam},
    {kShort, {"開始半径(dot)", 0, 32, 32}, {"終了半径(dot)", 0, 32, 0}, {"円の粗さ(dot)", 1, 4, 2}, kUnusedParam},
    {kLong, {"開始幅(dot)", 0, 320, 32}, {"終了幅(dot)", 0, 320, 64}, kUnusedParam, kUnusedParam},
    {kLong, {"開始距離", 0, 100, 100}, {"終了距離", 0, 100, 5}, {"ズレX(dot)", -16, 16, 0}, {"ズレY(dot)", -16, 16, 0}},
    {kLong, {"開始合成度", 1, 4, 1}, {"終了合成度", 1, 4, 1}, {"色", 16, 207, 16}, kUnusedParam},
    {kLong, {"点滅間隔(1/60s)", 1, 9999, 9999}, kUnusedParam, kUnusedParam, kUnusedParam},
    {kLong, {"開始強度", 1, 16, 1}, {"終了強度", 1, 16, 8}, kUnusedParam, kUnusedParam},
    {kLong, {"開始強度", 1, 4, 1}, {"終了強度", 1, 4, 4}, kUnusedParam, kUnusedParam},
};

// Sixteen names for kinds 1 to 16, then an empty string that fills the seventeenth slot.
constexpr const char* kCharaEffectNames[kCharaEffectKinds] = {
    "破裂", "分割（横）", "分割（縦）", "波（横）", "波（縦）", "点滅", "回転A", "回転B", "回転（奥）",
    "円", "拡大", "レンズ", "色変化", "半透明", "モザイク", "ぼかし", ""};

}  // namespace

const cVector<std::string>& CharaEffectKindNames() {
  // Converted once, on the first call.
  static const cVector<std::string> names = [] {
    cVector<std::string> n;
    for (const char* s : kCharaEffectNames) n.push_back(plat::Utf8ToSjis(s));
    return n;
  }();
  return names;
}

const cParamDesc& CharaEffectParamDesc(int kind, int slot) {
  // Flattened row by row: the entry for a kind and slot is at kind * 5 + slot, so kind 2 slot 3 is
  // entry 13.
  static const auto table = [] {
    std::vector<cParamDesc> t;
    for (const auto& row : kCharaEffectDescs)
      for (const auto& desc : row) t.push_back(MakeParamDesc(desc));
    return t;
  }();
  static const cParamDesc empty;
  // Any kind or slot out of range returns the default-constructed descriptor.
  if (kind < 0 || kind >= kCharaEffectKinds || slot < 0 || slot >= kParams) return empty;
  return table[static_cast<size_t>(kind * kParams + slot)];
}
