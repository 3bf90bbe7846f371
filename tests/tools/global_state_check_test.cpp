// Each test starts from a fresh process's globals in any order
// (tests/support/global_state_check.cpp): a value a test changed is put back
// before the next test, and a test that keeps something it must give back fails,
// naming it, while the tests after it start fresh all the same. The guard knows
// every writable global of the game's libraries by the lists of tests/support/
// (tools/check_globals.py keeps the lists whole): here every entry of the put-back
// list is changed in one test and found fresh in the next, and every entry of
// the held list is taken in a test and found named and given back. The probes
// run only when asked for, in test programs of their own started here, in the
// order they are written.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/base/held_report_log.h"
#include "app/base/play_trace.h"
#include "app/base/record.h"
#include "app/base/report_log.h"
#include "app/base/shell_globals.h"
#include "app/base/thread.h"
#include "app/display_setup.h"
#include "app/main_window.h"
#include "app/sound/music_player.h"
#include "app/sound/sound_effects.h"
#include "app/svc/input.h"
#include "app/svc/key_config.h"
#include "app/svc/menu_colors.h"
#include "app/svc/menu_cursor.h"
#include "app/svc/mode_manager.h"
#include "app/svc/system_ini.h"
#include "app/ui/boot_data.h"
#include "app/ui/draw_mode_dlg.h"
#include "app/ui/hook.h"
#include "app/ui/name_dlg.h"
#include "app/ui/window.h"
#include "app/window_data.h"
#include "chara/block_map.h"
#include "chara/command_param_table.h"
#include "chara/graphic_source.h"
#include "chara/item.h"
#include "chara/play_change_count.h"
#include "chara/play_objects.h"
#include "chara/player.h"
#include "chara/shot.h"
#include "chara/shot_list.h"
#include "chara/stage_chara.h"
#include "data/block_def.h"
#include "data/project_globals.h"
#include "data/save_data.h"
#include "draw/dd_batch.h"
#include "draw/dd_globals.h"
#include "draw/dd_surface.h"
#include "draw/draw.h"
#include "draw/font.h"
#include "draw/font_table.h"
#include "draw/play_surfaces.h"
#include "modes/story_slots.h"
#include "platform/audio_output.h"
#include "platform/display_loss.h"
#include "platform/audio_pull.h"
#include "platform/clock.h"
#include "platform/display/display_control.h"
#include "platform/display/display_window.h"
#include "platform/display/surface.h"
#include "platform/joystick.h"
#include "platform/key_state.h"
#include "platform/messages.h"
#include "platform/midi_stream.h"
#include "platform/midi_synth.h"
#include "platform/present_slot.h"
#include "platform/rand.h"
#include "platform/scripted_input.h"
#include "platform/single_instance.h"
#include "platform/test_controls.h"
#include "platform/thread.h"
#include "platform/ui/dialog_box.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/ui_state.h"
#include "platform/window.h"
#include "platform/x_display_probe.h"
#include "res/dialog_templates.h"
#include "stage/contact_grid.h"
#include "stage/contact_rules.h"
#include "stage/replay_keys.h"
#include "stage/sight_mask.h"
#include "stage/stage_scene.h"
#include "tools/data_tool/data_tool.h"
#include "tests/support/draw_fixture.h"
#include "tests/support/global_state_check.h"
#include "tests/support/global_symbols.h"
#include "tests/support/temp_dir.h"
#include "tests/sound/sound_fixtures.h"

namespace {

// ---- The lists ----

// The symbols a list of tests/support/ names (a line: "[? ]symbol[ | note]").
std::vector<std::string> ListedSymbols(const std::string& file, bool withOptional = true) {
  // Reads the list from the source tree named by KORVANE_SOURCE_DIR, not from the build folder. A
  // file that cannot be opened reads as no lines, so the result is empty; ItsTablesAreTheLists
  // asserts that both lists are non-empty, so a missing list cannot pass as an empty match.
  std::ifstream in(std::string(KORVANE_SOURCE_DIR) + "/tests/support/" + file);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) {
    // Blank lines and lines starting with '#' belong to the list's own notes and name no symbol.
    if (line.empty() || line[0] == '#') continue;
    // This is a prefix test, because rfind from position 0 can match only at the start. For "?
    // gFoo | set by hand" the entry is optional and reads "gFoo" once the two marker characters
    // are erased and the note is cut.
    const bool optional = line.rfind("? ", 0) == 0;
    if (optional) line.erase(0, 2);
    // Everything from the first " | " on is a note. A line without one keeps its whole text, since
    // find then returns npos and substr takes everything to the end.
    line = line.substr(0, line.find(" | "));
    // Optional entries are dropped only when withOptional is false; every call in this file takes
    // the default and keeps them.
    if (!optional || withOptional) out.push_back(line);
  }
  return out;
}

// Duplicates collapse here, so a symbol written twice in a list counts once in every comparison
// below.
std::set<std::string> SymbolSet(const std::vector<std::string>& v) { return {v.begin(), v.end()}; }

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// What one set has that the other has not, both ways; empty when they are the same.
std::string SymbolDifference(const std::set<std::string>& a, const char* aName, const std::set<std::string>& b,
                       const char* bName) {
  // Each symbol found on one side only gives one indented line saying which side has it. For a =
  // {x, y} and b = {y, z} the result is "  x: in a, not in b\n  z: in b, not in a\n". Compared
  // with "" in an EXPECT_EQ, that text becomes the failure message.
  std::string s;
  for (const std::string& x : a)
    if (!b.count(x)) s += "  " + x + ": in " + aName + ", not in " + bName + "\n";
  for (const std::string& x : b)
    if (!a.count(x)) s += "  " + x + ": in " + bName + ", not in " + aName + "\n";
  return s;
}

// Writes two lowercase hex digits per byte, in memory order: the high nibble (b >> 4) comes first,
// then the low one (b & 15), so the byte 0xa5 gives "a5". The string changes whenever any byte
// does, which is all a probe's state needs.
std::string ProbeHex(const void* data, size_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < size; ++i) {
    const unsigned char b = static_cast<const unsigned char*>(data)[i];
    s += kDigits[b >> 4];
    s += kDigits[b & 15];
  }
  return s;
}

// ---- Every put-back: a change, and how it reads ----

struct VALUEPROBE {
  // The symbol as the lists and the guard spell it. It keys FreshStates, and ItsTablesAreTheLists
  // requires it to appear in one probe only.
  std::string symbol;
  // Makes the global differ from what a fresh process holds, the way a test might change it.
  std::function<void()> change;
  // Renders the global's current value as text, so that the fresh value and the changed one can be
  // compared as strings.
  std::function<std::string()> state;
  // Its bytes turned over: changed after every other probe, whose changes may call
  // a hook it spoils.
  bool raw = false;
};

