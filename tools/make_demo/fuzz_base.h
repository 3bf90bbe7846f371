#pragma once
// The play fuzzer's base: the play sweep's base (sweep_base.h) with what the
// sweep's base never holds, whatever its values, so that the fuzzer's changed
// values meet that code too: an arrange before a command of every type of the
// command parameter table (and before a type without parameters), run-code
// lines that fail each way, the vanish, take-item, status and item commands'
// other kinds, a flow without commands, a block character that dies, a music
// list with other file kinds, a special picture without a file and a
// System.dat with lists longer than the game reads. The additions stand on the
// first screen of the hall, where every play of the fuzzer's length meets them.
// The sweep's own base is not changed by any of it (its coverage reasons are
// counted against it).

namespace demo {

// Adds the fuzzer's entries to the sweep's base written in the current folder.
bool WriteFuzzBase();

}  // namespace demo
