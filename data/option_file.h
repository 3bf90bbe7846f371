#pragma once

// Writes OptionData to "user_data\Option.dat"; true when it was written,
// otherwise the player is told and the options hold for this run only.
bool SaveOptionFile();