// A global of plain bytes by its symbol: every byte's lowest bit turned over (a
// flag stays a flag), read as its bytes.
VALUEPROBE BytesProbe(const std::string& symbol) {
  // The storage and its size are looked up again through the symbol on every call rather than
  // captured once. The size is asked for twice: once for the lookup and once for the result.
  auto bytes = [symbol] {
    return std::make_pair(static_cast<unsigned char*>(GlobalStorage(symbol, GlobalSize(symbol))), GlobalSize(symbol));
  };
  return {symbol,
          [bytes] {
            auto [data, size] = bytes();
            // XOR with 1 turns over only the lowest bit, so 0 becomes 1 and 1 becomes 0 and a flag
            // stays a flag. Every byte of a global with a non-zero size ends up different from
            // before; with a size of zero nothing would change, and ChangesEveryValue would report
            // the probe.
            for (size_t i = 0; i < size; ++i) data[i] ^= 1;
          },
          [bytes] {
            auto [data, size] = bytes();
            return ProbeHex(data, size);
          },
          true};
}
// A number of a global: one added.
template <class T>
VALUEPROBE NumberProbe(const std::string& symbol, T& value) {
  // The reference is captured, so the probe acts on the global itself and not on a copy. The cast
  // back to T is there because the addition promotes small types to int; an unsigned char of 255
  // wraps to 0, which still reads as a change.
  return {symbol, [&value] { value = static_cast<T>(value + 1); }, [&value] { return std::to_string(value); }};
}
template <class T>
VALUEPROBE AtomicNumberProbe(const std::string& symbol, std::atomic<T>& value) {
  // The value is read once with load and written once with store, one added. The state also reads
  // through load, so it shows the atomic's current value.
  return {symbol, [&value] { value.store(static_cast<T>(value.load() + 1)); },
          [&value] { return std::to_string(value.load()); }};
}
// A list of a global: one element added.
template <class List>
VALUEPROBE GrownProbe(const std::string& symbol, List& list) {
  // Only the size is read. A list grown by one element reads as "n+1" against a fresh "n", but a
  // change to an element's contents alone would not show.
  return {symbol, [&list] { list.emplace_back(); }, [&list] { return std::to_string(list.size()); }};
}
// A surface record: its description changed.
VALUEPROBE DescribedProbe(const std::string& symbol, DDSURFACEDATA& sd) {
  // The width alone stands for the whole record: 7 is added to it and the state reads it back.
  return {symbol, [&sd] { sd.nWidth += 7; }, [&sd] { return std::to_string(sd.nWidth); }};
}

// The shape of a platform record whose type is the platform's own.
struct cProbeHookShape {
  // The Hooks() probe reads the platform's vector through Global<> as a vector of this shape and
  // uses only its size, so only the shape's layout matters.
  plat::HHOOK id;
  void* proc;
};
struct cProbeRecorderShape {
  // The recorder probe reads only `on`, through a pointer to this shape. records comes first so
  // that `on` sits where the platform's record keeps it.
  std::vector<plat::MidiRecord> records;
  bool on;
};

// The refusals the display's watch holds for the window thread (display_loss.cpp).
struct cProbeHeldRefusalsShape {
  // The gHeld probe writes count through this shape, so mutex and texts come before count in the
  // same order as the platform's record.
  std::mutex mutex;
  std::vector<std::string> texts;
  int count;
};

// Returns at once, so the four game threads that LeavesThreads starts end straight away and only
// their started thread objects are left.
unsigned ProbeRoutine(void*) { return 0; }
// A window procedure that handles nothing; the window, registration and dialog probes need one of
// the right type.
plat::LRESULT ProbeWindowProc(plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM) { return 0; }
// The hook that the Hooks() probe installs; installing it is what grows the platform's hook list.
plat::LRESULT ProbeKeyboardHook(int, plat::WPARAM, plat::LPARAM) { return 0; }
// Assigning this function's address is what makes BlockConditionsHold's bytes differ from a fresh
// process's.
int ProbeConditions(cEdBlock&, uint8_t&) { return 0; }

// Runs the contact pass once on two characters of two forces and a shot: the
// pass's indexes then hold them.
void RunAProbeContactPass() {
  // The count that tells the indexes whether play moved since they were taken.
  NotePlayChange();
  cStageScene scene;
  // The stage is current only during the pass and is set back to nullptr at the end, before scene
  // is destroyed, so no pointer to it is left behind.
  CurrentStage.store(&scene);
  // Two rounds give one character of each force, 0 and 1, and one shot for each. The shot made in
  // round 0 belongs to force 1 and the one made in round 1 belongs to force 0.
  for (int force = 0; force < 2; ++force) {
    StageChara.emplace_back();
    cStageChara& c = StageChara.back();
    c.m_nKind = 1;
    c.m_nPass = force;
    c.m_bActive = 1;
    // The body box spans 500 to 531 on both axes and each shot's hit box spans 500 to 515. Every
    // shot therefore overlaps the character of the other force, which gives the pass something to
    // index.
    c.m_BodyBox = {500, 500, 531, 531};
    c.m_ShotBox = c.m_BodyBox;
    scene.m_CharaGroups.At(force).push_back(&c);
    scene.m_Shots.emplace_back();
    cShot& s = scene.m_Shots.back();
    // The shot takes the other force's pass number and is filed in that force's group.
    s.m_nPass = 1 - force;
    s.m_HitBox = {500, 500, 515, 515};
    scene.m_ShotGroups.At(1 - force).push_back(&s);
  }
  // The pass fills the indexes that the contact probes read as bytes.
  scene.RunContacts(StageChara);
  // The shots and characters are dropped afterwards, so only what the pass left in its indexes
  // stays changed.
  scene.m_Shots.clear();
  StageChara.clear();
  CurrentStage.store(nullptr);
}

// One of the contact pass's indexes: filled by a pass, read as its bytes.
VALUEPROBE ContactIndexProbe(const std::string& symbol) {
  // An index is read as bytes like any other global but changed by a real contact pass rather than
  // by bit flips. raw is false, so the pass runs in the ordinary round, before the raw flips that
  // could spoil hooks it calls.
  VALUEPROBE probe = BytesProbe(symbol);
  probe.change = &RunAProbeContactPass;
  probe.raw = false;
  return probe;
}

