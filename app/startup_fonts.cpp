// The fonts' steps of InitGame and UnInitGame.
#include "app/display_setup.h"
#include "app/startup_steps.h"
#include "app/svc/system_ini.h"
#include "data/font_faces.h"
#include "data/project_globals.h"
#include "draw/draw.h"

bool StartFonts(cStartup&) {
  DDFONTRESTOREHOOKS hooks;
  hooks.lpOnLostDevice = &LoseFontDevices;
  hooks.lpRestore = &RestoreGameFonts;
  // The hooks go in before InitGameFonts builds the fonts, and ReleaseFonts clears them only after
  // ReleaseGameFonts, so both hook functions stay registered for as long as the fonts exist.
  DDSetFontRestoreHooks(hooks);
  // The step's result is InitGameFonts' own; false fails the step.
  return InitGameFonts(FontFaceName(SystemData.nFont).c_str(), SystemIni.D3D_FontCache, SystemIni.DD_FontCache,
                       SystemData.bFontIcons, SystemData.bFontCentre);
}

bool ReportFonts(cStartup&) {
  ReportFontAtlasCounts();
  return true;
}

bool ReleaseFonts(cStartup&) {
  ReleaseGameFonts();
  DDSetFontRestoreHooks(DDFONTRESTOREHOOKS{});
  return true;
}
