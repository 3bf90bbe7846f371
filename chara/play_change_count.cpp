#include "chara/play_change_count.h"

#include <atomic>

namespace {

// Held play may run commands on its own thread while the game thread waits.
std::atomic<uint64_t> gChanges{0};

}  // namespace

uint64_t PlayChangeCount() { return gChanges.load(std::memory_order_relaxed); }

// Every command counts, so this is on the path of every flow step. One thread at a
// time runs commands (the game thread waits for a held-play thread, whose start
// and end order the two), so a plain increment is enough: a locked one would wait
// for every memory access before it to finish.
void NotePlayChange() { gChanges.store(gChanges.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }
