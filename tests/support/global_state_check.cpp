// Every test starts from the globals a fresh process holds. CTest runs each test in
// a process of its own; tools/run_test_shards.sh runs the whole program in one
// process in a shuffled order, where whatever a test left in a global would be the
// state the next test starts from, and the test would pass or fail by the order CI
// drew. So after every test, in every test program:
//
// - What the game keeps as plain values (the project's records, settings, tables,
//   the blend table and palettes, the display machine, the random generator, the
//   frame timing, the hooks a test may install, ...) is put back to the fresh
//   process's values. A test sets up the values it reads; it need not put them back.
// - What a test holds (the drawing layer and its surfaces, fonts, play objects,
//   scenes, the sound device and the audio output, the logs, the environment, the
//   working folder, the clock, scripted input, held keys, joysticks, the lock,
//   threads, windows, dialogs and hooks, messages left in the queue) it must give
//   back itself: the test that leaves one fails, naming it, and it is then put
//   back so that the tests after it are not hit too.
//
// Every writable global of the game's and the platform's libraries is in one of
// the lists tests/support/globals_put_back.txt, globals_held.txt and
// globals_unchanged.txt (tools/check_globals.py reads the libraries' symbol
// tables and fails on one that is in none); the first two name what the tables
// below put back and check, and the guard's own test changes and takes every one.
// The game's file-local and function-local state is reached by its symbol
// (tests/support/global_symbols.h), as the lists name it.
#include "tests/support/global_state_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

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
#include "chara/play_objects.h"
#include "data/block_def.h"
#include "data/palette_links.h"
#include "data/project_globals.h"
#include "data/save_data.h"
#include "draw/dd_batch.h"
#include "draw/dd_globals.h"
#include "draw/draw.h"
#include "draw/font.h"
#include "draw/font_table.h"
#include "draw/play_surfaces.h"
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
#include "platform/termination.h"
#include "platform/test_controls.h"
#include "platform/thread.h"
#include "platform/ui/dialog_box.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/ui_state.h"
#include "platform/window.h"
#include "platform/x_display_probe.h"
#include "stage/contact_rules.h"
#include "stage/replay_keys.h"
#include "stage/sight_mask.h"
#include "stage/stage_scene.h"
#include "tests/support/forget_play_objects.h"
#include "tests/support/global_symbols.h"

