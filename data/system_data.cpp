/*
 * Reads, writes and dumps the game-wide settings record, then keeps its lists and counts usable by
 * the fixed positions the game reads them at. RegisterFields declares the scalar fields in file
 * order, gated by the file's version. Read reads the base record and the lists in sequence, brings
 * files older than 752 up to date, then pads short lists from a default record, cuts long ones,
 * clamps the challenge stage count and checks scene music numbers. Write validates first and then
 * writes every list. The remaining methods answer ranking and warning questions and measure and
 * draw blocks of the fixed texts in the 16-dot game font.
 */
#include "data/system_data.h"

#include <algorithm>
#include <cstdint>

#include "app/base/format.h"
#include "app/base/int_range.h"
#include "app/base/record_dump.h"
#include "app/base/report_log.h"
#include "app/base/text_util.h"
#include "data/palette_links.h"
#include "data/project_globals.h"
#include "data/record_lists.h"
#include "draw/dd_globals.h"
#include "draw/font_table.h"

// The order of these calls is the order of the fields in the file, not the order of their versions
// (515 comes before 289), so moving one shifts every later field. A field with no version test is
// present in files of every version.
void cEdSystem::RegisterFields(uint32_t v) {
  RegisterNoFields();
  if (v >= 185) REG(bExtraLife);
  REG(nExtraLifeScore);
  REG(bPauseLayersOnly);
  REG(bFontIcons);
  if (v >= 205) REG(nFont);
  if (v >= 170) REG(bFontCentre);
  if (v >= 113) REG(bKeepTestFlows);
  if (v >= 184) REG(bRecordReplay);
  if (v >= 157) REG(bTitleMenuCentre);
  REG(bStoryKeepLives);
  if (v >= 191) {
    REG(bStoryMissMenu);
    REG(bMapLives);
  }
  REG(nChallengeStages);
  REG(bChallengeAllOpen);
  if (v >= 167) {
    REG(bStoryHighScore);
    REG(bStoryTotalScore);
  }
  if (v >= 188) REG(bStoryCheckpoint);
  if (v >= 224) REG(bStoryRetry);
  if (v >= 167) {
    REG(bChallengeHighScore);
    REG(bChallengeTotalScore);
  }
  if (v >= 188) REG(bChallengeCheckpoint);
  if (v >= 224) REG(bChallengeRetry);
  if (v >= 188) REG(bFileCheckpoint);
  if (v >= 192) REG(bTestCheckpoint);
  if (v >= 187) {
    REG(nColorMode);
    REG(byTransR);
    REG(byTransG);
    REG(byTransB);
  }
  if (v >= 214) REG(bCompat214);
  // Files of versions 221 through 259 hold one more int at this place; registering it keeps every
  // later field aligned, and files outside that range never have it.
  if (v >= 221 && v <= 259) RegisterInt(&nDiscardField, 1, "nDiscardField");
  if (v >= 261) REG(bCompat261);
  if (v >= 272) REG(bRemoveSwitch);
  if (v >= 287) REG(bInvincibleTint);
  if (v >= 515) REG(nMenuColorStep);
  if (v >= 289) REG(bPaletteRotation);
  if (v >= 525) REG(bCompat525);
  if (v >= 555) REG(bCompat555);
  if (v >= 637) REG(bCompat637);
  if (v >= 669) REG(bCompat669);
  if (v >= 677) REG(bCompat677);
  if (v >= 695) REG(bCompat695);
  if (v >= 696) REG(bCompat696);
  if (v >= 697) REG(bCompat697);
  if (v >= 721) REG(bCompat721);
  if (v >= 728) REG(bCompat728);
  if (v >= 733) REG(bCompat733);
  if (v >= 744) REG(bCompat744);
  if (v >= 749) REG(bCompat749);
  if (v >= 752) REG(bCompat752);
  if (v >= 670) {
    REG(nD3DBpp);
    REG(nDDBpp);
  }
  REG(strTitle);
}

