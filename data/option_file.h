#pragma once

// "user_data\Option.dat", the player's options.

// Reads the options at start-up by the rule of the player's files
// (user_file_read.h); options that do not read keep the defaults. A later
// version's options and options that cannot be read are left where they are;
// damaged ones are moved aside as a copy (damaged_copies.h), so that the sound file
// written later never replaces them, and the player is told in the error box.
void LoadOptionFile();

// Writes OptionData to "user_data\Option.dat"; true when it was written,
// otherwise the player is told and the options hold for this run only. A later
// version's options there, or options that cannot be read, are never written over.
bool SaveOptionFile();

// Whether "user_data\Option.dat" holds options that a later version wrote.
bool OptionFileOfANewerVersion();