namespace {

// ---- Values, put back after every test ----

// One put-back: the globals it brings back and how, holding their fresh values.
struct PUTBACK {
  std::vector<std::string> symbols;
  std::function<void()> putBack;
  // Bytes put back as they were, before every other put-back: a hook a test
  // left may be called by the others (a release calls the audio output's close hook).
  bool first = false;
};

template <class T>
PUTBACK KeptValue(const char* symbol, T& global) {
  return {{symbol}, [&global, fresh = global] { global = fresh; }};
}
template <class T, size_t N>
PUTBACK KeptValue(const char* symbol, T (&global)[N]) {
  if constexpr (std::is_trivially_copyable_v<T>) {
    std::vector<unsigned char> fresh(sizeof global);
    std::memcpy(fresh.data(), global, sizeof global);
    return {{symbol}, [&global, fresh] { std::memcpy(global, fresh.data(), sizeof global); }};
  } else {
    std::vector<T> fresh(std::begin(global), std::end(global));
    return {{symbol}, [&global, fresh] { std::copy(fresh.begin(), fresh.end(), global); }};
  }
}
template <class T>
PUTBACK KeptValue(const char* symbol, std::atomic<T>& global) {
  return {{symbol}, [&global, fresh = global.load()] { global.store(fresh); }};
}
// A file-local or function-local global of the game, by its symbol.
template <class T>
PUTBACK KeptPrivateValue(const char* symbol) {
  if (T* global = GlobalIfLinked<T>(symbol)) return KeptValue(symbol, *global);
  return {{symbol}, [] {}};
}
// A file-local or function-local global of plain bytes (numbers, flags, pointers,
// atomics of them, arrays and plain structs of them), by its symbol: its bytes
// are put back as they were. No thread runs between tests.
PUTBACK KeptPlainBytes(const char* symbol) {
  const size_t size = GlobalSize(symbol);
  if (size == 0) return {{symbol}, [] {}};  // not linked into this program
  auto* storage = static_cast<unsigned char*>(GlobalStorage(symbol, size));
  std::vector<unsigned char> fresh(storage, storage + size);
  return {{symbol},
          [symbol = std::string(symbol), fresh] {
            std::memcpy(GlobalStorage(symbol, fresh.size()), fresh.data(), fresh.size());
          },
          true};
}
// An object that cannot be copied, made anew where it is (what it held is given
// back by then).
template <class T>
PUTBACK RenewedObject(const char* symbol, T& global) {
  return {{symbol}, [&global] {
            global.~T();
            new (&global) T();
          }};
}

// The pointer that a function's own static keeps to what it made on first use.
template <class T>
T* MadeOnFirstUse(const char* symbol) {
  T** made = GlobalIfLinked<T*>(symbol);
  return made ? *made : nullptr;
}

// The shape of a platform table whose element type is the platform's own: what
// the guard reads of it.
struct cGuardHookShape {
  plat::HHOOK id;
  void* proc;
};
struct cGuardJoystickSlotShape {
  void* joystick;
  int id;
};

// The fresh process's values, taken before the first test.
std::vector<PUTBACK> FreshPutBacks() {
  std::vector<PUTBACK> v = {
      // The project's records and tables.
      KeptValue("AnimeSequences", AnimeSequences),
      KeptValue("CharaEffectTable", CharaEffectTable),
      KeptValue("CharaEffectTableRev", CharaEffectTableRev),
      KeptValue("CommandParamTable", CommandParamTable),
      KeptValue("CommonPalette", CommonPalette),
      KeptValue("Database", Database),
      KeptValue("EffectSequences", EffectSequences),
      KeptValue("LogCur", LogCur),
      KeptValue("LogPrev", LogPrev),
      KeptValue("OptionData", OptionData),
      KeptValue("PlayStageData", PlayStageData),
      KeptValue("Rankings", Rankings),
      KeptValue("SaveAtPrevStart", SaveAtPrevStart),
      KeptValue("SaveAtStart", SaveAtStart),
      KeptValue("SaveData", SaveData),
      KeptValue("ScrEffectTable", ScrEffectTable),
      KeptValue("ScrEffectTableRev", ScrEffectTableRev),
      KeptValue("SlotInfos", SlotInfos),
      KeptValue("StageData", StageData),
      KeptValue("SystemData", SystemData),
      KeptValue("WorldMap", WorldMap),
      KeptValue("nDataVersion", nDataVersion),
      KeptValue("bStripCR", bStripCR),
      KeptPlainBytes("(anonymous namespace)::StagePalette()::stage"),
      // Settings and start-up.
      KeptValue("BootData", BootData),
      KeptValue("DisplaySetup", DisplaySetup),
      KeptValue("KeyConfig", KeyConfig),
      KeptValue("SystemIni", SystemIni),
      KeptValue("WindowData", WindowData),
      KeptValue("bActive", bActive),
      KeptValue("bCloseAfterStart", bCloseAfterStart),
      KeptValue("bInitialised", bInitialised),
      KeptValue("bStarting", bStarting),
      KeptValue("bStartupStage", bStartupStage),
      KeptValue("bTestPlay", bTestPlay),
      KeptValue("hMainWnd", hMainWnd),
      KeptPlainBytes("(anonymous namespace)::gFailed"),
      KeptPlainBytes("(anonymous namespace)::gFailures"),
      // The drawing layer's values: the layer is released by now (held, below);
      // what is left of a surface record is its description.
      KeptValue("BackBufferColorMask", BackBufferColorMask),
      KeptValue("BlendTable", BlendTable),
      KeptValue("ClientScreenRect", ClientScreenRect),
      KeptValue("DDSettings", DDSettings),
      KeptValue("FontInfo", FontInfo),
      KeptValue("GamePalette", GamePalette),
      KeptValue("NumBmpInfo", NumBmpInfo),
      KeptValue("PixelColorMask", PixelColorMask),
      KeptValue("ScreenPalette", ScreenPalette),
      KeptValue("SysBmpInfo", SysBmpInfo),
      KeptValue("dwColorKey", dwColorKey),
      {{"Fonts"}, [] {
         for (Font& f : Fonts) {
           f.~Font();
           new (&f) Font();
         }
       }},
      {{"Off_Num"}, [] { std::fill(std::begin(Off_Num), std::end(Off_Num), DDSURFACEDATA()); }},
      {{"Off_Sys"}, [] { std::fill(std::begin(Off_Sys), std::end(Off_Sys), DDSURFACEDATA()); }},
      {{"PrimarySD"}, [] { PrimarySD = DDSURFACEDATA(); }},
      {{"BackBuffer"}, [] { BackBuffer = DDSURFACEDATA(); }},
      {{"ScreenCopySD"}, [] { ScreenCopySD = DDSURFACEDATA(); }},
      {{"VirBackBuffer"}, [] { VirBackBuffer = DDSURFACEDATA(); }},
      {{"WorkSD"}, [] { WorkSD = DDSURFACEDATA(); }},
      {{"SightMask"}, [] { SightMask = DDSURFACEDATA(); }},
      {{"SightShape"}, [] { SightShape = DDSURFACEDATA(); }},
      KeptPlainBytes("(anonymous namespace)::gFontHooks"),
      KeptPlainBytes("(anonymous namespace)::gD3DFadeInAngle"),
      KeptPlainBytes("(anonymous namespace)::gD3DFadeOutAngle"),
      KeptPlainBytes("(anonymous namespace)::gDDFadeInAngle"),
      KeptPlainBytes("(anonymous namespace)::gDDFadeOutAngle"),
      KeptPlainBytes("(anonymous namespace)::gPacingStarted"),
      KeptPlainBytes("(anonymous namespace)::gPresentFps"),
      KeptPlainBytes("(anonymous namespace)::gPresentFrameTimes"),
      KeptPlainBytes("(anonymous namespace)::gPresentSecondStart"),
      KeptPlainBytes("(anonymous namespace)::gPresentsThisSecond"),
      // Menus, input and the scene manager (its scenes are held, below).
      KeptValue("FlashColorTable", FlashColorTable),
      KeptValue("Input", Input),
      KeptValue("MenuColorState", MenuColorState),
      {{"MenuCursor"}, [] { MenuCursor.Reset(); }},
      RenewedObject("ModeManager", ModeManager),
      RenewedObject("MainWindow", MainWindow),
      KeptValue("WindowRegistry", WindowRegistry),
      KeptPlainBytes("(anonymous namespace)::gFactories"),
      KeptPlainBytes("cModeManager::ChangeMode(int)::tracedMode"),
      KeptPlainBytes("cModeManager::ChangeMode(int)::reported"),
      KeptPlainBytes("(anonymous namespace)::bControlHeld"),
      // The window thread's keyboard hook, which the first dialog installs and keeps.
      {{"(anonymous namespace)::hKeyboardHook"}, [] { cHook::Uninstall(); }},
      {{"plat::ui::(anonymous namespace)::Hooks()::hooks"},
       [] {
         if (auto* hooks = MadeOnFirstUse<std::vector<cGuardHookShape>>("plat::ui::(anonymous namespace)::Hooks()::hooks"))
           while (!hooks->empty()) plat::UnhookWindowsHookEx(hooks->front().id);
       }},
      // The frame step and its timing.
      KeptPlainBytes("(anonymous namespace)::gFps"),
      KeptPlainBytes("(anonymous namespace)::gFrameNumber"),
      KeptPlainBytes("(anonymous namespace)::gFrameTime"),
      KeptPlainBytes("(anonymous namespace)::gFrameTimeAverage"),
      KeptPlainBytes("(anonymous namespace)::gFrameTimeIndex"),
      KeptPlainBytes("(anonymous namespace)::gFrameTimeRing"),
      KeptPlainBytes("(anonymous namespace)::TraceInput(unsigned int, cInput const&)::lastButtons"),
      KeptPlainBytes("(anonymous namespace)::TraceInput(unsigned int, cInput const&)::lastDirection"),
      KeptPlainBytes("(anonymous namespace)::gFpsStarted"),
      KeptPlainBytes("(anonymous namespace)::gFrameStart"),
      KeptPlainBytes("(anonymous namespace)::gFramesThisSecond"),
      KeptPlainBytes("(anonymous namespace)::gGateCounter"),
      KeptPlainBytes("(anonymous namespace)::gLastFps"),
      KeptPlainBytes("(anonymous namespace)::gLastFrameTime"),
      KeptPlainBytes("(anonymous namespace)::gNextTick"),
      KeptPlainBytes("(anonymous namespace)::gRateStarted"),
      KeptPlainBytes("(anonymous namespace)::gSecondStart"),
      KeptPlainBytes("(anonymous namespace)::gTraceFrame"),
      // Play (the play objects are held, below).
      KeptValue("BlockConditionsHold", BlockConditionsHold),
      {{"BlockMap", "BlockDefs", "(anonymous namespace)::gSummoned"}, [] { ResetBlockMap(0); }},
      KeptValue("EffectWorkSheet", EffectWorkSheet),
      KeptValue("LargeWorkSheet", LargeWorkSheet),
      KeptValue("MarkSheet", MarkSheet),
      KeptValue("MissRect", MissRect),
      KeptValue("PauseRect", PauseRect),
      KeptValue("RankingRect", RankingRect),
      KeptValue("ReplayBuzzCooldown", ReplayBuzzCooldown),
      KeptPlainBytes("(anonymous namespace)::gAxesOutsidePlay"),
      KeptPlainBytes("(anonymous namespace)::gBroadPhase"),
      KeptPlainBytes("(anonymous namespace)::gWalkInListOrder"),
      KeptPlainBytes("(anonymous namespace)::gStageCharaMarked"),
      KeptPlainBytes("(anonymous namespace)::tBlinkPhase"),
      KeptPlainBytes("(anonymous namespace)::tActor"),
      KeptPlainBytes("(anonymous namespace)::tFlowRun"),
      KeptPlainBytes("(anonymous namespace)::tCommandRun"),
      KeptPlainBytes("(anonymous namespace)::tReportedCommandTypes"),
      KeptPlainBytes("(anonymous namespace)::tReportedForce"),
      KeptPlainBytes("(anonymous namespace)::tReportedFull"),
      KeptPlainBytes("(anonymous namespace)::tReportedCharasFull"),
      KeptPlainBytes("(anonymous namespace)::tReportedItemTypes"),
      KeptPlainBytes("(anonymous namespace)::tReportedSword"),
      {{"(anonymous namespace)::tBodies", "(anonymous namespace)::tBodyBoxes", "(anonymous namespace)::tShapeRects",
        "(anonymous namespace)::tShotSnapshot", "(anonymous namespace)::tShotTargets"},
       [] { ForgetContactIndexes(); }},
      // The modes.
      KeptPlainBytes("(anonymous namespace)::gHeldAutoStage"),
      KeptPlainBytes("(anonymous namespace)::gMarkerClock"),
      KeptPrivateValue<std::vector<std::string>>("(anonymous namespace)::gToldErrors"),
      KeptPrivateValue<std::vector<std::string>>("(anonymous namespace)::gToldLeftFiles"),
      // Sound: the device, the buffers and the music player are released by now.
      KeptValue("BgmMidiNames", BgmMidiNames),
      KeptValue("BgmOggNames", BgmOggNames),
      RenewedObject("BgmPlayer", BgmPlayer),
      KeptValue("SoundInfoTable", SoundInfoTable),
      {{"SoundTable"}, [] { SoundTable.clear(); }},
      // Hooks that a test may install.
      KeptPlainBytes("(anonymous namespace)::gFileRequestSender"),
      KeptPlainBytes("(anonymous namespace)::gFullScreenBox"),
      KeptPlainBytes("(anonymous namespace)::gHook"),
      KeptPlainBytes("(anonymous namespace)::gLoadHook"),
      KeptPlainBytes("(anonymous namespace)::gNameEntrySender"),
      KeptPlainBytes("(anonymous namespace)::gNameSource"),
      KeptPlainBytes("(anonymous namespace)::gPlayCategory"),
      KeptPlainBytes("(anonymous namespace)::gSoundRequestSender"),
      KeptPlainBytes("(anonymous namespace)::gStarter"),
      KeptPlainBytes("(anonymous namespace)::gWatcher"),
      KeptPlainBytes("(anonymous namespace)::gSetUpWatcher"),
      // The platform.
      {{"plat::(anonymous namespace)::tState"}, [fresh = plat::RandState()] { plat::SRand(fresh); }},
      {{"plat::DisplayControl()::control"}, [] { plat::DisplayControl().Reset(); }},
      KeptPlainBytes("plat::(anonymous namespace)::gHooks"),
      {{"plat::(anonymous namespace)::gState"}, [] { plat::ResetDisplayWindowState(); }},
      KeptPlainBytes("plat::(anonymous namespace)::gErrorNotice"),
      KeptPlainBytes("plat::(anonymous namespace)::gNotice"),
      KeptPlainBytes("plat::(anonymous namespace)::gErrorsSeen"),
      KeptPlainBytes("plat::(anonymous namespace)::gLost"),
      KeptPlainBytes("plat::(anonymous namespace)::gFrameNumber"),
      KeptPlainBytes("plat::(anonymous namespace)::gSink"),
      KeptPrivateValue<plat::PresentedFrame>("plat::(anonymous namespace)::gSlot"),
      KeptPlainBytes("plat::(anonymous namespace)::gSlotFull"),
      KeptPlainBytes("plat::(anonymous namespace)::gSubmitted"),
      KeptPlainBytes("plat::(anonymous namespace)::gWake"),
      KeptPrivateValue<plat::FileDialogRequest>("plat::(anonymous namespace)::gLastRequest"),
      KeptPrivateValue<std::string>("plat::(anonymous namespace)::gHolder"),
      KeptPlainBytes("plat::(anonymous namespace)::gHolderPid"),
      KeptPrivateValue<std::string>("plat::(anonymous namespace)::gProblem"),
      KeptPrivateValue<std::string>("plat::(anonymous namespace)::gTaken"),
      KeptPlainBytes("plat::(anonymous namespace)::gCopyFailureAfter"),
      KeptPlainBytes("plat::(anonymous namespace)::gInjectedWriteFailures"),
      KeptPlainBytes("plat::(anonymous namespace)::gTempCounter"),
      KeptPlainBytes("plat::(anonymous namespace)::gAvailable"),
      KeptPlainBytes("plat::(anonymous namespace)::g_virtualOnly"),
      KeptPlainBytes("plat::(anonymous namespace)::gListener"),
      KeptPlainBytes("plat::(anonymous namespace)::CloseHook()::hook"),
      // The game window lost to another program, and why a window or the display could not be had.
      KeptPlainBytes("plat::(anonymous namespace)::gWindowResources"),
      KeptPlainBytes("plat::(anonymous namespace)::gWindowGone"),
      {{"plat::(anonymous namespace)::gHeld"}, [] { plat::SettleHeldRefusals(true); }},
      KeptPlainBytes("plat::(anonymous namespace)::gLostNotice"),
      KeptPlainBytes("plat::(anonymous namespace)::gLostWindowKept"),
      KeptPrivateValue<std::string>("plat::(anonymous namespace)::gWindowProblem"),
      KeptPrivateValue<plat::XDisplayFacts>("plat::(anonymous namespace)::gXFacts"),
      KeptPrivateValue<std::string>("plat::(anonymous namespace)::gXProblem"),
      KeptPlainBytes("plat::(anonymous namespace)::PullGate()::gate"),
      {{"plat::(anonymous namespace)::Rec()::r"}, [] { plat::UseMidiRecorder(false); }},
      // The dialogs' state: their windows are given back by now (held, below).
      {{"plat::ui::S()::state"}, [] { plat::ui::S() = plat::ui::State(); }},
      // The data tool's palette option, which a read outside a run of the tool
      // (the play sweep's field list) still takes.
      KeptPrivateValue<std::string>("(anonymous namespace)::gPaletteOption"),
  };
  return v;
}

// ---- What a test holds, and must give back ----

// The held state of the fresh process, and whatever is needed to give it back.
std::vector<std::string> Environment() {
  std::vector<std::string> vars;
  for (char** e = environ; *e; ++e) vars.emplace_back(*e);
  std::sort(vars.begin(), vars.end());
  return vars;
}
std::string WorkingFolder() {
  char buf[4096];
  return getcwd(buf, sizeof buf) ? buf : "(none)";
}
size_t LiveSurfaceCount() {
  static size_t count;
  count = 0;
  plat::ForEachSurface([](plat::cSurface&) { ++count; });
  return count;
}
std::vector<plat::HWND> RegisteredWindowsNow() {
  std::vector<plat::HWND> windows = plat::RegisteredWindows();
  std::sort(windows.begin(), windows.end());
  return windows;
}

struct cFreshHeld {
  std::vector<std::string> environment = Environment();
  std::string folder = WorkingFolder();
  std::string controls = plat::TestControlsState();
  REPORTLOGSTATE logs = GetReportLogState();
  bool playTrace = PlayTraceOn();
  bool virtualClock = plat::IsVirtualClock();
  int threadsLeft = plat::ThreadsLeftRunning();
  size_t liveSurfaces = LiveSurfaceCount();
  plat::AudioOutput audioOutput = plat::CurrentAudioOutput();
  std::vector<plat::HWND> windows = RegisteredWindowsNow();
};

// One global of a held thing: what it holds now (empty when given back).
struct HELDPART {
  std::string symbol;  // empty for what is no global of the game (the environment)
  std::function<std::string(const cFreshHeld&)> held;
};
struct HELD {
  const char* name;
  std::vector<HELDPART> parts;
  std::function<void(cFreshHeld&)> giveBack;  // null: cannot be given back; the next test counts from here
};

std::string HeldText(bool held) { return held ? "set" : ""; }
HELDPART HeldFlag(const char* symbol, bool (*held)()) {
  return {symbol, [held](const cFreshHeld&) { return HeldText(held()); }};
}
std::string SurfaceHeld(const DDSURFACEDATA& sd) { return sd.lpDT || sd.lpDDPart ? std::string(sd.szFileName) + " held" : ""; }
HELDPART HeldSurface(const char* symbol, DDSURFACEDATA& sd) {
  return {symbol, [&sd](const cFreshHeld&) { return SurfaceHeld(sd); }};
}
template <size_t N>
HELDPART HeldSurfaces(const char* symbol, DDSURFACEDATA (&table)[N]) {
  return {symbol, [&table](const cFreshHeld&) {
            std::string s;
            for (size_t i = 0; i < N; ++i)
              if (!SurfaceHeld(table[i]).empty()) s += "[" + std::to_string(i) + "] ";
            return s.empty() ? s : s + "held";
          }};
}
template <class List>
HELDPART HeldEntries(const char* symbol, List& list) {
  return {symbol, [&list](const cFreshHeld&) {
            return list.empty() ? std::string() : std::to_string(list.size()) + " entries";
          }};
}
template <class T>
HELDPART HeldBatch(const char* symbol, T& batch) {
  return {symbol, [&batch](const cFreshHeld&) {
            return HeldText(batch.m_bActive || batch.m_lpVB || batch.m_lpIB || !batch.m_Commands.empty());
          }};
}
// A pointer, flag or number of the game's files by its symbol: held while not 0.
template <class T>
HELDPART HeldNotZero(const char* symbol) {
  return {symbol, [symbol = std::string(symbol)](const cFreshHeld&) {
            const T* global = GlobalIfLinked<T>(symbol);
            return HeldText(global && *global != T());
          }};
}
template <class T>
HELDPART HeldNotZeroAtomic(const char* symbol) {
  return {symbol, [symbol = std::string(symbol)](const cFreshHeld&) {
            const std::atomic<T>* global = GlobalIfLinked<std::atomic<T>>(symbol);
            return HeldText(global && global->load() != T());
          }};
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
  for (DDSURFACEDATA* sd : {&PrimarySD, &BackBuffer, &ScreenCopySD, &VirBackBuffer, &WorkSD, &SightMask, &SightShape})
    DDReleaseSurface(sd);
  FillBatch = cFillBatch();
  BltBatch = cBltBatch();
  DDRelease();
  SurfaceList.clear();
  FontList.clear();
}

std::string Joined(const std::vector<std::string>& vars) {
  std::string s;
  for (const std::string& v : vars) s += v + "\n";
  return s;
}
// The keys of a table of the key state (held, or pressed and not yet asked about),
// read as they are: asking IsKeyDown would take a press.
std::string KeysIn(const char* symbol) {
  using Table = std::array<std::atomic<bool>, plat::kKeyCount>;
  const Table* table = GlobalIfLinked<Table>(symbol);
  std::string s;
  for (int vk = 0; table && vk < plat::kKeyCount; ++vk)
    if ((*table)[static_cast<size_t>(vk)].load()) s += std::to_string(vk) + " ";
  return s;
}
template <class Part>
HELDPART HeldLogPart(const char* symbol, Part part) {
  return {symbol, [part](const cFreshHeld& f) {
            const REPORTLOGSTATE now = GetReportLogState();
            return now.*part == f.logs.*part ? std::string() : std::string("changed");
          }};
}
bool TestThreadMessagesWaiting() {
  // The test thread's queue, where one was made (asking would make one).
  const auto* queue = GlobalIfLinked<std::shared_ptr<void>>("plat::(anonymous namespace)::tQueue");
  if (!queue || !*queue) return false;
  return plat::HasPostedMessage([](const plat::MSG&) { return true; });
}

std::vector<HELD> HeldChecks() {
  return {
      {"the drawing layer or its surfaces",
       {
           HeldFlag("bDDReady", [] { return bDDReady != 0; }),
           HeldFlag("bDDCreated", [] { return bDDCreated != 0; }),
           HeldFlag("lpDD", [] { return lpDD != nullptr; }),
           HeldFlag("lpDDPalette", [] { return lpDDPalette != nullptr; }),
           HeldFlag("lpDDClipper", [] { return lpDDClipper != nullptr; }),
           HeldFlag("lpDDCon", [] { return lpDDCon != nullptr; }),
           HeldFlag("lpD3D", [] { return lpD3D != nullptr; }),
           HeldFlag("lpDevice", [] { return lpDevice != nullptr; }),
           HeldFlag("lpDTCon", [] { return lpDTCon != nullptr; }),
           HeldSurface("PrimarySD", PrimarySD),
           HeldSurface("BackBuffer", BackBuffer),
           HeldSurface("ScreenCopySD", ScreenCopySD),
           HeldSurface("VirBackBuffer", VirBackBuffer),
           HeldSurface("WorkSD", WorkSD),
           HeldSurface("SightMask", SightMask),
           HeldSurface("SightShape", SightShape),
           HeldSurfaces("Off_Sys", Off_Sys),
           HeldSurfaces("Off_Num", Off_Num),
           HeldEntries("SurfaceList", SurfaceList),
           HeldEntries("FontList", FontList),
           HeldFlag("Fonts", [] { return std::any_of(std::begin(Fonts), std::end(Fonts), [](const Font& f) {
                               return f.m_hFont || f.m_lpFont;
                             }); }),
           HeldEntries("Off_CharaExc", Off_CharaExc),
           HeldEntries("Off_Effect", Off_Effect),
           HeldEntries("Off_Msg", Off_Msg),
           HeldEntries("Off_Picture", Off_Picture),
           HeldEntries("Off_Scene", Off_Scene),
           HeldEntries("Off_Sword", Off_Sword),
           HeldEntries("CharaExcInfo", CharaExcInfo),
           HeldEntries("EffectInfo", EffectInfo),
           HeldEntries("MsgInfo", MsgInfo),
           HeldEntries("PictureInfo", PictureInfo),
           HeldEntries("SceneInfo", SceneInfo),
           HeldEntries("SwordInfo", SwordInfo),
           HeldBatch("BltBatch", BltBatch),
           HeldBatch("FillBatch", FillBatch),
       },
       [](cFreshHeld&) { ReleaseDrawingLayer(); }},
      // A surface that nothing above holds: it cannot be freed from here.
      {"surfaces of the platform",
       {{"plat::(anonymous namespace)::LiveSurfaces()::set",
         [](const cFreshHeld& f) {
           const size_t now = LiveSurfaceCount();
           return now > f.liveSurfaces ? std::to_string(now - f.liveSurfaces) + " more alive" : std::string();
         }}},
       [](cFreshHeld& f) { f.liveSurfaces = LiveSurfaceCount(); }},
      {"play objects",
       {HeldEntries("Player", Player), HeldEntries("StageChara", StageChara), HeldEntries("ItemList", ItemList)},
       [](cFreshHeld&) { ForgetPlayObjects(); }},
      {"scenes",
       {{"ModeManager",
         [](const cFreshHeld&) {
           std::string s;
           for (int mode = 0; mode < kModeCount; ++mode)
             if (ModeManager.Scene(mode)) s += "scene " + std::to_string(mode) + " ";
           return s;
         }},
        HeldFlag("CurrentStage", [] { return CurrentStage.load() != nullptr; })},
       [](cFreshHeld&) {
         ModeManager.DeleteScenes();
         CurrentStage.store(nullptr);
       }},
      {"sound or music",
       {HeldFlag("(anonymous namespace)::gDevice", [] { return DS_IsReady(); }),
        HeldNotZero<cVector<DSSOUNDDATA>*>("(anonymous namespace)::gTable"),
        HeldFlag("SoundTable", [] { return std::any_of(SoundTable.begin(), SoundTable.end(), [](const DSSOUNDDATA& e) {
                                  return !e.lpBuffers.empty();
                                }); }),
        HeldFlag("BgmPlayer", [] { return BgmPlayer.IsInit() != 0; })},
       [](cFreshHeld&) {
         BgmPlayer.Release();
         for (DSSOUNDDATA& entry : SoundTable) DS_ReleaseEntry(entry);
         DS_Release();
         if (auto** table = GlobalIfLinked<cVector<DSSOUNDDATA>*>("(anonymous namespace)::gTable")) *table = nullptr;
       }},
      {"the audio output",
       {{"plat::(anonymous namespace)::Out()::o",
         [](const cFreshHeld& f) {
           const int sources = plat::AudioSourceCount();
           return plat::CurrentAudioOutput() != f.audioOutput ? std::string("open")
                  : sources > 0                                ? std::to_string(sources) + " sources"
                                                               : std::string();
         }},
        HeldFlag("plat::(anonymous namespace)::P()::p", [] { return plat::AudioPullRunning(); }),
        {"plat::(anonymous namespace)::Device()::d",
         [](const cFreshHeld&) {
           const size_t open = plat::OpenMidiStreams().size();
           return open > 0 ? std::to_string(open) + " MIDI streams open" : std::string();
         }},
        HeldFlag("plat::(anonymous namespace)::Shared()::p",
             [] {
               std::lock_guard<std::mutex> lock(plat::AudioLock());
               return plat::MidiSynthLocked() != nullptr;
             })},
       [](cFreshHeld& f) {
         for (plat::HMIDISTRM stream : plat::OpenMidiStreams()) {
           plat::MidiOutReset(stream);
           plat::MidiStreamClose(stream);
         }
         plat::StopAudioPull();
         plat::ReleaseMidiSynth();
         // A source the test keeps may still be mixed: the output stays open for it.
         if (plat::AudioSourceCount() == 0) plat::CloseAudioOutput();
         f.audioOutput = plat::CurrentAudioOutput();
       }},
      {"the environment",
       {{"",
         [](const cFreshHeld& f) {
           const std::vector<std::string> now = Environment();
           std::vector<std::string> added, gone;
           std::set_difference(now.begin(), now.end(), f.environment.begin(), f.environment.end(),
                               std::back_inserter(added));
           std::set_difference(f.environment.begin(), f.environment.end(), now.begin(), now.end(),
                               std::back_inserter(gone));
           return added.empty() && gone.empty() ? std::string() : "set: " + Joined(added) + "was: " + Joined(gone);
         }}},
       [](cFreshHeld& f) {
         for (const std::string& v : Environment()) unsetenv(v.substr(0, v.find('=')).c_str());
         for (const std::string& v : f.environment) {
           const size_t eq = v.find('=');
           setenv(v.substr(0, eq).c_str(), v.substr(eq + 1).c_str(), 1);
         }
       }},
      {"the test controls (KORVANE_* as read, scripted answers not used)",
       {{"plat::(anonymous namespace)::gControls",
         [](const cFreshHeld& f) {
           const std::string now = plat::TestControlsState();
           return now == f.controls ? std::string() : now;
         }}},
       [](cFreshHeld&) { plat::ReloadTestControls(); }},
      {"the working folder",
       {{"",
         [](const cFreshHeld& f) {
           const std::string now = WorkingFolder();
           return now == f.folder ? std::string() : now;
         }}},
       [](cFreshHeld& f) {
         if (chdir(f.folder.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << f.folder;
       }},
      {"the report or trace log",
       {HeldLogPart("(anonymous namespace)::gReportPath", &REPORTLOGSTATE::reportPath),
        HeldLogPart("(anonymous namespace)::gLogLossSaid", &REPORTLOGSTATE::lossSaid),
        HeldLogPart("(anonymous namespace)::gHolding", &REPORTLOGSTATE::holding),
        HeldLogPart("(anonymous namespace)::gHeld", &REPORTLOGSTATE::held),
        HeldLogPart("(anonymous namespace)::gHeadingLines", &REPORTLOGSTATE::headingLines),
        HeldLogPart("(anonymous namespace)::gECEnabled", &REPORTLOGSTATE::ecEnabled),
        HeldLogPart("(anonymous namespace)::gECPath", &REPORTLOGSTATE::ecPath),
        HeldLogPart("(anonymous namespace)::gECFirstWrite", &REPORTLOGSTATE::ecFirstWrite)},
       [](cFreshHeld& f) { SetReportLogState(f.logs); }},
      {"the play trace",
       {{"(anonymous namespace)::gTrace",
         [](const cFreshHeld& f) { return PlayTraceOn() == f.playTrace ? std::string() : std::string("redirected"); }}},
       [](cFreshHeld&) { PlayTraceRedirect(""); }},
      {"the virtual clock",
       {{"plat::(anonymous namespace)::gVirtual",
         [](const cFreshHeld& f) { return plat::IsVirtualClock() == f.virtualClock ? std::string() : "switched"; }},
        HeldNotZeroAtomic<uint32_t>("plat::(anonymous namespace)::gVirtualNow")},
       [](cFreshHeld& f) { plat::UseVirtualClock(f.virtualClock); }},
      {"scripted input",
       {HeldFlag("plat::(anonymous namespace)::g_active", [] { return plat::IsScriptedInput(); }),
        HeldFlag("plat::(anonymous namespace)::g_changes",
             [] {
               const auto* changes = GlobalIfLinked<std::vector<char>>("plat::(anonymous namespace)::g_changes");
               return changes && !changes->empty();
             }),
        HeldNotZero<size_t>("plat::(anonymous namespace)::g_next"),
        HeldFlag("plat::(anonymous namespace)::g_joy",
             [] {  // whether the script's joystick is plugged in: its first field
               const size_t size = GlobalSize("plat::(anonymous namespace)::g_joy");
               return size && *static_cast<const bool*>(GlobalStorage("plat::(anonymous namespace)::g_joy", size));
             })},
       [](cFreshHeld&) { plat::EndScriptedInput(); }},
      {"held keys",
       {{"plat::(anonymous namespace)::g_keys",
         [](const cFreshHeld&) { return KeysIn("plat::(anonymous namespace)::g_keys"); }},
        {"plat::(anonymous namespace)::g_pressed",
         [](const cFreshHeld&) { return KeysIn("plat::(anonymous namespace)::g_pressed"); }}},
       [](cFreshHeld&) { plat::ReleaseAllKeys(); }},
      {"joysticks",
       {HeldNotZero<bool>("plat::(anonymous namespace)::g_started"),
        HeldFlag("plat::(anonymous namespace)::g_slots",
             [] {
               const size_t size = GlobalSize("plat::(anonymous namespace)::g_slots");
               if (size == 0) return false;
               const auto* slots = static_cast<const cGuardJoystickSlotShape*>(
                   GlobalStorage("plat::(anonymous namespace)::g_slots", size));
               for (size_t i = 0; i < size / sizeof(cGuardJoystickSlotShape); ++i)
                 if (slots[i].joystick) return true;
               return false;
             }),
        HeldFlag("plat::(anonymous namespace)::g_virtual",
             [] {
               const auto* plugged = GlobalIfLinked<std::map<int, void*>>("plat::(anonymous namespace)::g_virtual");
               return plugged && !plugged->empty();
             })},
       [](cFreshHeld&) { plat::ShutdownJoysticks(); }},
      {"the single-instance lock",
       {HeldNotZero<bool>("plat::(anonymous namespace)::gLocked"),
        HeldFlag("plat::(anonymous namespace)::gLockPath", [] { return !plat::InstanceLockPath().empty(); }),
        HeldFlag("plat::(anonymous namespace)::gHeldFds",
             [] {
               const auto* fds = GlobalIfLinked<std::atomic<int>[2]>("plat::(anonymous namespace)::gHeldFds");
               return fds && ((*fds)[0].load() >= 0 || (*fds)[1].load() >= 0);
             }),
        HeldFlag("plat::(anonymous namespace)::gWaitFd",
             [] {
               const auto* fd = GlobalIfLinked<std::atomic<int>>("plat::(anonymous namespace)::gWaitFd");
               return fd && fd->load() >= 0;
             })},
       [](cFreshHeld&) { plat::ReleaseInstanceLock(); }},
      {"a close request",
       {{"plat::(anonymous namespace)::gTermRequested",
         [](const cFreshHeld&) { return plat::TerminationRequested() ? std::string("not taken") : std::string(); }}},
       [](cFreshHeld&) { plat::TakeTerminationRequest(); }},
      // A thread that did not end cannot be given back: the test fails and the
      // count is taken again as the next test's start.
      {"threads running",
       {{"plat::(anonymous namespace)::gLeftRunning",
         [](const cFreshHeld& f) {
           const int n = plat::ThreadsLeftRunning() - f.threadsLeft;
           return n > 0 ? std::to_string(n) + " left running" : std::string();
         }}},
       [](cFreshHeld& f) { f.threadsLeft = plat::ThreadsLeftRunning(); }},
      {"the shell's threads (started, not waited for)",
       {HeldFlag("thGame", [] { return thGame.IsRunning(); }), HeldFlag("thLoad", [] { return thLoad.IsRunning(); }),
        HeldFlag("thPause", [] { return thPause.IsRunning(); }),
        HeldFlag("thRanking", [] { return thRanking.IsRunning(); })},
       [](cFreshHeld&) {
         for (cThread* t : {&thGame, &thLoad, &thPause, &thRanking}) t->Exit();
       }},
      {"the game window",
       {HeldNotZero<void*>("plat::(anonymous namespace)::gWin"),
        HeldFlag("plat::(anonymous namespace)::gWindowHandle", [] { return plat::GameWindow() != 0; }),
        HeldNotZeroAtomic<plat::ThreadId>("plat::(anonymous namespace)::gWindowThread"),
        HeldNotZero<bool>("plat::(anonymous namespace)::gVideoStarted"),
        HeldNotZeroAtomic<plat::ThreadId>("plat::(anonymous namespace)::gPumpThread"),
        HeldNotZero<void*>("plat::(anonymous namespace)::tPump"),
        HeldNotZero<void*>("plat::(anonymous namespace)::tEventWait")},
       [](cFreshHeld&) {
         if (plat::HWND w = plat::GameWindow()) plat::DestroyGameWindow(w);
         plat::ShutdownWindowSystem();
         void** pump = GlobalIfLinked<void*>("plat::(anonymous namespace)::tPump");
         if (pump && *pump) plat::SetEventPump(nullptr);
       }},
      {"dialogs",
       {{"plat::ui::S()::state",
         [](const cFreshHeld&) {
           const size_t open = plat::ui::S().windows.size();
           return open ? std::to_string(open) + " dialog windows" : std::string();
         }},
        HeldFlag("lpNameDlg", [] { return lpNameDlg != nullptr; }),
        HeldFlag("lpDrawModeDlg", [] { return lpDrawModeDlg != nullptr; })},
       [](cFreshHeld&) {
         for (plat::HWND dialog : plat::OpenDialogs()) plat::DestroyWindow(dialog);
         std::vector<plat::HWND> left;
         for (const auto& entry : plat::ui::S().windows) left.push_back(entry.first);
         for (plat::HWND window : left) plat::DestroyWindow(window);
         // The dialog objects are the test's: only the pointers to them are forgotten.
         lpNameDlg = nullptr;
         lpDrawModeDlg = nullptr;
       }},
      {"windows or messages",
       {{"plat::(anonymous namespace)::Reg()::r",
         [](const cFreshHeld& f) {
           const std::vector<plat::HWND> now = RegisteredWindowsNow();
           std::vector<plat::HWND> added;
           std::set_difference(now.begin(), now.end(), f.windows.begin(), f.windows.end(), std::back_inserter(added));
           return added.empty() ? std::string() : std::to_string(added.size()) + " windows registered";
         }},
        HeldFlag("plat::(anonymous namespace)::tQueue", &TestThreadMessagesWaiting)},
       [](cFreshHeld& f) {
         const std::vector<plat::HWND> now = RegisteredWindowsNow();
         for (plat::HWND w : now)
           if (!std::binary_search(f.windows.begin(), f.windows.end(), w)) plat::UnregisterWindow(w);
         plat::MSG m;
         if (TestThreadMessagesWaiting())
           while (plat::PeekMessage(&m, true)) {
           }
       }},
  };
}

// KORVANE_GUARD_WITHOUT=SYMBOL[;SYMBOL...]: the guard runs as if the put-back and
// the held check of those globals had been taken out of it, so that tools/
// guard_removal_check.py can show the guard's own test failing without each one.
std::vector<std::string> GuardLeftOut() {
  std::vector<std::string> out;
  const char* text = std::getenv("KORVANE_GUARD_WITHOUT");
  std::string rest = text ? text : "";
  for (size_t comma; !rest.empty(); rest = comma == std::string::npos ? "" : rest.substr(comma + 1)) {
    comma = rest.find(';');
    out.push_back(rest.substr(0, comma));
  }
  return out;
}

class cFreshGlobals : public testing::EmptyTestEventListener {
 public:
  void OnTestProgramStart(const testing::UnitTest&) override {
    m_putBacks = FreshPutBacks();
    m_freshHeld = std::make_unique<cFreshHeld>();
    m_held = HeldChecks();
    const std::vector<std::string> without = GuardLeftOut();
    auto leftOut = [&](const std::string& symbol) {
      return std::find(without.begin(), without.end(), symbol) != without.end();
    };
    for (PUTBACK& p : m_putBacks)
      if (std::any_of(p.symbols.begin(), p.symbols.end(), leftOut)) p.putBack = [] {};
    for (HELD& h : m_held)
      for (HELDPART& part : h.parts)
        if (leftOut(part.symbol)) part.held = [](const cFreshHeld&) { return std::string(); };
  }
  void OnTestEnd(const testing::TestInfo&) override {
    if (m_putBacks.empty()) return;
    for (const HELD& h : m_held) {
      const std::string held = Describe(h);
      if (held.empty()) continue;
      ADD_FAILURE() << "the test did not give back " << h.name << ": " << held;
      h.giveBack(*m_freshHeld);
      const std::string still = Describe(h);
      if (!still.empty()) ADD_FAILURE() << h.name << " could not be given back: " << still;
    }
    for (const PUTBACK& p : m_putBacks)
      if (p.first) p.putBack();
    for (const PUTBACK& p : m_putBacks)
      if (!p.first) p.putBack();
  }

  std::string Describe(const HELD& h) const {
    std::string s;
    for (const HELDPART& part : h.parts) {
      const std::string held = part.held(*m_freshHeld);
      if (held.empty()) continue;
      s += (s.empty() ? "" : "; ") + (part.symbol.empty() ? held : part.symbol + " " + held);
    }
    return s;
  }
  std::string HeldNow() const {
    std::string s;
    for (const HELD& h : m_held) {
      const std::string held = Describe(h);
      if (!held.empty()) s += std::string(h.name) + ": " + held + "\n";
    }
    return s;
  }
  std::vector<std::string> PutBackSymbols() const {
    std::vector<std::string> out;
    for (const PUTBACK& p : m_putBacks) out.insert(out.end(), p.symbols.begin(), p.symbols.end());
    return out;
  }
  std::vector<std::string> HeldSymbols() const {
    std::vector<std::string> out;
    for (const HELD& h : m_held)
      for (const HELDPART& part : h.parts)
        if (!part.symbol.empty()) out.push_back(part.symbol);
    return out;
  }

 private:
  std::vector<PUTBACK> m_putBacks;
  std::unique_ptr<cFreshHeld> m_freshHeld;
  std::vector<HELD> m_held;
};

cFreshGlobals* gFreshGlobals = nullptr;

bool InstallFreshGlobals() {
  gFreshGlobals = new cFreshGlobals;
  testing::UnitTest::GetInstance()->listeners().Append(gFreshGlobals);
  return true;
}

// Installed before main, in every test program that holds the tests' support files.
[[maybe_unused]] const bool kFreshGlobalsInstalled = InstallFreshGlobals();

}  // namespace

std::vector<std::string> GuardPutBackSymbols() { return gFreshGlobals->PutBackSymbols(); }
std::vector<std::string> GuardHeldSymbols() { return gFreshGlobals->HeldSymbols(); }
std::string GuardHeldNow() { return gFreshGlobals->HeldNow(); }