// Built once per process, on the first call, so both value tests use the same probes and the
// references they captured stay bound to the same globals. Within each round the changes run in
// the order written here. Entries that call Global<> look up their storage when the list is built.
const std::vector<VALUEPROBE>& ValueProbes() {
  static const std::vector<VALUEPROBE> probes = {
      // The project's records and tables.
      GrownProbe("AnimeSequences", AnimeSequences),
      GrownProbe("CharaEffectTable", CharaEffectTable),
      GrownProbe("CharaEffectTableRev", CharaEffectTableRev),
      GrownProbe("CommandParamTable", CommandParamTable),
      GrownProbe("CommonPalette", CommonPalette.Blocks),
      GrownProbe("Database", Database.AnimeList),
      GrownProbe("EffectSequences", EffectSequences),
      GrownProbe("LogCur", LogCur.Values0),
      GrownProbe("LogPrev", LogPrev.Values0),
      NumberProbe("OptionData", OptionData.nPaletteSet),
      NumberProbe("PlayStageData", PlayStageData.nWidth),
      GrownProbe("Rankings", Rankings.Tables),
      NumberProbe("SaveAtPrevStart", SaveAtPrevStart.nMapX),
      NumberProbe("SaveAtStart", SaveAtStart.nMapX),
      NumberProbe("SaveData", SaveData.nMapX),
      GrownProbe("ScrEffectTable", ScrEffectTable),
      GrownProbe("ScrEffectTableRev", ScrEffectTableRev),
      GrownProbe("SlotInfos", SlotInfos),
      NumberProbe("StageData", StageData.nWidth),
      NumberProbe("SystemData", SystemData.nMenuColorStep),
      NumberProbe("WorldMap", WorldMap.nWidth),
      NumberProbe("nDataVersion", nDataVersion),
      NumberProbe("bStripCR", bStripCR),
      {"(anonymous namespace)::StagePalette()::stage", [] { SetStagePalette({}); },
       [] { return ProbeHex(&LinkedPalette(2), sizeof(cPaletteLists)); }},
      // Settings and start-up.
      NumberProbe("BootData", BootData.m_nDrawMode),
      NumberProbe("DisplaySetup", DisplaySetup.nBpp),
      NumberProbe("KeyConfig", KeyConfig.nCount),
      NumberProbe("SystemIni", SystemIni.Bpp),
      NumberProbe("WindowData", WindowData.m_nX),
      AtomicNumberProbe("bActive", bActive),
      AtomicNumberProbe("bCloseAfterStart", bCloseAfterStart),
      AtomicNumberProbe("bInitialised", bInitialised),
      AtomicNumberProbe("bStarting", bStarting),
      NumberProbe("bStartupStage", bStartupStage),
      NumberProbe("bTestPlay", bTestPlay),
      AtomicNumberProbe("hMainWnd", hMainWnd),
      {"(anonymous namespace)::gFailed", [] { RequestClose(); }, [] { return std::to_string(FailureExitCode()); }},
      {"(anonymous namespace)::gFailures", [] { Global<std::atomic<int>>("(anonymous namespace)::gFailures") += 5; },
       [] { return std::to_string(FailuresReported()); }},
      // The drawing layer's values.
      NumberProbe("BackBufferColorMask", BackBufferColorMask.nShiftR),
      NumberProbe("BlendTable", BlendTable[77]),
      NumberProbe("ClientScreenRect", ClientScreenRect.left),
      NumberProbe("DDSettings", DDSettings.nBpp),
      NumberProbe("FontInfo", FontInfo[1].nWidth),
      NumberProbe("Fonts", Fonts[1].m_nWidth),
      NumberProbe("GamePalette", GamePalette[3].red),
      NumberProbe("NumBmpInfo", NumBmpInfo[1].bColorKey),
      DescribedProbe("Off_Num", Off_Num[1]),
      DescribedProbe("Off_Sys", Off_Sys[5]),
      NumberProbe("PixelColorMask", PixelColorMask.nShiftG),
      DescribedProbe("PrimarySD", PrimarySD),
      DescribedProbe("BackBuffer", BackBuffer),
      DescribedProbe("ScreenCopySD", ScreenCopySD),
      DescribedProbe("VirBackBuffer", VirBackBuffer),
      DescribedProbe("WorkSD", WorkSD),
      DescribedProbe("SightMask", SightMask),
      DescribedProbe("SightShape", SightShape),
      NumberProbe("ScreenPalette", ScreenPalette[3].green),
      NumberProbe("SysBmpInfo", SysBmpInfo[5].bColorKey),
      NumberProbe("dwColorKey", dwColorKey),
      BytesProbe("(anonymous namespace)::gFontHooks"),
      BytesProbe("(anonymous namespace)::gD3DFadeInAngle"),
      BytesProbe("(anonymous namespace)::gD3DFadeOutAngle"),
      BytesProbe("(anonymous namespace)::gDDFadeInAngle"),
      BytesProbe("(anonymous namespace)::gDDFadeOutAngle"),
      BytesProbe("(anonymous namespace)::gPacingStarted"),
      BytesProbe("(anonymous namespace)::gPresentFps"),
      BytesProbe("(anonymous namespace)::gPresentFrameTimes"),
      BytesProbe("(anonymous namespace)::gPresentSecondStart"),
      BytesProbe("(anonymous namespace)::gPresentsThisSecond"),
      // Menus, input and the scene manager.
      NumberProbe("FlashColorTable", FlashColorTable[2].dwDiffuse),
      GrownProbe("Input", Input),
      NumberProbe("MenuColorState", MenuColorState.nColorKind),
      GrownProbe("MenuCursor", MenuCursor.m_Stack),
      NumberProbe("ModeManager", ModeManager.m_nMenuBgm),
      NumberProbe("MainWindow", MainWindow.m_bCreated),
      GrownProbe("WindowRegistry", WindowRegistry.m_Modeless),
      BytesProbe("(anonymous namespace)::gFactories"),
      BytesProbe("cModeManager::ChangeMode(int)::tracedMode"),
      BytesProbe("cModeManager::ChangeMode(int)::reported"),
      BytesProbe("(anonymous namespace)::bControlHeld"),
      {"(anonymous namespace)::hKeyboardHook",
       [] {
         // The hook object is local to the lambda and its life ends with it. The state asks
         // cHook::Installed() rather than the object.
         cHook hook;
         hook.Install(0, 0);
       },
       [] { return std::to_string(cHook::Installed()); }},
      {"plat::ui::(anonymous namespace)::Hooks()::hooks",
       [] { plat::SetWindowsHookEx(plat::WH_KEYBOARD, &ProbeKeyboardHook, plat::CurrentThreadId()); },
       [] {
         // The platform keeps its hook list behind a pointer, which a fresh process holds as null;
         // a null pointer reads as 0 hooks.
         const auto* hooks = Global<std::vector<cProbeHookShape>*>("plat::ui::(anonymous namespace)::Hooks()::hooks");
         return std::to_string(hooks ? hooks->size() : 0);
       }},
      // The frame step and its timing.
      BytesProbe("(anonymous namespace)::gFps"),
      {"(anonymous namespace)::gFrameNumber", [] { StartFrameNumber(); }, [] { return std::to_string(FrameNumber()); }},
      BytesProbe("(anonymous namespace)::gFrameTime"),
      BytesProbe("(anonymous namespace)::gFrameTimeAverage"),
      BytesProbe("(anonymous namespace)::gFrameTimeIndex"),
      BytesProbe("(anonymous namespace)::gFrameTimeRing"),
      BytesProbe("(anonymous namespace)::TraceInput(unsigned int, cInput const&)::lastButtons"),
      BytesProbe("(anonymous namespace)::TraceInput(unsigned int, cInput const&)::lastDirection"),
      BytesProbe("(anonymous namespace)::gFpsStarted"),
      BytesProbe("(anonymous namespace)::gFrameStart"),
      BytesProbe("(anonymous namespace)::gFramesThisSecond"),
      BytesProbe("(anonymous namespace)::gGateCounter"),
      BytesProbe("(anonymous namespace)::gLastFps"),
      BytesProbe("(anonymous namespace)::gLastFrameTime"),
      BytesProbe("(anonymous namespace)::gNextTick"),
      BytesProbe("(anonymous namespace)::gRateStarted"),
      BytesProbe("(anonymous namespace)::gSecondStart"),
      {"(anonymous namespace)::gTraceFrame", [] { PlayTraceSetFrame(41); },
       [] { return std::to_string(PlayTraceFrame()); }},
      // Play.
      {"BlockConditionsHold", [] { BlockConditionsHold = &ProbeConditions; },
       [] { return ProbeHex(&BlockConditionsHold, sizeof BlockConditionsHold); }},
      {"BlockMap", [] { ResetBlockMap(6); }, [] { return std::to_string(BlockMap.size()); }},
      GrownProbe("BlockDefs", BlockDefs),
      {"(anonymous namespace)::gSummoned",
       [] { Global<std::map<const cEdBlock*, int>>("(anonymous namespace)::gSummoned")[nullptr] = 3; },
       [] { return std::to_string(Global<std::map<const cEdBlock*, int>>("(anonymous namespace)::gSummoned").size()); }},
      NumberProbe("EffectWorkSheet", EffectWorkSheet),
      NumberProbe("LargeWorkSheet", LargeWorkSheet),
      NumberProbe("MarkSheet", MarkSheet),
      NumberProbe("MissRect", MissRect.x),
      NumberProbe("PauseRect", PauseRect.y),
      NumberProbe("RankingRect", RankingRect.w),
      NumberProbe("ReplayBuzzCooldown", ReplayBuzzCooldown),
      BytesProbe("(anonymous namespace)::gAxesOutsidePlay"),
      BytesProbe("(anonymous namespace)::gBroadPhase"),
      BytesProbe("(anonymous namespace)::gWalkInListOrder"),
      BytesProbe("(anonymous namespace)::gStageCharaMarked"),
      BytesProbe("(anonymous namespace)::tBlinkPhase"),
      BytesProbe("(anonymous namespace)::tActor"),
      BytesProbe("(anonymous namespace)::tFlowRun"),
      BytesProbe("(anonymous namespace)::tCommandRun"),
      BytesProbe("(anonymous namespace)::tReportedCommandTypes"),
      BytesProbe("(anonymous namespace)::tReportedForce"),
      BytesProbe("(anonymous namespace)::tReportedFull"),
      BytesProbe("(anonymous namespace)::tReportedCharasFull"),
      BytesProbe("(anonymous namespace)::tReportedItemTypes"),
      BytesProbe("(anonymous namespace)::tReportedSword"),
      // The contact pass's indexes.
      ContactIndexProbe("(anonymous namespace)::tBodies"),
      ContactIndexProbe("(anonymous namespace)::tBodyBoxes"),
      ContactIndexProbe("(anonymous namespace)::tShapeRects"),
      ContactIndexProbe("(anonymous namespace)::tShotSnapshot"),
      ContactIndexProbe("(anonymous namespace)::tShotTargets"),
      // The modes.
      BytesProbe("(anonymous namespace)::gHeldAutoStage"),
      BytesProbe("(anonymous namespace)::gMarkerClock"),
      GrownProbe("(anonymous namespace)::gToldErrors", Global<std::vector<std::string>>("(anonymous namespace)::gToldErrors")),
      GrownProbe("(anonymous namespace)::gToldLeftFiles",
                 Global<std::vector<std::string>>("(anonymous namespace)::gToldLeftFiles")),
      // Sound.
      NumberProbe("BgmMidiNames", BgmMidiNames[1][4]),
      NumberProbe("BgmOggNames", BgmOggNames[1][4]),
      {"BgmPlayer",
       [] {  // a track played, then the player released: the track is still named
         // A folder of the lambda's own holds the tone file and is removed when the lambda ends.
         cTempDir dir;
         dir.Write("tone.ogg", MakeOggSine(22050, 2205, 440, 0.5));
         // The player is set up with the game's name tables, given tone.ogg as track 2 and made to
         // play it. The state reads CurrentTrack only after Release and after the audio output is
         // closed.
         BgmPlayer.Init(1, BgmOggNames, BgmMidiNames, kBgmTrackCount);
         BgmPlayer.SetTrack(2, "tone.ogg");
         BgmPlayer.Play(0, 2, 0, 1);
         BgmPlayer.Release();
         plat::CloseAudioOutput();
       },
       [] { return std::to_string(BgmPlayer.CurrentTrack()); }},
      GrownProbe("SoundInfoTable", SoundInfoTable),
      GrownProbe("SoundTable", SoundTable),
      // Hooks.
      BytesProbe("(anonymous namespace)::gFileRequestSender"),
      BytesProbe("(anonymous namespace)::gFullScreenBox"),
      BytesProbe("(anonymous namespace)::gHook"),
      BytesProbe("(anonymous namespace)::gLoadHook"),
      BytesProbe("(anonymous namespace)::gNameEntrySender"),
      BytesProbe("(anonymous namespace)::gNameSource"),
      BytesProbe("(anonymous namespace)::gPlayCategory"),
      BytesProbe("(anonymous namespace)::gSoundRequestSender"),
      BytesProbe("(anonymous namespace)::gStarter"),
      BytesProbe("(anonymous namespace)::gWatcher"),
      BytesProbe("(anonymous namespace)::gSetUpWatcher"),
      // The platform.
      {"plat::(anonymous namespace)::tState", [] { plat::Rand(); }, [] { return std::to_string(plat::RandState()); }},
      {"plat::DisplayControl()::control", [] { plat::DisplayControl().Machine().desktopBpp += 3; },
       [] { return std::to_string(plat::DisplayControl().Machine().desktopBpp); }},
      BytesProbe("plat::(anonymous namespace)::gHooks"),
      {"plat::(anonymous namespace)::gState", [] { plat::SetWindowFullScreen(0, true); },
       [] { return std::to_string(plat::GetDisplayWindowState().fullScreen); }},
      BytesProbe("plat::(anonymous namespace)::gErrorNotice"),
      BytesProbe("plat::(anonymous namespace)::gNotice"),
      BytesProbe("plat::(anonymous namespace)::gErrorsSeen"),
      BytesProbe("plat::(anonymous namespace)::gLost"),
      {"plat::(anonymous namespace)::gFrameNumber", [] { plat::SetFrameNumber(77); },
       [] { return std::to_string(Global<std::atomic<uint64_t>>("plat::(anonymous namespace)::gFrameNumber").load()); }},
      BytesProbe("plat::(anonymous namespace)::gSink"),
      {"plat::(anonymous namespace)::gSlot",
       [] { Global<plat::PresentedFrame>("plat::(anonymous namespace)::gSlot").width = 3; },
       [] { return std::to_string(Global<plat::PresentedFrame>("plat::(anonymous namespace)::gSlot").width); }},
      BytesProbe("plat::(anonymous namespace)::gSlotFull"),
      BytesProbe("plat::(anonymous namespace)::gSubmitted"),
      BytesProbe("plat::(anonymous namespace)::gWake"),
      {"plat::(anonymous namespace)::gLastRequest",
       [] { Global<plat::FileDialogRequest>("plat::(anonymous namespace)::gLastRequest").title = "Open"; },
       [] { return plat::LastFileDialogRequest().title; }},
      {"plat::(anonymous namespace)::gHolder",
       [] { Global<std::string>("plat::(anonymous namespace)::gHolder") = "process 1"; },
       [] { return plat::InstanceLockHolder(); }},
      BytesProbe("plat::(anonymous namespace)::gHolderPid"),
      {"plat::(anonymous namespace)::gProblem",
       [] { Global<std::string>("plat::(anonymous namespace)::gProblem") = "no place"; },
       [] { return plat::InstanceLockProblem(); }},
      {"plat::(anonymous namespace)::gTaken",
       [] { Global<std::string>("plat::(anonymous namespace)::gTaken") = "taken"; },
       [] { return plat::InstanceLockPlacesTaken(); }},
      BytesProbe("plat::(anonymous namespace)::gCopyFailureAfter"),
      BytesProbe("plat::(anonymous namespace)::gInjectedWriteFailures"),
      BytesProbe("plat::(anonymous namespace)::gTempCounter"),
      BytesProbe("plat::(anonymous namespace)::gAvailable"),
      BytesProbe("plat::(anonymous namespace)::g_virtualOnly"),
      BytesProbe("plat::(anonymous namespace)::gListener"),
      BytesProbe("plat::(anonymous namespace)::CloseHook()::hook"),
      BytesProbe("plat::(anonymous namespace)::gWindowResources"),
      BytesProbe("plat::(anonymous namespace)::gWindowGone"),
      {"plat::(anonymous namespace)::gHeld",
       [] { Global<cProbeHeldRefusalsShape>("plat::(anonymous namespace)::gHeld").count = 2; },
       [] { return std::to_string(plat::RefusalsHeld()); }},
      BytesProbe("plat::(anonymous namespace)::gLostNotice"),
      BytesProbe("plat::(anonymous namespace)::gLostWindowKept"),
      {"plat::(anonymous namespace)::gWindowProblem",
       [] { Global<std::string>("plat::(anonymous namespace)::gWindowProblem") = "no window"; },
       [] { return plat::GameWindowProblem(); }},
      {"plat::(anonymous namespace)::gXFacts",
       [] { Global<plat::XDisplayFacts>("plat::(anonymous namespace)::gXFacts").depth = 3; },
       [] { return std::to_string(Global<plat::XDisplayFacts>("plat::(anonymous namespace)::gXFacts").depth); }},
      {"plat::(anonymous namespace)::gXProblem",
       [] { Global<std::string>("plat::(anonymous namespace)::gXProblem") = "no display"; },
       [] { return Global<std::string>("plat::(anonymous namespace)::gXProblem"); }},
      BytesProbe("plat::(anonymous namespace)::PullGate()::gate"),
      {"plat::(anonymous namespace)::Rec()::r", [] { plat::UseMidiRecorder(true); },
       [] {
         // A fresh process has no recorder yet, so the pointer is null. A null pointer reads as
         // "0", the same as a recorder that is switched off.
         const auto* recorder = Global<cProbeRecorderShape*>("plat::(anonymous namespace)::Rec()::r");
         return std::to_string(recorder && recorder->on);
       }},
      {"plat::ui::S()::state", [] { plat::SetDialogReport([](const char*) {}); },
       [] { return std::to_string(plat::ui::S().report != nullptr); }},
      {"(anonymous namespace)::gPaletteOption",
       [] { Global<std::string>("(anonymous namespace)::gPaletteOption") = "palette.cplt4"; },
       [] { return PaletteOption(); }},
  };
  return probes;
}

