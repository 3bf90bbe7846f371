// Every test starts from the globals a fresh process holds. CTest runs each test in
// a process of its own; tools/run_test_shards.sh runs the whole program in one
// process in a shuffled order, where whatever a test left in a global would be the
// state the next test starts from, and the test would pass or fail by the order CI
// drew. So after every test, in every test program:
//
// - What the game keeps as plain values (the project's records, settings, tables,
//   the blend table and palettes, the display machine, the random generator, the
//   frame timing, ...) is put back to the fresh process's values. A test sets up
//   the values it reads; it need not put them back.
// - What a test holds (the drawing layer and its surfaces, fonts, play objects,
//   scenes, the sound device, the logs, the environment, the working folder, the
//   clock, scripted input, held keys, the lock, threads) it must give back itself:
//   the test that leaves one fails, naming it, and it is then put back so that
//   the tests after it are not hit too.
//
// A new global belongs in one of the two lists below.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/base/play_trace.h"
#include "app/base/record.h"
#include "app/base/report_log.h"
#include "app/base/shell_globals.h"
#include "app/base/timing.h"
#include "app/close_during_start.h"
#include "app/display_setup.h"
#include "app/sound/music_player.h"
#include "app/sound/sound_effects.h"
#include "app/svc/input.h"
#include "app/svc/key_config.h"
#include "app/svc/menu_colors.h"
#include "app/svc/menu_cursor.h"
#include "app/svc/mode_manager.h"
#include "app/svc/system_ini.h"
#include "app/ui/boot_data.h"
#include "app/window_data.h"
#include "chara/block_map.h"
#include "chara/graphic_source.h"
#include "chara/play_objects.h"
#include "data/block_def.h"
#include "data/project_globals.h"
#include "data/save_data.h"
#include "draw/dd_globals.h"
#include "draw/draw.h"
#include "draw/font.h"
#include "draw/font_table.h"
#include "draw/frame_pacing.h"
#include "draw/play_surfaces.h"
#include "platform/clock.h"
#include "platform/display/display_control.h"
#include "platform/display/display_window.h"
#include "platform/key_state.h"
#include "platform/rand.h"
#include "platform/scripted_input.h"
#include "platform/single_instance.h"
#include "platform/termination.h"
#include "platform/test_controls.h"
#include "platform/thread.h"
#include "stage/replay_keys.h"
#include "stage/sight_mask.h"
#include "stage/stage_scene.h"
#include "tests/support/forget_play_objects.h"