// The lists are chained with &&, so the first failing read ends Read with false. A version test
// that is true skips that list's read, which leaves the entries it already had.
bool cEdSystem::Read(cDataFile& f) {
  if (!cRecord::Read(f)) return false;
  const uint32_t v = f.Version();
  // A list that the file's version does not hold keeps the entries it had.
  bool ok = ReadByteList(f, CarryFlags, "CarryFlags") &&
            (v < 501 || ReadByteList(f, MissDropFlags, "MissDropFlags")) &&
            ReadRecordListOver(f, StatusItems, "StatusItems") &&
            ReadIntList(f, StartLives, "StartLives") &&
            (v < 191 || ReadIntList(f, InfiniteLives, "InfiniteLives")) &&
            (v < 186 || ReadRecordListOver(f, RankSettings, "RankSettings")) &&
            ReadStringList(f, Texts, "Texts") &&
            ReadStringList(f, SystemSounds, "SystemSounds") &&
            ReadIntList(f, SceneBgm, "SceneBgm") &&
            (v < 202 || ReadByteList(f, SceneBgmLoop, "SceneBgmLoop")) &&
            ReadRecordListOver(f, TitleMenu, "TitleMenu") &&
            ReadRecordListOver(f, WorldMapMenu, "WorldMapMenu") &&
            ReadRecordListOver(f, OptionMenu, "OptionMenu") &&
            (v < 674 || ReadStringList(f, RankModes, "RankModes")) &&
            ReadRecordListOver(f, IniKeys, "IniKeys");
  if (!ok) return false;
  // Upgrade runs before the padding, cutting and range checks, so those work on values already
  // brought up to the current layout.
  if (v < 752) Upgrade(v);
  PadShortLists(f.Path());
  CutLongLists(f.Path());
  HoldRanges(f.Path());
  // Validate comes last and compares against Database.BgmList, so the database must be loaded
  // before this record is read.
  Validate();
  return true;
}

// Validate runs before anything is written, so scene music numbers out of the music list's range
// are saved as 0. Every list is written whatever version the record was read from. Only the
// record-list writes can end the write early with false.
bool cEdSystem::Write(cDataFile& f) {
  Validate();
  if (!cRecord::Write(f)) return false;
  WriteByteList(f, CarryFlags);
  WriteByteList(f, MissDropFlags);
  if (!WriteRecordList(f, StatusItems)) return false;
  WriteIntList(f, StartLives);
  WriteIntList(f, InfiniteLives);
  if (!WriteRecordList(f, RankSettings)) return false;
  WriteStringList(f, Texts, kSystemStringCap);
  WriteStringList(f, SystemSounds, kSystemStringCap);
  WriteIntList(f, SceneBgm);
  WriteByteList(f, SceneBgmLoop);
  if (!WriteRecordList(f, TitleMenu) || !WriteRecordList(f, WorldMapMenu) || !WriteRecordList(f, OptionMenu))
    return false;
  WriteStringList(f, RankModes, kSystemStringCap);
  return WriteRecordList(f, IniKeys);
}

void cEdSystem::Dump(cDumpWriter& out) {
  cRecord::Dump(out);
  out.NumberList("CarryFlags", CarryFlags);
  out.NumberList("MissDropFlags", MissDropFlags);
  out.RecordList("StatusItems", StatusItems);
  out.NumberList("StartLives", StartLives);
  out.NumberList("InfiniteLives", InfiniteLives);
  out.RecordList("RankSettings", RankSettings);
  DumpStringList(out, "Texts", Texts);
  DumpStringList(out, "SystemSounds", SystemSounds);
  out.NumberList("SceneBgm", SceneBgm);
  out.NumberList("SceneBgmLoop", SceneBgmLoop);
  out.RecordList("TitleMenu", TitleMenu);
  out.RecordList("WorldMapMenu", WorldMapMenu);
  out.RecordList("OptionMenu", OptionMenu);
  DumpStringList(out, "RankModes", RankModes);
  out.RecordList("IniKeys", IniKeys);
}

// The bound is the music list's current count. An entry that IndexBeyond reports for that count is
// set to 0, and every other entry stays as it is.
void cEdSystem::Validate() {
  const int count = Database.BgmList.Count();
  // A negative number names no entry either: it would index outside the list.
  for (int32_t& n : SceneBgm)
    if (IndexBeyond(n, count)) n = 0;
}

// Counts the nonzero flags among the first kGenres entries of the category's Genres. For example,
// flags {1,0,1,1,0} give 3.
int cEdSystem::CountRankGenres(int category) const {
  const cEdRankSetting& s = RankSettings.At(category);
  if (!s.bEnable) return 0;
  // Only the five genres the rankings have count: the same ones the genre key
  // steps through.
  int n = 0;
  for (int g = 0; g < cEdRankSetting::kGenres && g < s.Genres.Count(); ++g)
    if (s.Genres[static_cast<size_t>(g)]) ++n;
  return n;
}

bool cEdSystem::RankGenreEnabled(int category, int genre) const {
  if (category < 0 || category >= RankSettings.Count()) return false;
  const cEdRankSetting& s = RankSettings[static_cast<size_t>(category)];
  return s.bEnable && genre >= 0 && genre < cEdRankSetting::kGenres && genre < s.Genres.Count() &&
         s.Genres[static_cast<size_t>(genre)] != 0;
}

