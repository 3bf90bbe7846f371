#pragma once
#include <string>

// Which case of the table first runs each line, in a build with clang's
// source-based coverage (tools/sweep_coverage.sh --table): after every case, a
// worker whose counters show code that none of its cases ran before writes its
// profile so far as FOLDER/case-N.profraw (N the case's place in the table). The
// first such profile of any worker that runs a line names the case that reaches
// it. Without coverage counters, or without a folder, nothing is done.
class cCaseCoverage {
 public:
  // folder: where the profiles go; empty for none.
  explicit cCaseCoverage(std::string folder);
  // After case `index` has played.
  void CaseEnded(long index);

 private:
  std::string m_folder;
  std::string m_seen;  // one byte per counter: 1 once it has counted
};