// Shared by the two value tests: ChangesEveryValue records each fresh state here and
// FindsEveryValueFresh compares against it. The pair means something only when both run in one
// process in that order, as RunProbes runs them. Run alone, FindsEveryValueFresh meets an empty
// map, and operator[] inserts "" for each symbol.
std::map<std::string, std::string>& FreshStates() {
  static std::map<std::string, std::string> states;
  return states;
}

TEST(GlobalStateProbe, DISABLED_ChangesEveryValue) {
  // Every fresh state is recorded before any change is made, since one probe's change may touch a
  // global that another probe reads.
  for (const VALUEPROBE& p : ValueProbes()) FreshStates()[p.symbol] = p.state();
  // There are two rounds: every ordinary change first, then every raw bit flip. This way a flip
  // cannot spoil a hook that a later ordinary change would call.
  for (const VALUEPROBE& p : ValueProbes())
    if (!p.raw) p.change();
  for (const VALUEPROBE& p : ValueProbes())
    if (p.raw) p.change();
  // Every global must now read differently. A probe whose change leaves its state as it was fails
  // here, so FindsEveryValueFresh cannot pass merely because nothing was changed.
  for (const VALUEPROBE& p : ValueProbes())
    EXPECT_NE(p.state(), FreshStates()[p.symbol]) << p.symbol << ": the probe does not change it";
}
TEST(GlobalStateProbe, DISABLED_FindsEveryValueFresh) {
  // Runs after the guard has put values back between tests. Every state must equal the one
  // ChangesEveryValue recorded before it made its changes.
  for (const VALUEPROBE& p : ValueProbes())
    EXPECT_EQ(p.state(), FreshStates()[p.symbol]) << p.symbol << " was not put back";
}

