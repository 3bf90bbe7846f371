#pragma once
#include <string>

class cEdStage;

namespace demo {

// "data\WorldMap.dat" (the three story stages in a row from the start cell, each
// shown once the one before is cleared) and every stage file of the demo under
// "data\stg4\", written into the current folder (the project's) by the game's
// own record classes. They are checked against the project's database and common
// palette, which must be written first.
bool WriteWorldAndStages();

// A stage as the game and the editor keep it: the groups a definition inherits
// from a palette are stored as they were copied at reading. Written, read (which
// copies them) and written again, the file is what any later rewrite gives, byte
// for byte.
bool SaveStage(cEdStage& stage, const std::string& path);

}  // namespace demo