int cEdSystem::CheckWarning(int item, int value, int maximum) const {
  const cEdStatusItem& s = StatusItems.At(item);
  // In percent mode the value is turned into a percentage of maximum in double arithmetic. For
  // example, value 30 and maximum 120 give 25.0, so a warning level of 25 returns 1. Otherwise the
  // raw value is compared with the warning level.
  if (s.bWarnPercent) return s.nWarning >= value * 100.0 / maximum ? 1 : 0;
  return value <= s.nWarning ? 1 : 0;
}

int cEdSystem::TextBlockChars(int first, int count, int indent) const {
  int widest = 0;
  // The 64-bit index keeps first + count from overflowing int. A count of 0 or less skips the loop
  // and gives 0, or 1 when indented.
  for (int64_t i = first; i < int64_t{first} + count; ++i)
    widest = std::max(widest, CountChars(Texts.At(static_cast<int>(i))));
  return indent ? widest + 1 : widest;
}

int cEdSystem::TextBlockLeft(int centreX, int first, int count, int indent) const {
  // Half the block's width is taken from centreX in 64-bit arithmetic, and the result is clamped
  // back into int.
  return ClampToInt(centreX - int64_t{TextDots(TextBlockChars(first, count, indent), 16)} / 2);
}

void cEdSystem::DrawTextBlock(int x, int y, int first, int count, int indent) {
  if (count <= 0) return;
  std::string text;
  // Each text is an argument, never a format: a per-cent sign in it is drawn.
  for (int64_t i = first; i < int64_t{first} + count; ++i)
    AppendFormat(text, indent ? " %s\n" : "%s\n", Texts.At(static_cast<int>(i)).c_str());
  // Width and height are counted at 16 dots a character and a line. For example, 3 texts whose
  // widest is 10 characters, indented, give 11 × 16 = 176 by 48.
  const int64_t width = int64_t{TextBlockChars(first, count, indent)} * 16, height = int64_t{count} * 16;
  Fonts[1].DrawTextWindow(&BackBuffer, x, y, ClampToInt(width), ClampToInt(height), text.c_str(), 0);
}

namespace {
template <class T>
void Pad(cVector<T>& list, const cVector<T>& defaults, const char* name, const std::string& path) {
  // Entries are copied from the defaults starting at the list's own count. For example, 20
  // CarryFlags against 25 defaults take default entries 20 to 24. A list already as long as the
  // defaults is left untouched.
  if (list.Count() >= defaults.Count()) return;
  ReportLog("%s : %s has %d entries, %d expected; the others take their defaults", path.c_str(), name,
            list.Count(), defaults.Count());
  for (int i = list.Count(); i < defaults.Count(); ++i) list.push_back(defaults[i]);
}

// A list longer than the places the game reads keeps its first `count` entries,
// and the report log says which were left out.
template <class T>
void CutLongList(cVector<T>& list, int count, const char* name, const std::string& path) {
  // For example, 30 Texts against kTexts 28 log "entries 28 to 29" and keep entries 0 to 27.
  if (list.Count() <= count) return;
  ReportLog("%s : %s has %d entries, %d expected; entries %d to %d are left out", path.c_str(), name, list.Count(),
            count, count, list.Count() - 1);
  list.resize(static_cast<size_t>(count));
}
}  // namespace

// This runs after PadShortLists, so each list covered here is left no longer than its fixed count.
// MissDropFlags shares kCarryFlags and SceneBgmLoop shares kSceneBgm with their companion lists.
void cEdSystem::CutLongLists(const std::string& path) {
  // A menu item's index is the scene's choice (a phase, a way of play, an option):
  // an item beyond the scene's own would choose something the scene does not have.
  CutLongList(TitleMenu, kTitleMenu, "TitleMenu", path);
  CutLongList(WorldMapMenu, kWorldMapMenu, "WorldMapMenu", path);
  CutLongList(OptionMenu, kOptionMenu, "OptionMenu", path);
  // The other lists are read by fixed positions too (a play category, a carried
  // item, a text or sound number): an entry beyond them is never used, and a
  // project that holds one is told so rather than left to wonder.
  CutLongList(CarryFlags, kCarryFlags, "CarryFlags", path);
  CutLongList(MissDropFlags, kCarryFlags, "MissDropFlags", path);
  CutLongList(StatusItems, kStatusItems, "StatusItems", path);
  CutLongList(StartLives, kCategories, "StartLives", path);
  CutLongList(InfiniteLives, kCategories, "InfiniteLives", path);
  CutLongList(RankSettings, kCategories, "RankSettings", path);
  CutLongList(Texts, kTexts, "Texts", path);
  CutLongList(SystemSounds, kSystemSounds, "SystemSounds", path);
  CutLongList(SceneBgm, kSceneBgm, "SceneBgm", path);
  CutLongList(SceneBgmLoop, kSceneBgm, "SceneBgmLoop", path);
  CutLongList(RankModes, kRankModes, "RankModes", path);
  CutLongList(IniKeys, kIniKeys, "IniKeys", path);
  // The rankings have five genres: a flag beyond them would be counted as a genre
  // that no window or registration can select.
  for (int i = 0; i < RankSettings.Count(); ++i) {
    cVector<uint8_t>& g = RankSettings[i].Genres;
    if (g.Count() <= cEdRankSetting::kGenres) continue;
    ReportLog("%s : RankSettings[%d] has %d genre flags, %d expected; flags %d to %d are left out", path.c_str(), i,
              g.Count(), cEdRankSetting::kGenres, cEdRankSetting::kGenres, g.Count() - 1);
    // Only the genre flags are cut here; the setting itself stays.
    g.resize(cEdRankSetting::kGenres);
  }
}