namespace {

// ---- Values, put back after every test ----

// The scene manager's numbers (the scenes themselves are held, below).
struct MODENUMBERS {
  int mode, nextMode, prevMode, playKind, playCategory, challengeCursor, challengeListPos, ranking, frameRate,
      fadeStep, menuBgm;
};
MODENUMBERS ModeNumbers() {
  const cModeManager& m = ModeManager;
  return {m.m_nMode,           m.m_nNextMode, m.m_nPrevMode,   m.m_nPlayKind, m.m_nPlayCategory, m.m_nChallengeCursor,
          m.m_nChallengeListPos, m.m_bRanking, m.m_nFrameRate, m.m_nFadeStep, m.m_nMenuBgm};
}

// The fresh process's values, taken before the first test.
struct cFreshValues {
  std::vector<uint8_t> blendTable{std::begin(BlendTable), std::end(BlendTable)};
  std::vector<PALETTEENTRY> gamePalette{std::begin(GamePalette), std::end(GamePalette)};
  std::vector<PALETTEENTRY> screenPalette{std::begin(ScreenPalette), std::end(ScreenPalette)};
  DDSETTINGS settings = DDSettings;
  uint32_t colorKey = dwColorKey;
  plat::Rect clientScreenRect = ClientScreenRect;
  DDCOLORMASK pixelMask = PixelColorMask, backBufferMask = BackBufferColorMask;
  std::vector<DDSURFACEINFO> sysInfo{std::begin(SysBmpInfo), std::end(SysBmpInfo)};
  std::vector<DDSURFACEINFO> numInfo{std::begin(NumBmpInfo), std::end(NumBmpInfo)};
  std::vector<FONTINFO> fontInfo{std::begin(FontInfo), std::end(FontInfo)};
  MENUCOLORSTATE menuColors = MenuColorState;
  std::vector<DDBLTEXINFO> flashColors{std::begin(FlashColorTable), std::end(FlashColorTable)};
  cEdPalette commonPalette = CommonPalette;
  cEdSystem systemData = SystemData;
  cEdDatabase database = Database;
  cVector<cAnimeSequence> animeSequences = AnimeSequences, effectSequences = EffectSequences;
  cVector<cCharaEffectAnime> charaEffects = CharaEffectTable, charaEffectsRev = CharaEffectTableRev;
  cVector<cScrEffectAnime> scrEffects = ScrEffectTable, scrEffectsRev = ScrEffectTableRev;
  cInputLog logCur = LogCur, logPrev = LogPrev;
  cEdStage stageData = StageData, playStageData = PlayStageData;
  cEdWorldMap worldMap = WorldMap;
  cSaveData saveData = SaveData, saveAtStart = SaveAtStart, saveAtPrevStart = SaveAtPrevStart;
  cOptionData optionData = OptionData;
  cRankings rankings = Rankings;
  cVector<cSaveSlotInfo> slotInfos = SlotInfos;
  uint32_t dataVersion = nDataVersion;
  int stripCR = bStripCR;
  cBootData bootData = BootData;
  cWindowData windowData = WindowData;
  SYSTEMINIDATA systemIni = SystemIni;
  KEYCONFIGDATA keyConfig = KeyConfig;
  DISPLAYSETUP displaySetup = DisplaySetup;
  cVector<cInput> input = Input;
  MODENUMBERS modeNumbers = ModeNumbers();
  int testPlay = bTestPlay, startupStage = bStartupStage, initialised = bInitialised.load(),
      active = bActive.load(), starting = bStarting.load(), closeAfterStart = bCloseAfterStart.load();
  std::vector<std::array<char, kBgmOggRow>> oggNames = Rows(BgmOggNames);
  std::vector<std::array<char, kBgmMidiRow>> midiNames = Rows(BgmMidiNames);
  int markSheet = MarkSheet, effectWorkSheet = EffectWorkSheet, largeWorkSheet = LargeWorkSheet;
  int (*blockConditionsHold)(cEdBlock&, uint8_t&) = BlockConditionsHold;
  int replayBuzzCooldown = ReplayBuzzCooldown;
  STAGERECT pauseRect = PauseRect, missRect = MissRect, rankingRect = RankingRect;
  uint32_t randState = plat::RandState();
  cVector<DSSOUNDINFO> soundInfo = SoundInfoTable;

  template <size_t N>
  static std::vector<std::array<char, N>> Rows(const char (*rows)[N]) {
    std::vector<std::array<char, N>> v(kBgmTrackCount);
    for (int i = 0; i < kBgmTrackCount; ++i) std::copy(rows[i], rows[i] + N, v[static_cast<size_t>(i)].begin());
    return v;
  }

