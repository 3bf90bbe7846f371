#include "tools/play_sweep/case_coverage.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The profile runtime's own entry points, present only in a coverage build.
extern "C" {
__attribute__((weak)) char* __llvm_profile_begin_counters(void);
__attribute__((weak)) char* __llvm_profile_end_counters(void);
__attribute__((weak)) int __llvm_profile_write_file(void);
__attribute__((weak)) void __llvm_profile_set_filename(const char*);
__attribute__((weak)) void __llvm_profile_reset_counters(void);
}

namespace {

bool Counting() {
  return __llvm_profile_begin_counters && __llvm_profile_end_counters && __llvm_profile_write_file &&
         __llvm_profile_set_filename && __llvm_profile_reset_counters;
}

}  // namespace

cCaseCoverage::cCaseCoverage(std::string folder) : m_folder(Counting() ? std::move(folder) : std::string()) {
  // What the worker ran to build the table and ready the game (the records'
  // descriptions and dumps among it) is no case's: the first case's profile
  // starts from nothing.
  if (!m_folder.empty()) __llvm_profile_reset_counters();
}

void cCaseCoverage::CaseEnded(long index) {
  if (m_folder.empty()) return;
  const char* begin = __llvm_profile_begin_counters();
  const size_t count = static_cast<size_t>(__llvm_profile_end_counters() - begin) / sizeof(uint64_t);
  if (m_seen.size() != count) m_seen.assign(count, 0);
  bool fresh = false;
  for (size_t i = 0; i < count; ++i) {
    uint64_t v;
    std::memcpy(&v, begin + i * sizeof(uint64_t), sizeof v);
    if (v != 0 && !m_seen[i]) {
      m_seen[i] = 1;
      fresh = true;
    }
  }
  if (!fresh) return;
  const std::string path = m_folder + "/case-" + std::to_string(index) + ".profraw";
  __llvm_profile_set_filename(path.c_str());
  __llvm_profile_write_file();
  // What the worker counts after this case is not this case's.
  __llvm_profile_set_filename((m_folder + "/after-%p.profraw").c_str());
}
