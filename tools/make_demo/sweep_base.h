#pragma once
// The play sweep's base project: the demo with every entry of every file used in
// play. Its database fills each list with entries that stage play meets (special
// pictures with and without their own cell size, an animation set whose rows
// apply, swords, effects, all sixteen character effects and thirteen screen
// effects, pictures), its common palette adds characters that run every command
// and trigger, items with every item command and blocks of every kind, and two
// stages of its own place them: "the hall", walked through by the player, and
// "the tower", which scrolls by itself. The demo that ./play.sh plays is not
// changed by any of it.
#include <string>

namespace demo {

// The sweep's own stages (game paths without the version).
inline constexpr const char* kSweepHall = "data\\stg4\\s01-1.stg4";
inline constexpr const char* kSweepTower = "data\\stg4\\s02-1.stg4";

// Adds the sweep's entries to the demo written in the current folder, and its
// pictures and stages.
bool WriteSweepBase();

// Parts of it, in the order WriteSweepBase writes them.
bool WriteSweepDatabase();
bool WriteSweepPalette();
bool WriteSweepStages();

// The database's entries the palette and the stages name.
enum : int {
  kRowsAnimeSet = 1,      // rows 1 (invincible), 2 (full cell), 3 (flight)
  kSecondAnimeSet = 2,
  kFirstSweepAnime = 2,   // animations 2 to 4
  kOwnCellSpecial = 1,    // 64-dot cells
  kPlainSpecial = 2,      // 32-dot cells
  kSweepSword = 1,        // three frames in front, above and below
  kMirrorSword = 2,       // one frame behind, mirrored on both axes
  kHitEffect = 1,         // scales with the hit
  kPlainEffect = 2,
  kFirstCharaEffect = 1,  // kinds 1 to 16 at entries 1 to 16
  kFirstScrEffect = 2,    // kinds 1 to 13 at entries 2 to 14 (entry 1 is the demo's shake)
  kPictureA = 1,
  kPictureB = 2,
};
inline constexpr int kCharaEffectEntries = 16, kScrEffectEntries = 13;

}  // namespace demo