void cEdSystem::HoldRanges(const std::string& path) {
  // For example, 120 becomes 99 and -3 becomes 0, each change logged. A count already from 0 to 99
  // returns without a log line.
  const int32_t stages = std::clamp(nChallengeStages, 0, kMaxChallengeStages);
  if (stages == nChallengeStages) return;
  ReportLog("%s : challenge stage count %d is outside 0 to %d; %d is used", path.c_str(), nChallengeStages,
            kMaxChallengeStages, stages);
  nChallengeStages = stages;
}

// The default record is built only when some list is short, because building one runs SetDefault
// for the whole record.
void cEdSystem::PadShortLists(const std::string& path) {
  // The game indexes these lists by fixed positions (play category, scene, text
  // number...), so a short list from a damaged or hand-made file would end the game
  // at its first use.
  const bool shortList = CarryFlags.Count() < kCarryFlags || MissDropFlags.Count() < kCarryFlags ||
                         StatusItems.Count() < kStatusItems || StartLives.Count() < kCategories ||
                         InfiniteLives.Count() < kCategories || RankSettings.Count() < kCategories ||
                         Texts.Count() < kTexts || SystemSounds.Count() < kSystemSounds ||
                         SceneBgm.Count() < kSceneBgm || SceneBgmLoop.Count() < kSceneBgm ||
                         TitleMenu.Count() < kTitleMenu || WorldMapMenu.Count() < kWorldMapMenu ||
                         OptionMenu.Count() < kOptionMenu || RankModes.Count() < kRankModes ||
                         IniKeys.Count() < kIniKeys;
  if (shortList) {
    const cEdSystem d;
    Pad(CarryFlags, d.CarryFlags, "CarryFlags", path);
    Pad(MissDropFlags, d.MissDropFlags, "MissDropFlags", path);
    Pad(StatusItems, d.StatusItems, "StatusItems", path);
    Pad(StartLives, d.StartLives, "StartLives", path);
    Pad(InfiniteLives, d.InfiniteLives, "InfiniteLives", path);
    Pad(RankSettings, d.RankSettings, "RankSettings", path);
    Pad(Texts, d.Texts, "Texts", path);
    Pad(SystemSounds, d.SystemSounds, "SystemSounds", path);
    Pad(SceneBgm, d.SceneBgm, "SceneBgm", path);
    Pad(SceneBgmLoop, d.SceneBgmLoop, "SceneBgmLoop", path);
    Pad(TitleMenu, d.TitleMenu, "TitleMenu", path);
    Pad(WorldMapMenu, d.WorldMapMenu, "WorldMapMenu", path);
    Pad(OptionMenu, d.OptionMenu, "OptionMenu", path);
    Pad(RankModes, d.RankModes, "RankModes", path);
    Pad(IniKeys, d.IniKeys, "IniKeys", path);
  }
  // A ranking setting's genres are indexed by genre number; a genre not listed is off.
  for (int i = 0; i < RankSettings.Count(); ++i) {
    cVector<uint8_t>& g = RankSettings[i].Genres;
    if (g.Count() < cEdRankSetting::kGenres) {
      ReportLog("%s : RankSettings[%d] has %d genre flags, %d expected; the others are off", path.c_str(), i,
                g.Count(), cEdRankSetting::kGenres);
      // Missing genre flags are filled with 0 rather than taken from the defaults. For example, a
      // setting with 3 flags gets two more, both off.
      g.resize(cEdRankSetting::kGenres, 0);
    }
  }
}
