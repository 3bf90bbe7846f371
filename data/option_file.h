#pragma once

// "user_data\Option.dat", the player's options.

// Reads the options at start-up; a file that cannot be read keeps the defaults.
// A later version's options are left where they are (a line in the report log);
// anything else there that cannot be read is moved aside as a copy
// (damaged_copies.h), so that the sound file written later never replaces it,
// and the player is told in the error box.
void LoadOptionFile();

// Writes OptionData to "user_data\Option.dat"; true when it was written,
// otherwise the player is told and the options hold for this run only. A later
// version's options there are never written over.
bool SaveOptionFile();

// Whether "user_data\Option.dat" holds options that a later version wrote.
bool OptionFileOfANewerVersion();