  void PutBack() const {
    std::copy(blendTable.begin(), blendTable.end(), BlendTable);
    std::copy(gamePalette.begin(), gamePalette.end(), GamePalette);
    std::copy(screenPalette.begin(), screenPalette.end(), ScreenPalette);
    DDSettings = settings;
    dwColorKey = colorKey;
    ClientScreenRect = clientScreenRect;
    PixelColorMask = pixelMask;
    BackBufferColorMask = backBufferMask;
    // The layer is released by now (below): what is left of a surface record is
    // its description.
    for (DDSURFACEDATA* sd : {&PrimarySD, &BackBuffer, &ScreenCopySD, &VirBackBuffer, &WorkSD, &SightMask, &SightShape})
      *sd = DDSURFACEDATA();
    for (DDSURFACEDATA& sd : Off_Sys) sd = DDSURFACEDATA();
    for (DDSURFACEDATA& sd : Off_Num) sd = DDSURFACEDATA();
    std::copy(sysInfo.begin(), sysInfo.end(), SysBmpInfo);
    std::copy(numInfo.begin(), numInfo.end(), NumBmpInfo);
    std::copy(fontInfo.begin(), fontInfo.end(), FontInfo);
    plat::DisplayControl().Reset();
    plat::ResetDisplayWindowState();
    MenuColorState = menuColors;
    std::copy(flashColors.begin(), flashColors.end(), FlashColorTable);
    MenuCursor.Reset();
    CommonPalette = commonPalette;
    SystemData = systemData;
    Database = database;
    AnimeSequences = animeSequences;
    EffectSequences = effectSequences;
    CharaEffectTable = charaEffects;
    CharaEffectTableRev = charaEffectsRev;
    ScrEffectTable = scrEffects;
    ScrEffectTableRev = scrEffectsRev;
    LogCur = logCur;
    LogPrev = logPrev;
    StageData = stageData;
    PlayStageData = playStageData;
    WorldMap = worldMap;
    SaveData = saveData;
    SaveAtStart = saveAtStart;
    SaveAtPrevStart = saveAtPrevStart;
    OptionData = optionData;
    Rankings = rankings;
    SlotInfos = slotInfos;
    nDataVersion = dataVersion;
    bStripCR = stripCR;
    BootData = bootData;
    WindowData = windowData;
    SystemIni = systemIni;
    KeyConfig = keyConfig;
    DisplaySetup = displaySetup;
    Input = input;
    cModeManager& m = ModeManager;
    m.m_nMode = modeNumbers.mode;
    m.m_nNextMode = modeNumbers.nextMode;
    m.m_nPrevMode = modeNumbers.prevMode;
    m.m_nPlayKind = modeNumbers.playKind;
    m.m_nPlayCategory = modeNumbers.playCategory;
    m.m_nChallengeCursor = modeNumbers.challengeCursor;
    m.m_nChallengeListPos = modeNumbers.challengeListPos;
    m.m_bRanking = modeNumbers.ranking;
    m.m_nFrameRate = modeNumbers.frameRate;
    m.m_nFadeStep = modeNumbers.fadeStep;
    m.m_nMenuBgm = modeNumbers.menuBgm;
    bTestPlay = testPlay;
    bStartupStage = startupStage;
    bInitialised.store(initialised);
    bActive.store(active);
    bStarting.store(starting);
    bCloseAfterStart.store(closeAfterStart);
    for (int i = 0; i < kBgmTrackCount; ++i) {
      std::copy(oggNames[size_t(i)].begin(), oggNames[size_t(i)].end(), BgmOggNames[i]);
      std::copy(midiNames[size_t(i)].begin(), midiNames[size_t(i)].end(), BgmMidiNames[i]);
    }
    MarkSheet = markSheet;
    EffectWorkSheet = effectWorkSheet;
    LargeWorkSheet = largeWorkSheet;
    BlockConditionsHold = blockConditionsHold;
    ReplayBuzzCooldown = replayBuzzCooldown;
    PauseRect = pauseRect;
    MissRect = missRect;
    RankingRect = rankingRect;
    plat::SRand(randState);
    // The sound entries' buffers are released by now (below).
    SoundTable.clear();
    SoundInfoTable = soundInfo;
    ResetBlockMap(0);
    BlockDefs.clear();
    ResetFrameTiming();
    ResetFramePacing();
    PlayTraceSetFrame(0);
  }
};

// ---- What a test holds, and must give back ----

std::string SurfaceHeld(const DDSURFACEDATA& sd, const char* name) {
  return sd.lpDT || sd.lpDDPart ? std::string(name) + " " + sd.szFileName + "; " : "";
}
template <class List>
std::string ListHeld(const List& list, const char* name) {
  if (list.empty()) return "";
  std::string s = std::string(name) + " " + std::to_string(list.size()) + " entries";
  for (const DDSURFACEDATA& sd : list) s += sd.lpDT || sd.lpDDPart ? " (held)" : "";
  return s + "; ";
}

std::string DrawingLayerHeld() {
  std::string s;
  if (bDDReady || bDDCreated || lpDD || lpDDPalette || lpDDClipper || lpDDCon || lpD3D || lpDevice || lpDTCon)
    s += "set up (DDInit without DDRelease); ";
  for (const auto& [sd, name] : {std::pair{&PrimarySD, "PrimarySD"}, std::pair{&BackBuffer, "BackBuffer"},
                                 std::pair{&ScreenCopySD, "ScreenCopySD"}, std::pair{&VirBackBuffer, "VirBackBuffer"},
                                 std::pair{&WorkSD, "WorkSD"}, std::pair{&SightMask, "SightMask"},
                                 std::pair{&SightShape, "SightShape"}})
    s += SurfaceHeld(*sd, name);
  for (int i = 0; i < SYS_BMP_COUNT; ++i) s += SurfaceHeld(Off_Sys[i], ("Off_Sys[" + std::to_string(i) + "]").c_str());
  for (int i = 0; i < FONT_COUNT; ++i) s += SurfaceHeld(Off_Num[i], ("Off_Num[" + std::to_string(i) + "]").c_str());
  s += ListHeld(Off_CharaExc, "Off_CharaExc") + ListHeld(Off_Sword, "Off_Sword") + ListHeld(Off_Effect, "Off_Effect") +
       ListHeld(Off_Scene, "Off_Scene") + ListHeld(Off_Picture, "Off_Picture") + ListHeld(Off_Msg, "Off_Msg");
  if (!CharaExcInfo.empty() || !SwordInfo.empty() || !EffectInfo.empty() || !SceneInfo.empty() ||
      !PictureInfo.empty() || !MsgInfo.empty())
    s += "play surface descriptors; ";
  if (!SurfaceList.empty()) s += std::to_string(SurfaceList.size()) + " textures listed; ";
  if (!FontList.empty()) s += std::to_string(FontList.size()) + " fonts; ";
  return s;
}
void ReleaseDrawingLayer() {
  for (Font& f : Fonts) f.Release();
  for (auto* list : {&Off_CharaExc, &Off_Sword, &Off_Effect, &Off_Scene}) {
    for (DDSURFACEDATA& sd : *list) DDReleaseSurface(&sd);
    list->clear();
  }
  for (auto* list : {&Off_Picture, &Off_Msg}) {
    for (DDSURFACEDATA& sd : *list) DDReleaseSurface(&sd);
    list->clear();
  }
  CharaExcInfo.clear();
  SwordInfo.clear();
  EffectInfo.clear();
  SceneInfo.clear();
  PictureInfo.clear();
  MsgInfo.clear();
  for (DDSURFACEDATA& sd : Off_Sys) DDReleaseSurface(&sd);
  for (DDSURFACEDATA& sd : Off_Num) DDReleaseSurface(&sd);
  DDReleaseSurface(&SightMask);
  DDReleaseSurface(&SightShape);
  DDRelease();
}

std::string PlayObjectsHeld() {
  std::string s;
  if (!Player.empty()) s += std::to_string(Player.size()) + " players; ";
  if (!StageChara.empty()) s += std::to_string(StageChara.size()) + " characters; ";
  if (!ItemList.empty()) s += std::to_string(ItemList.size()) + " items; ";
  return s;
}

std::string ScenesHeld() {
  std::string s;
  for (int mode = 0; mode < 6; ++mode)
    if (ModeManager.Scene(mode)) s += "scene " + std::to_string(mode) + "; ";
  if (CurrentStage.load()) s += "CurrentStage; ";
  return s;
}
void ReleaseScenes() {
  ModeManager.DeleteScenes();
  CurrentStage.store(nullptr);
}

std::string SoundHeld() {
  std::string s;
  if (DS_IsReady()) s += "the sound device (DS_Init); ";
  for (const DSSOUNDDATA& entry : SoundTable)
    if (!entry.lpBuffers.empty()) s += "a sound buffer; ";
  if (BgmPlayer.IsInit()) s += "the music player (BgmPlayer.Init); ";
  return s;
}
void ReleaseSound() {
  BgmPlayer.Release();
  for (DSSOUNDDATA& entry : SoundTable) DS_ReleaseEntry(entry);
  DS_Release();
}

std::vector<std::string> Environment() {
  std::vector<std::string> vars;
  for (char** e = environ; *e; ++e) vars.emplace_back(*e);
  std::sort(vars.begin(), vars.end());
  return vars;
}
std::string Joined(const std::vector<std::string>& vars) {
  std::string s;
  for (const std::string& v : vars) s += v + "\n";
  return s;
}
std::string WorkingFolder() {
  char buf[4096];
  return getcwd(buf, sizeof buf) ? buf : "(none)";
}
std::string HeldKeys() {
  std::string s;
  for (int vk = 0; vk < plat::kKeyCount; ++vk)
    if (plat::IsKeyDown(vk)) s += std::to_string(vk) + " ";
  return s;
}
std::string LogState(const REPORTLOGSTATE& s) {
  return "report log \"" + s.reportPath + "\"" + (s.lossSaid ? " (loss said)" : "") + (s.holding ? " (holding)" : "") +
         ", trace log " + std::to_string(s.ecEnabled) + " \"" + s.ecPath + "\"";
}

// The held state of the fresh process, and whatever is needed to give it back.
struct cFreshHeld {
  std::vector<std::string> environment = Environment();
  std::string folder = WorkingFolder();
  std::string controls = plat::TestControlsState();
  REPORTLOGSTATE logs = GetReportLogState();
  bool playTrace = PlayTraceOn();
  bool virtualClock = plat::IsVirtualClock();
  int threadsLeft = plat::ThreadsLeftRunning();
};

struct HELD {
  const char* name;
  std::string (*held)(const cFreshHeld& fresh);  // empty when given back
  void (*giveBack)(const cFreshHeld& fresh);
};

const HELD kHeld[] = {
    {"the drawing layer or its surfaces", [](const cFreshHeld&) { return DrawingLayerHeld(); },
     [](const cFreshHeld&) { ReleaseDrawingLayer(); }},
    {"play objects", [](const cFreshHeld&) { return PlayObjectsHeld(); },
     [](const cFreshHeld&) { ForgetPlayObjects(); }},
    {"scenes", [](const cFreshHeld&) { return ScenesHeld(); }, [](const cFreshHeld&) { ReleaseScenes(); }},
    {"sound or music", [](const cFreshHeld&) { return SoundHeld(); }, [](const cFreshHeld&) { ReleaseSound(); }},
    {"the environment",
     [](const cFreshHeld& f) {
       const std::vector<std::string> now = Environment();
       std::vector<std::string> added, gone;
       std::set_difference(now.begin(), now.end(), f.environment.begin(), f.environment.end(),
                           std::back_inserter(added));
       std::set_difference(f.environment.begin(), f.environment.end(), now.begin(), now.end(),
                           std::back_inserter(gone));
       return added.empty() && gone.empty() ? std::string() : "set: " + Joined(added) + "was: " + Joined(gone);
     },
     [](const cFreshHeld& f) {
       for (const std::string& v : Environment()) unsetenv(v.substr(0, v.find('=')).c_str());
       for (const std::string& v : f.environment) {
         const size_t eq = v.find('=');
         setenv(v.substr(0, eq).c_str(), v.substr(eq + 1).c_str(), 1);
       }
     }},
    {"the test controls (KORVANE_* as read, scripted answers not used)",
     [](const cFreshHeld& f) {
       const std::string now = plat::TestControlsState();
       return now == f.controls ? std::string() : now;
     },
     [](const cFreshHeld&) { plat::ReloadTestControls(); }},
    {"the working folder",
     [](const cFreshHeld& f) {
       const std::string now = WorkingFolder();
       return now == f.folder ? std::string() : now;
     },
     [](const cFreshHeld& f) {
       if (chdir(f.folder.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << f.folder;
     }},
    {"the report or trace log",
     [](const cFreshHeld& f) {
       const REPORTLOGSTATE now = GetReportLogState();
       return now == f.logs ? std::string() : LogState(now);
     },
     [](const cFreshHeld& f) { SetReportLogState(f.logs); }},
    {"the play trace",
     [](const cFreshHeld& f) { return PlayTraceOn() == f.playTrace ? std::string() : std::string("redirected"); },
     [](const cFreshHeld&) { PlayTraceRedirect(""); }},
    {"the virtual clock",
     [](const cFreshHeld& f) {
       return plat::IsVirtualClock() == f.virtualClock ? std::string() : std::string("switched");
     },
     [](const cFreshHeld& f) { plat::UseVirtualClock(f.virtualClock); }},
    {"scripted input", [](const cFreshHeld&) { return plat::IsScriptedInput() ? std::string("loaded") : ""; },
     [](const cFreshHeld&) { plat::EndScriptedInput(); }},
    {"held keys", [](const cFreshHeld&) { return HeldKeys(); }, [](const cFreshHeld&) { plat::ReleaseAllKeys(); }},
    {"the single-instance lock", [](const cFreshHeld&) { return plat::InstanceLockPath(); },
     [](const cFreshHeld&) { plat::ReleaseInstanceLock(); }},
    {"a close request",
     [](const cFreshHeld&) { return plat::TerminationRequested() ? std::string("not taken") : std::string(); },
     [](const cFreshHeld&) { plat::TakeTerminationRequest(); }},
    // A thread that did not end cannot be given back: the test fails and the
    // count is taken again as the next test's start.
    {"threads running",
     [](const cFreshHeld& f) {
       const int n = plat::ThreadsLeftRunning() - f.threadsLeft;
       return n > 0 ? std::to_string(n) + " left running" : std::string();
     },
     nullptr},
};

class cFreshGlobals : public testing::EmptyTestEventListener {
 public:
  void OnTestProgramStart(const testing::UnitTest&) override {
    m_values = std::make_unique<cFreshValues>();
    m_held = std::make_unique<cFreshHeld>();
  }
  void OnTestEnd(const testing::TestInfo&) override {
    if (!m_values) return;
    for (const HELD& h : kHeld) {
      const std::string held = h.held(*m_held);
      if (held.empty()) continue;
      ADD_FAILURE() << "the test did not give back " << h.name << ": " << held;
      if (h.giveBack) {
        h.giveBack(*m_held);
        const std::string still = h.held(*m_held);
        if (!still.empty()) ADD_FAILURE() << h.name << " could not be given back: " << still;
      }
    }
    // A thread left running stays: the tests after it count from it.
    m_held->threadsLeft = plat::ThreadsLeftRunning();
    m_values->PutBack();
  }

 private:
  std::unique_ptr<cFreshValues> m_values;
  std::unique_ptr<cFreshHeld> m_held;
};

bool InstallFreshGlobals() {
  testing::UnitTest::GetInstance()->listeners().Append(new cFreshGlobals);
  return true;
}

// Installed before main, in every test program that holds the tests' support files.
[[maybe_unused]] const bool kFreshGlobalsInstalled = InstallFreshGlobals();

}  // namespace
