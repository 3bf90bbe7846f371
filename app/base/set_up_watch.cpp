/*
 * Reports set-up parts to one process-wide callback: each cSetUpPart tells it its part begins when
 * built and ends when destroyed.
 */
#include "app/base/set_up_watch.h"

#include <atomic>

namespace {

std::atomic<SetUpWatcher> gSetUpWatcher{nullptr};

void Tell(const char* part, bool begins) {
  if (SetUpWatcher w = gSetUpWatcher.load()) w(part, begins);
}

}  // namespace

void SetSetUpWatcher(SetUpWatcher watcher) { gSetUpWatcher.store(watcher); }

cSetUpPart::cSetUpPart(const char* part) : m_part(part) { Tell(m_part, true); }

cSetUpPart::~cSetUpPart() { Tell(m_part, false); }