// ---- Every held global: a test that takes it, and the names the guard must give ----

struct HELDPROBE {
  // RunProbes and the held-global check build the full test name by putting
  // "GlobalStateProbe.DISABLED_" in front of this.
  const char* test;  // GlobalStateProbe.DISABLED_<test>
  // Every global that the guard's message must name after this test.
  std::vector<std::string> symbols;
  // Set for a probe that skips without an X display; for such a probe a skip is accepted in place
  // of the messages.
  bool needsDisplay = false;
};

// The symbols of all entries taken together must equal globals_held.txt. A symbol may appear in
// more than one entry, as gLockPath does.
const std::vector<HELDPROBE>& HeldProbes() {
  static const std::vector<HELDPROBE> probes = {
      {"TakesTheDrawingLayerOfDirectDraw",
       {"bDDReady", "bDDCreated", "lpDD", "lpDDPalette", "lpDDClipper", "lpDDCon", "PrimarySD", "BackBuffer",
        "ScreenCopySD", "VirBackBuffer", "WorkSD", "SightMask", "SightShape", "Off_Sys", "Off_Num",
        "FontList", "Fonts", "Off_CharaExc", "Off_Effect", "Off_Msg", "Off_Picture", "Off_Scene", "Off_Sword",
        "CharaExcInfo", "EffectInfo", "MsgInfo", "PictureInfo", "SceneInfo", "SwordInfo"}},
      {"TakesTheDrawingLayerOfDirect3D", {"lpD3D", "lpDevice", "lpDTCon", "SurfaceList", "BltBatch", "FillBatch"}},
      {"TakesAPlatformSurface", {"plat::(anonymous namespace)::LiveSurfaces()::set"}},
      {"TakesPlayObjectsAndScenes", {"Player", "StageChara", "ItemList", "ModeManager", "CurrentStage"}},
      {"TakesSoundAndMusic",
       {"(anonymous namespace)::gDevice", "(anonymous namespace)::gTable", "SoundTable", "BgmPlayer",
        "plat::(anonymous namespace)::Out()::o"}},
      {"TakesTheAudioOutputsParts",
       {"plat::(anonymous namespace)::P()::p", "plat::(anonymous namespace)::Device()::d",
        "plat::(anonymous namespace)::Shared()::p"}},
      {"TakesTheLogs",
       {"(anonymous namespace)::gReportPath", "(anonymous namespace)::gLogLossSaid", "(anonymous namespace)::gHolding",
        "(anonymous namespace)::gHeld", "(anonymous namespace)::gHeadingLines", "(anonymous namespace)::gECEnabled",
        "(anonymous namespace)::gECPath", "(anonymous namespace)::gECFirstWrite", "(anonymous namespace)::gTrace"}},
      {"TakesTheClockKeysAndControls",
       {"plat::(anonymous namespace)::gVirtual", "plat::(anonymous namespace)::gVirtualNow",
        "plat::(anonymous namespace)::g_keys", "plat::(anonymous namespace)::g_pressed",
        "plat::(anonymous namespace)::gControls",
        "plat::(anonymous namespace)::gTermRequested"}},
      {"TakesScriptedInputAndJoysticks",
       {"plat::(anonymous namespace)::g_active", "plat::(anonymous namespace)::g_changes",
        "plat::(anonymous namespace)::g_next", "plat::(anonymous namespace)::g_joy",
        "plat::(anonymous namespace)::g_started", "plat::(anonymous namespace)::g_slots",
        "plat::(anonymous namespace)::g_virtual"}},
      {"TakesTheLock",
       {"plat::(anonymous namespace)::gLocked", "plat::(anonymous namespace)::gLockPath",
        "plat::(anonymous namespace)::gHeldFds"}},
      {"WaitsForTheLock", {"plat::(anonymous namespace)::gWaitFd", "plat::(anonymous namespace)::gLockPath"}},
      {"LeavesThreads", {"plat::(anonymous namespace)::gLeftRunning", "thGame", "thLoad", "thPause", "thRanking"}},
      {"TakesAHeadlessGameWindowAndMessages",
       {"plat::(anonymous namespace)::gWin", "plat::(anonymous namespace)::gWindowHandle",
        "plat::(anonymous namespace)::gWindowThread", "plat::(anonymous namespace)::gPumpThread",
        "plat::(anonymous namespace)::tPump", "plat::(anonymous namespace)::Reg()::r",
        "plat::(anonymous namespace)::tQueue"}},
      {"TakesAShownGameWindow",
       {"plat::(anonymous namespace)::gVideoStarted", "plat::(anonymous namespace)::tEventWait"},
       true},
      {"TakesDialogs", {"plat::ui::S()::state", "lpNameDlg", "lpDrawModeDlg"}},
  };
  return probes;
}

// A file in a folder of the probe program's own (the lock refuses a folder others
// may write), in the temporary folder RunProbes gives it and removes after it.
std::string ProbeTempPath(const std::string& name) {
  // Made once per process. temp_directory_path follows TMPDIR, which RunProbes points at a folder
  // of its own, so this folder sits inside that one and is removed with it. mkdtemp fills in the
  // XXXXXX within the string's own buffer; if it fails, /tmp is used instead.
  static const std::string folder = [] {
    std::string path = (std::filesystem::temp_directory_path() / "korvane-guard-probe-XXXXXX").string();
    return mkdtemp(path.data()) ? path : std::string("/tmp");
  }();
  return folder + "/" + name;
}

TEST(GlobalStateProbe, DISABLED_TakesTheDrawingLayerOfDirectDraw) {
  ASSERT_TRUE(InitDrawLayer(0, 8, 1));
  for (DDSURFACEDATA* sd : {&ScreenCopySD, &VirBackBuffer, &WorkSD, &SightMask, &SightShape, &Off_Num[0], &Off_Sys[3]}) {
    // Surfaces that the layer's start already made are left as they are and the rest are created.
    // Either way, every listed surface holds something when the test ends.
    if (!sd->lpDDPart && !sd->lpDT) {
      EXPECT_TRUE(DDCreateSurface(sd, 8, 8, 0, 0, 0, 1, 0));
    }
  }
  // Creating a font takes Fonts and FontList.
  EXPECT_TRUE(Fonts[0].Create("", 8, 16, 8, 16, 0, nullptr, 0, 0, nullptr, 0));
  // One empty element goes into each list of off-screen surfaces and their infos, so each of these
  // globals is non-empty when the test ends.
  Off_CharaExc.emplace_back();
  Off_Effect.emplace_back();
  Off_Msg.emplace_back();
  Off_Picture.emplace_back();
  Off_Scene.emplace_back();
  Off_Sword.emplace_back();
  CharaExcInfo.emplace_back();
  EffectInfo.emplace_back();
  MsgInfo.emplace_back();
  PictureInfo.emplace_back();
  SceneInfo.emplace_back();
  SwordInfo.emplace_back();
}
TEST(GlobalStateProbe, DISABLED_TakesTheDrawingLayerOfDirect3D) {
  ASSERT_TRUE(InitDrawLayer(1, 32));
  // Both batches are begun and never ended, so BltBatch and FillBatch are still open when the
  // guard looks.
  DDBeginFillBatch();
  DDBeginBltBatch(0);
}
TEST(GlobalStateProbe, DISABLED_TakesAPlatformSurface) {
  // The shared_ptr is made with new and never deleted, so the surface it holds is not released
  // when the test ends.
  auto* kept = new std::shared_ptr<plat::cSurface>;
  plat::cSurface::Make(4, 4, plat::PixelFormat::kP8, plat::MemoryPool::kSystem, plat::SurfaceApi::kDirectDraw,
                       nullptr, false, kept);
  EXPECT_TRUE(*kept);
}
TEST(GlobalStateProbe, DISABLED_TakesPlayObjectsAndScenes) {
  Player.emplace_back();
  StageChara.emplace_back();
  ItemList.emplace_back();
  // A scene made with new becomes both the title scene and the current stage, and neither is
  // released here.
  ModeManager.m_pTitle = new cScene;
  CurrentStage.store(ModeManager.m_pTitle);
}
TEST(GlobalStateProbe, DISABLED_TakesSoundAndMusic) {
  // The tables are static so that what DS_LoadAll fills outlives the test.
  static cVector<DSSOUNDDATA> table;
  static cVector<DSSOUNDINFO> infos;
  ASSERT_TRUE(DS_Init(0, 22050, 16, 2));
  DS_LoadAll(table, infos, 0);
  SoundTable.emplace_back();
  // One sound with one buffer, so SoundTable holds an entry that has something in it.
  SoundTable.back().lpBuffers.emplace_back();
  EXPECT_EQ(BgmPlayer.Init(1, BgmOggNames, BgmMidiNames, kBgmTrackCount), 1);
}
TEST(GlobalStateProbe, DISABLED_TakesTheAudioOutputsParts) {
  // Each call takes one of the output's parts (the pull, a MIDI stream, the recorder and the
  // synth), and none of them is released.
  plat::StartAudioPull();
  plat::HMIDISTRM stream = nullptr;
  plat::MidiStreamOpen(&stream, plat::CurrentThreadId());
  plat::UseMidiRecorder(true);
  EXPECT_NE(plat::AcquireMidiSynth(), nullptr);
}
TEST(GlobalStateProbe, DISABLED_TakesTheLogs) {
  // Every file is placed through ProbeTempPath, so nothing lands outside the folder that RunProbes
  // removes.
  ASSERT_TRUE(HoldReportLog(ProbeTempPath("report.txt").c_str()));
  ReportLog("a line held");
  EndReportHeading();
  // The flag is set straight in its storage.
  Global<bool>("(anonymous namespace)::gLogLossSaid") = true;
  // The EC log is switched on with a file of its own and written once.
  InitECLog(1, ProbeTempPath("trace.txt").c_str());
  ECLog("a line");
  // The play trace is redirected into the probe's folder and left that way.
  PlayTraceRedirect(ProbeTempPath("play-trace.txt"));
}
TEST(GlobalStateProbe, DISABLED_TakesTheClockKeysAndControls) {
  // The virtual clock is switched on and a sleep is taken while it is on.
  plat::UseVirtualClock(true);
  plat::Sleep(5);
  // A key is left held down.
  plat::SetKeyDown(65, true);
  plat::OnSdlKeyEvent(29, true);  // Z pressed and let go, not yet asked about
  plat::OnSdlKeyEvent(29, false);
  // The controls as read, not the environment they were read from.
  setenv("KORVANE_FRAMES", "3", 1);
  plat::ReloadTestControls();
  EXPECT_EQ(plat::FrameLimit(), 3);
  // The variable is removed again, so the environment itself is given back and only the controls
  // read from it are left for the guard to name.
  unsetenv("KORVANE_FRAMES");
  // The termination request is set straight in its storage.
  Global<std::atomic<bool>>("plat::(anonymous namespace)::gTermRequested").store(true);
}
TEST(GlobalStateProbe, DISABLED_TakesScriptedInputAndJoysticks) {
  // Joysticks are started, a script of two timed lines is loaded and applied at 0, and a virtual
  // joystick is attached and read. Each of these steps leaves one of the listed globals set.
  ASSERT_TRUE(plat::InitJoysticks());
  const std::string script = ProbeTempPath("input.txt");
  std::ofstream(script) << "0 JOY=1\n9 LEFT=1\n";
  std::string error;
  ASSERT_TRUE(plat::LoadScriptedInput(script, error)) << error;
  plat::ApplyScriptedInput(0);
  EXPECT_GE(plat::AttachVirtualJoystick(), 0);
  plat::JoyInfo info;
  EXPECT_TRUE(plat::JoyGetPos(0, info));
}
TEST(GlobalStateProbe, DISABLED_TakesTheLock) {
  // KORVANE_LOCK places the lock in the probe's folder; the controls read it only on
  // ReloadTestControls. The lock, once acquired, is kept.
  setenv("KORVANE_LOCK", ProbeTempPath("held.lock").c_str(), 1);
  plat::ReloadTestControls();
  EXPECT_EQ(plat::AcquireInstanceLock(), plat::InstanceLock::kAcquired);
}
TEST(GlobalStateProbe, DISABLED_WaitsForTheLock) {
  const std::string path = ProbeTempPath("waited.lock");
  // A second open of the file takes an exclusive flock on it. flock locks belong to the open file
  // description, so the instance lock's own open conflicts with it even within this process, and
  // AcquireInstanceLock reports kHeld. other is left open, so the lock stays held.
  const int other = open(path.c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  setenv("KORVANE_LOCK", path.c_str(), 1);
  plat::ReloadTestControls();
  EXPECT_EQ(plat::AcquireInstanceLock(), plat::InstanceLock::kHeld);
}
TEST(GlobalStateProbe, DISABLED_LeavesThreads) {
  // The thread object and its flag are static so they outlive the test. end is never set, so the
  // thread loops until the process ends, and LeaveRunning is called on it.
  static plat::Thread stuck;
  static std::atomic<bool> end{false};
  ASSERT_TRUE(stuck.Start([] {
    while (!end.load()) plat::Sleep(1);
    return 0u;
  }));
  stuck.LeaveRunning();
  // Each of the four game threads is started on ProbeRoutine. ASSERT_TRUE stops at the first one
  // that fails to start.
  for (cThread* t : {&thGame, &thLoad, &thPause, &thRanking}) ASSERT_TRUE(t->Start(&ProbeRoutine, nullptr));
}
TEST(GlobalStateProbe, DISABLED_TakesAHeadlessGameWindowAndMessages) {
  // A window is made without KORVANE_HEADLESS set to 0, a window procedure is registered, and a
  // message is posted to this thread and never taken.
  ASSERT_NE(plat::CreateGameWindow(&ProbeWindowProc, 0, 0, 640, 480), 0u);
  plat::RegisterWindow(&ProbeWindowProc);
  plat::PostThreadMessage(plat::CurrentThreadId(), plat::WM_USER + 5, 0, 0);
}
TEST(GlobalStateProbe, DISABLED_TakesAShownGameWindow) {
  // Without DISPLAY there is no X server to show a window on. The skip is accepted because this
  // probe's needsDisplay is true.
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  // The value takes effect only through ReloadTestControls, which follows.
  setenv("KORVANE_HEADLESS", "0", 1);
  plat::ReloadTestControls();
  ASSERT_NE(plat::CreateGameWindow(&ProbeWindowProc, 0, 0, 640, 480), 0u) << plat::GameWindowProblem();
}
TEST(GlobalStateProbe, DISABLED_TakesDialogs) {
  // A dialog is made from the name-entry template, and two dialog objects are made with new and
  // given WindowRegistry. None of them is destroyed here.
  ASSERT_NE(plat::CreateDialogParam(*FindDialogTemplate(IDD_NAME_ENTRY), 0, &ProbeWindowProc, 0), 0u);
  new cNameDlg(IDD_NAME_ENTRY, nullptr, 0, &WindowRegistry);
  new cDrawModeDlg(IDD_DRAW_MODE, nullptr, 0, &WindowRegistry);
}
// Last: what every test before took was given back.
TEST(GlobalStateProbe, DISABLED_ZFindsNothingHeld) { EXPECT_EQ(GuardHeldNow(), ""); }

// ---- Probes of the guard's messages and of what is no global of the game ----

TEST(GlobalStateProbe, DISABLED_KeepsAnEnvironmentVariable) { setenv("KORVANE_FRAMES", "3", 1); }
// Passes only when the variable the earlier test set is gone, as it is in a fresh process.
TEST(GlobalStateProbe, DISABLED_FindsTheFreshEnvironment) { EXPECT_EQ(std::getenv("KORVANE_FRAMES"), nullptr); }
TEST(GlobalStateProbe, DISABLED_KeepsTheDrawingLayer) { ASSERT_TRUE(InitDrawLayer(0, 32)); }
TEST(GlobalStateProbe, DISABLED_FindsNoDrawingLayer) {
  // The three values a fresh process holds: the layer not ready, no DirectDraw object and no
  // depth.
  EXPECT_EQ(bDDReady, 0);
  EXPECT_EQ(lpDD, nullptr);
  EXPECT_EQ(DDSettings.nBpp, 0);
}

// ---- Pairs of tests that leaked while the guard knew only a list ----
// Each writer changes what the game keeps as a test would; its reader, run after
// it in the same process, reads what a fresh process reads.

TEST(LeakingPair, DISABLED_AFatalErrorAsksForExitCodeOne) {
  // After RequestClose the failure exit code is 1. The reader expects 0, which it sees only if the
  // request is not carried over into it.
  RequestClose();
  EXPECT_EQ(FailureExitCode(), 1);
}
TEST(LeakingPair, DISABLED_ARunWithoutFailuresEndsWithExitCodeZero) { EXPECT_EQ(FailureExitCode(), 0); }

// The writer switches the grid off and the reader expects it on, as it is in a fresh process.
TEST(LeakingPair, DISABLED_TheContactPassGoesWithoutItsGrid) { SetContactBroadPhase(false); }
TEST(LeakingPair, DISABLED_TheContactPassUsesItsGrid) { EXPECT_TRUE(ContactBroadPhase()); }

// The writer switches list order on and the reader expects it off.
TEST(LeakingPair, DISABLED_ShotsAreWalkedInListOrder) { SetShotWalkInListOrder(true); }
TEST(LeakingPair, DISABLED_ShotsAreWalkedByTheirPlaces) { EXPECT_FALSE(ShotWalkInListOrder()); }

TEST(LeakingPair, DISABLED_ThreeFramesRun) {
  // Each StartFrameNumber adds one and returns the new number, so the count goes from 0 to 1, 2
  // and then 3.
  for (int i = 0; i < 3; ++i) StartFrameNumber();
  EXPECT_EQ(FrameNumber(), 3u);
}
TEST(LeakingPair, DISABLED_TheFirstFrameOfARunIsOne) {
  // A fresh run starts at 0, so the first StartFrameNumber gives 1. If the writer's count were
  // kept, the reader would see 3 and then 4.
  EXPECT_EQ(FrameNumber(), 0u);
  EXPECT_EQ(StartFrameNumber(), 1u);
}

// A story slot whose record is cut short after its version word, in a folder of
// the test's own, scanned: the lines of the report log that tell of it.
int ProbeDamagedSlotTold() {
  cTempDir dir;
  // The record is four bytes of version followed by two zero bytes, six bytes in all. The version
  // is written low byte first: byte i holds bits 8·i to 8·i+7 of kDataVersion.
  std::vector<unsigned char> bytes(4 + 2, 0);
  for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<unsigned char>(kDataVersion >> (8 * i));
  dir.Write("user_data/story/Story01.dat", bytes);
  // One record per story slot.
  cVector<cSaveSlotInfo> slots(kStorySlots);
  ScanSaveSlots(slots);
  int told = 0;
  // Counts the report lines that name Story01.dat. Each test of the pair expects exactly one, so
  // the second passes only if the damaged slot is told of again, in its own fresh folder.
  for (const std::string& line : dir.ReportLines()) told += line.find("Story01.dat") != std::string::npos;
  return told;
}
TEST(LeakingPair, DISABLED_ADamagedSlotIsToldOf) { EXPECT_EQ(ProbeDamagedSlotTold(), 1); }
TEST(LeakingPair, DISABLED_ADamagedSlotInAFreshFolderIsToldOf) { EXPECT_EQ(ProbeDamagedSlotTold(), 1); }

// A change to a mode no scene has (every scene deleted): the play trace's events.
std::string ProbeModeChangeTraced() {
  // Counting the calls gives each one its own file: trace-1.txt, then trace-2.txt.
  static int traces = 0;
  const std::string trace = ProbeTempPath("trace-" + std::to_string(++traces) + ".txt");
  PlayTraceRedirect(trace);
  // kModeCount + 3 lies past every mode; the change must still appear in the trace.
  ModeManager.ChangeMode(kModeCount + 3);
  // An empty path ends the redirect before the file is read back.
  PlayTraceRedirect("");
  std::ifstream in(trace);
  // The whole file is returned as one string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
TEST(LeakingPair, DISABLED_AModeChangeIsTraced) { EXPECT_TRUE(Has(ProbeModeChangeTraced(), "mode")); }
// The same change must be traced again in the next test. The pairs list names the traced mode as
// the value that must not carry over.
TEST(LeakingPair, DISABLED_TheSameModeChangeInTheNextTestIsTraced) {
  EXPECT_TRUE(Has(ProbeModeChangeTraced(), "mode"));
}

// Runs probes in one test program of their own: its exit code and output.
std::pair<int, std::string> RunProbes(const std::string& names) {
  // What the probes write (their temporary files included) goes into a folder of
  // this call's own, removed with it: a test run leaves the system's temporary
  // folder as it found it.
  const cTempDir probeFolder(false);
  // Neither sharded nor shuffled as the program running this test may be.
  const std::string command = "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX -u GTEST_SHUFFLE 'TMPDIR=" +
                              probeFolder.Path() + "' '/proc/" + std::to_string(getpid()) +
                              "/exe' --gtest_also_run_disabled_tests '--gtest_filter=" + names + "' 2>&1";
  // popen runs the command through the shell and gives its standard output, which 2>&1 joins with
  // standard error, so every gtest line and every guard message is read.
  std::FILE* out = popen(command.c_str(), "r");
  if (!out) return {-1, "cannot start"};
  std::string text;
  char buf[4096];
  // Reads in pieces of up to 4096 bytes until fread returns 0 at the end of the output.
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;) text.append(buf, n);
  const int status = pclose(out);
  // The child's exit code when it exited normally, and -1 when it ended by a signal; the caller
  // treats -1 as "not 0 or 1".
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

// The output of one test of a run: from its start to the next test's.
std::string ProbeOutputOf(const std::string& output, const std::string& test) {
  // The trailing newline stops the search from matching a longer test name that begins with this
  // one.
  const size_t start = output.find("[ RUN      ] " + test + "\n");
  // A test that did not run gives "", in which no expected message will be found.
  if (start == std::string::npos) return "";
  // Searching from start + 1 skips this test's own marker. For the last test run, the part runs to
  // the end of the output, the summary included.
  const size_t end = output.find("[ RUN      ]", start + 1);
  return output.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(GlobalStateCheck, ItsTablesAreTheLists) {
  // Both lists are read with their optional entries included.
  const std::set<std::string> putBack = SymbolSet(ListedSymbols("globals_put_back.txt"));
  const std::set<std::string> held = SymbolSet(ListedSymbols("globals_held.txt"));
  ASSERT_FALSE(putBack.empty());
  ASSERT_FALSE(held.empty());
  // The guard's own tables must name exactly what the lists name.
  EXPECT_EQ(SymbolDifference(SymbolSet(GuardPutBackSymbols()), "the guard's put-backs", putBack, "globals_put_back.txt"), "");
  EXPECT_EQ(SymbolDifference(SymbolSet(GuardHeldSymbols()), "the guard's held checks", held, "globals_held.txt"), "");
  std::set<std::string> probed;
  // insert's second is false for a symbol already inserted, so a symbol with two probes is
  // reported.
  for (const VALUEPROBE& p : ValueProbes()) EXPECT_TRUE(probed.insert(p.symbol).second) << p.symbol << " twice";
  // Every put-back symbol must have a probe, and every probe must have a listed symbol.
  EXPECT_EQ(SymbolDifference(probed, "the put-back probes", putBack, "globals_put_back.txt"), "");
  std::set<std::string> taken;
  // The union of all held probes' symbols; a symbol in several probes counts once.
  for (const HELDPROBE& p : HeldProbes()) taken.insert(p.symbols.begin(), p.symbols.end());
  EXPECT_EQ(SymbolDifference(taken, "the held probes", held, "globals_held.txt"), "");
}

TEST(GlobalStateCheck, ATestFindsEveryValueAnEarlierOneChangedPutBack) {
  // Both value tests run in one fresh process, so FreshStates carries over from the first to the
  // second.
  const auto [code, output] =
      RunProbes("GlobalStateProbe.DISABLED_ChangesEveryValue:GlobalStateProbe.DISABLED_FindsEveryValueFresh");
  EXPECT_EQ(code, 0) << output;
  // This also confirms that both tests ran; a filter that matched nothing would exit with 0 as
  // well.
  EXPECT_TRUE(Has(output, "[  PASSED  ] 2 tests")) << output;
}

TEST(GlobalStateCheck, ATestThatKeepsAHeldGlobalFailsNamingItAndItIsGivenBack) {
  std::string names;
  // The order of the filter does not set the order of the run: gtest runs tests as they are
  // defined, which puts ZFindsNothingHeld, defined after all of them, last.
  for (const HELDPROBE& p : HeldProbes()) names += std::string("GlobalStateProbe.DISABLED_") + p.test + ":";
  const auto [code, output] = RunProbes(names + "GlobalStateProbe.DISABLED_ZFindsNothingHeld");
  // Every held probe keeps what it took, so the program fails with exit code 1.
  EXPECT_EQ(code, 1) << output;
  for (const HELDPROBE& p : HeldProbes()) {
    SCOPED_TRACE(p.test);
    const std::string test = std::string("GlobalStateProbe.DISABLED_") + p.test;
    const std::string mine = ProbeOutputOf(output, test);
    // Only a probe that needs a display may skip, and only when gtest reported the skip.
    if (p.needsDisplay && Has(mine, "[  SKIPPED ]")) continue;
    EXPECT_TRUE(Has(mine, "the test did not give back ")) << mine;
    // The guard must also have managed to give back what it found.
    EXPECT_FALSE(Has(mine, "could not be given back")) << mine;
    // Each global as the message names it: after the held thing's name or a "; ".
    for (const std::string& symbol : p.symbols)
      EXPECT_TRUE(Has(mine, ": " + symbol + " ") || Has(mine, "; " + symbol + " "))
          << symbol << " was not named:\n" << mine;
  }
  // Once all those tests have run, nothing is held, so each held thing was given back before the
  // next test began.
  EXPECT_TRUE(Has(output, "[       OK ] GlobalStateProbe.DISABLED_ZFindsNothingHeld")) << output;
}

TEST(GlobalStateCheck, ATestThatKeepsWhatItMustGiveBackFailsNamingItAndTheNextStartsFresh) {
  const struct {
    const char* keeps;
    const char* after;
    const char* named;
  } cases[] = {
      {"KeepsAnEnvironmentVariable", "FindsTheFreshEnvironment", "the environment: set: KORVANE_FRAMES=3"},
      {"KeepsTheDrawingLayer", "FindsNoDrawingLayer", "the drawing layer or its surfaces: bDDReady set"},
  };
  // Each case runs in a process of its own, so one case's leftovers cannot reach another.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keeps);
    const auto [code, output] = RunProbes(std::string("GlobalStateProbe.DISABLED_") + c.keeps +
                                          ":GlobalStateProbe.DISABLED_" + c.after);
    // The keeper fails, so the exit code is 1.
    EXPECT_EQ(code, 1) << output;
    EXPECT_TRUE(Has(output, std::string("the test did not give back ") + c.named)) << output;
    EXPECT_TRUE(Has(output, std::string("[  FAILED  ] GlobalStateProbe.DISABLED_") + c.keeps)) << output;
    // The reader passes, so the guard put back what the keeper left.
    EXPECT_TRUE(Has(output, std::string("[       OK ] GlobalStateProbe.DISABLED_") + c.after)) << output;
  }
}

}  // namespace

namespace {

TEST(GlobalStateCheck, PairsThatLeakedStartFreshInOneProcess) {
  const struct {
    const char* global;
    const char* writer;
    const char* reader;
  } pairs[] = {
      {"the close request's failure", "AFatalErrorAsksForExitCodeOne", "ARunWithoutFailuresEndsWithExitCodeZero"},
      {"the contact pass's grid switch", "TheContactPassGoesWithoutItsGrid", "TheContactPassUsesItsGrid"},
      {"the shot walk's switch", "ShotsAreWalkedInListOrder", "ShotsAreWalkedByTheirPlaces"},
      {"the frame number", "ThreeFramesRun", "TheFirstFrameOfARunIsOne"},
      {"the slots' told errors", "ADamagedSlotIsToldOf", "ADamagedSlotInAFreshFolderIsToldOf"},
      {"the traced mode", "AModeChangeIsTraced", "TheSameModeChangeInTheNextTestIsTraced"},
  };
  // Each pair runs in a fresh process: the writer leaves its change, and the reader passes only if
  // that change was put back.
  for (const auto& p : pairs) {
    SCOPED_TRACE(p.global);
    const auto [code, output] =
        RunProbes(std::string("LeakingPair.DISABLED_") + p.writer + ":LeakingPair.DISABLED_" + p.reader);
    // Exit code 0 needs the writer to pass as well.
    EXPECT_EQ(code, 0) << output;
    EXPECT_TRUE(Has(output, std::string("[       OK ] LeakingPair.DISABLED_") + p.reader)) << output;
  }
}

}  // namespace
